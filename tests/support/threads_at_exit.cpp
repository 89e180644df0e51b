#include "support/threads_at_exit.h"

#include <QCoreApplication>
#include <QObject>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

namespace {

// The names of this process's threads that are the application's, as the kernel keeps them (15 bytes).
std::string applicationThreads()
{
    std::string found;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.starts_with("QNetworkAccessM") || name == "SecureStore")
            found += (found.empty() ? "" : ", ") + name;
    }
    return found;
}

} // namespace

void ThreadsAtExit::watch()
{
    // A program's benchmarks may each ask; one watch checks them all.
    static bool watching = false;
    if (std::exchange(watching, true))
        return;
    // Emitted as the application object goes, after every routine that ends its threads has run. A thread
    // Qt has seen finish may still be on its way out of the kernel's list for a moment; one left running
    // never leaves it.
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string threads = applicationThreads();
        while (!threads.empty() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            threads = applicationThreads();
        }
        if (threads.empty())
            return;
        std::fprintf(stderr, "FAIL!  : threads still running after the application object went: %s\n",
                     threads.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    });
}
