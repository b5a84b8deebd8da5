#include "platform/net/TrustStore.h"

#include <QSslCertificate>
#include <QSslConfiguration>

#include <optional>

namespace TrustStore {

void apply()
{
    // What the process trusted before a file was added, so that unsetting the variable goes back;
    // without one the default configuration is never touched.
    static std::optional<QSslConfiguration> original;
    const QString file = qEnvironmentVariable("SSL_CERT_FILE");
    const QList<QSslCertificate> extra = file.isEmpty() ? QList<QSslCertificate>() : QSslCertificate::fromPath(file, QSsl::Pem);
    if (!file.isEmpty() && extra.isEmpty())
        qWarning("tls: SSL_CERT_FILE names no readable certificate: %s", qPrintable(file));
    if (extra.isEmpty()) {
        if (original)
            QSslConfiguration::setDefaultConfiguration(*original);
        original.reset();
        return;
    }
    if (!original)
        original = QSslConfiguration::defaultConfiguration();
    QSslConfiguration configuration = *original;
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

}  // namespace TrustStore
