#include "core/platform/web_engine_readiness.h"

#include <QFileInfo>
#include <QLibraryInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kHelperName = QStringLiteral("QtWebEngineProcess");

std::optional<WebEngineReadiness::Facts> &fixedReadinessFacts()
{
    static std::optional<WebEngineReadiness::Facts> facts;
    return facts;
}

// Where the engine looks for its helper: the one place the environment names, else Qt's folder of
// helper programs (Qt read its configuration at start, looking for its platform plugin, so any thread may
// ask), then the program's own folder.
bool helperInstalled(const QString &programFolder)
{
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!fromEnvironment.isEmpty()) {
        candidates.append(fromEnvironment);
    } else {
        candidates.append(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QLatin1Char('/')
                          + kHelperName);
        candidates.append(programFolder + QLatin1Char('/') + kHelperName);
    }
    for (const QString &candidate : candidates) {
        const QFileInfo helper(candidate);
        if (helper.isFile() && helper.isExecutable())
            return true;
    }
    return false;
}

// The engine turns its sandbox off when the variable is set at all (even empty) or its flags say so.
bool sandboxTurnedOff()
{
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    const QStringList flags
        = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return flags.contains(QStringLiteral("--no-sandbox"));
}

bool writeWhole(const char *path, const std::string &text, bool mayBeMissing = false)
{
    const int file = ::open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return mayBeMissing && errno == ENOENT;
    const bool written = ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(file);
    return written;
}

// The test the engine makes before it starts: a child in a new user namespace that maps its ids there and
// can make one more namespace inside it. Containers often forbid it. The child only makes system calls
// (this process has threads, which the child does not get) and the texts are made before it exists.
bool userNamespacesAllowed()
{
    const std::string deny = "deny";
    const std::string uidMap = std::to_string(::getuid()) + ' ' + std::to_string(::getuid()) + " 1\n";
    const std::string gidMap = std::to_string(::getgid()) + ' ' + std::to_string(::getgid()) + " 1\n";
    const long child = ::syscall(SYS_clone, CLONE_NEWUSER | SIGCHLD, nullptr, nullptr, nullptr, nullptr);
    if (child == -1)
        return false;
    if (child == 0) {
        const bool mapped = writeWhole("/proc/self/setgroups", deny, true)
                            && writeWhole("/proc/self/gid_map", gidMap)
                            && writeWhole("/proc/self/uid_map", uidMap);
        ::_exit(mapped && ::unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(static_cast<pid_t>(child), &status, 0) == -1) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

WebEngineReadiness::Facts WebEngineReadiness::ofThisMachine(const QString &programFolder)
{
    if (fixedReadinessFacts())
        return *fixedReadinessFacts();
    Facts facts;
    facts.helperFound = helperInstalled(programFolder);
    facts.sandboxDisabled = sandboxTurnedOff();
    facts.runningAsRoot = ::getuid() == 0;
    // Only asked when it matters: the test starts a process.
    facts.userNamespaces = !facts.sandboxDisabled && !facts.runningAsRoot && userNamespacesAllowed();
    return facts;
}

std::optional<WebViewRefusal> WebEngineReadiness::problem(const Facts &facts)
{
    if (!facts.helperFound)
        return WebViewRefusal{QStringLiteral("缺少网页组件的辅助程序"),
                              QStringLiteral("请安装网页组件的辅助程序 QtWebEngineProcess"
                                             "（Debian 软件包 libqt6webenginecore6-bin）")};
    if (facts.sandboxDisabled)
        return std::nullopt;
    if (facts.runningAsRoot)
        return WebViewRefusal{QStringLiteral("以 root 身份运行时网页组件无法启用沙箱"),
                              QStringLiteral("请以普通用户身份运行本程序")};
    if (!facts.userNamespaces)
        return WebViewRefusal{QStringLiteral("系统不允许网页组件启用沙箱"),
                              QStringLiteral("请允许普通用户创建用户命名空间（在容器中也可设置环境变量 "
                                             "QTWEBENGINE_DISABLE_SANDBOX=1 关闭沙箱，风险自负）")};
    return std::nullopt;
}

void WebEngineReadiness::fixFacts(std::optional<Facts> facts)
{
    fixedReadinessFacts() = facts;
}
