#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// TLS in front of local ports for tests: a test CA and a certificate for 127.0.0.1 made with
// openssl when started (nothing of it is kept), and devserver/tools/tls-front.js listening on
// free ports of 127.0.0.1, one for each port given, handing the decrypted connections on.
// Trusted: the certificate is signed by caFile(), which a test hands to the app (SSL_CERT_FILE);
// untrusted: by another CA that is never handed out. Stops when this object goes away.
class TlsFront final {
public:
    TlsFront() = default;
    ~TlsFront();
    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;

    bool start(const QList<int>& ports, bool trusted = true);
    void stop();

    // The TLS ports, in the order of the ports given.
    [[nodiscard]] QList<int> ports() const { return m_ports; }
    // The PEM file of the CA that signs a trusted front's certificate.
    [[nodiscard]] QString caFile() const;
    [[nodiscard]] QString errorString() const { return m_error; }

private:
    bool openssl(const QStringList& arguments);
    bool makeCertificates();

    QTemporaryDir m_dir;
    QProcess m_process;
    QList<int> m_ports;
    QString m_error;
};

}  // namespace testsupport
