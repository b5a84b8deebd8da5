#pragma once

// What both sides of a call test need: a signed-in client with the call stack, test media
// sources, coturn, and the state of the open call window as a plain dictionary.
#include <QProcess>
#include <QString>
#include <QVariantMap>

namespace callharness {

// Settings for test media: the tone this side sends, its camera pattern, loopback-only ICE.
void configureMedia(int toneHz, const QString& pattern, int turnPort, bool relayOnly = false);
bool signIn(const QString& mobile);
bool connectSocket();
// The open call window and its media, as seen by this side.
QVariantMap callState();
// Where the open call's media stands (transport, DTLS, RTP counts each way), for a failed wait.
QString mediaReport();
// The call records with the peer in this side's history: "type content own" each.
QStringList records(const QString& peerId);
// Taps the open window's answer or hang-up button.
bool tapConnect();
bool tapDisconnect();

// coturn on 127.0.0.1 with a free port and the TURN user of the settings.
class Coturn final {
public:
    ~Coturn();
    bool start(const QString& user = QStringLiteral("rotm4816"), const QString& password = QStringLiteral("870492"));
    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] QString log() const;

private:
    QProcess m_process;
    mutable QByteArray m_log;
    int m_port = 0;
};

}  // namespace callharness
