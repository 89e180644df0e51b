/*
 * Makes a certificate authority and a server certificate signed by it with the openssl command,
 * and hands them out, also inside Qt TLS configurations. The public methods all draw on one
 * Material, which generate() fills on first use by writing configuration files to a temporary
 * folder, running openssl there and loading the results. A failed step leaves its text in the
 * error field, so isAvailable() should be checked before the certificates are used.
 */
#include "support/test_certificates.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>

namespace {

// An empty error means that the other three fields are set; after a failure they may be null.
struct Material
{
    QSslCertificate ca;
    QSslCertificate server;
    QSslKey serverKey;
    QString error;
};

// Own configuration files, so that the system's openssl.cnf cannot add or clash with
// extensions.
const QByteArray caConfig = R"(
[req]
distinguished_name = dn
prompt = no
x509_extensions = ca_ext
[dn]
CN = Vornic Loopback Test CA
[ca_ext]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
)";

// The request carries only the name. The extensions come from serverExtensions when the authority
// signs.
const QByteArray serverRequestConfig = R"(
[req]
distinguished_name = dn
prompt = no
[dn]
CN = localhost
)";

const QByteArray serverExtensions = R"(
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost, IP:127.0.0.1
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
)";

// -nodes leaves the private keys unencrypted, so openssl asks for no passphrase and Qt can load
// the key without one.
const QStringList ecKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs openssl in `folder`; returns an error text, empty on success.
QString runOpenssl(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000))
        return QStringLiteral("openssl did not run: ") + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("openssl %1 failed: %2")
            .arg(arguments.first(), QString::fromLocal8Bit(process.readAllStandardError()));
    return {};
}

QString makeFiles(const QString &folder)
{
    if (!writeFile(folder + "/ca.cnf", caConfig) || !writeFile(folder + "/server.cnf", serverRequestConfig)
        || !writeFile(folder + "/server_ext.cnf", serverExtensions))
        return QStringLiteral("cannot write openssl configuration files");
    // The order matters: the last step signs server.csr with ca.crt and ca.key, which the first
    // two steps write.
    const QList<QStringList> steps = {
        QStringList{"req", "-x509", "-config", "ca.cnf", "-days", "3650", "-sha256", "-keyout", "ca.key",
                    "-out", "ca.crt"}
            + ecKey,
        QStringList{"req", "-new", "-config", "server.cnf", "-keyout", "server.key", "-out", "server.csr"}
            + ecKey,
        QStringList{"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-set_serial",
                    "2", "-days", "825", "-sha256", "-extfile", "server_ext.cnf", "-out", "server.crt"},
    };
    for (const auto &step : steps) {
        if (const auto error = runOpenssl(folder, step); !error.isEmpty())
            return error;
    }
    return {};
}

Material generate()
{
    Material material;
    // The folder and the private keys in it are removed on return, so what is needed later is
    // loaded into memory before that.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        material.error = QStringLiteral("cannot create a temporary folder: ") + folder.errorString();
        return material;
    }
    material.error = makeFiles(folder.path());
    if (!material.error.isEmpty())
        return material;
    material.ca = QSslCertificate(readFile(folder.filePath("ca.crt")), QSsl::Pem);
    material.server = QSslCertificate(readFile(folder.filePath("server.crt")), QSsl::Pem);
    // The algorithm must match the one in ecKey, or the key comes out null.
    material.serverKey = QSslKey(readFile(folder.filePath("server.key")), QSsl::Ec, QSsl::Pem);
    if (material.ca.isNull() || material.server.isNull() || material.serverKey.isNull())
        material.error = QStringLiteral("openssl wrote certificates that Qt cannot read");
    return material;
}

const Material &material()
{
    // Built by the first caller and kept until the process ends. A failure is kept too, so openssl
    // is not tried again.
    static const Material made = generate();
    return made;
}

} // namespace

bool TestCertificates::isAvailable()
{
    return material().error.isEmpty();
}

QString TestCertificates::errorString()
{
    return material().error;
}

QSslCertificate TestCertificates::caCertificate()
{
    return material().ca;
}

QSslConfiguration TestCertificates::serverConfiguration()
{
    auto configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain({material().server, material().ca});
    configuration.setPrivateKey(material().serverKey);
    configuration.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
    // The servers do not authenticate clients, so they ask for no client certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

QSslConfiguration TestCertificates::clientConfiguration()
{
    auto configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(material().ca);
    return configuration;
}

void TestCertificates::trustInDefaultConfiguration()
{
    // Configurations copied from the default earlier do not change, so this belongs before the
    // code under test makes its own.
    QSslConfiguration::setDefaultConfiguration(clientConfiguration());
}
