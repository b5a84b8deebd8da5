#pragma once

#include <QObject>

class CookieStore;
class QNetworkAccessManager;

// The process's HTTP machinery for the current sandbox home: one network access manager
// and the shared cookie store it uses. Main thread only.
class NetworkSession final : public QObject {
public:
    // A new sandbox home gives a new session (and cookie store); the old one is released.
    static NetworkSession& current();

    [[nodiscard]] QNetworkAccessManager& manager() { return *m_manager; }
    [[nodiscard]] CookieStore& cookieStore() { return *m_cookies; }
    // Later requests go through a new manager (same cookie store and policy) when manager is the
    // present one; it is deleted once the replies it still carries have ended. After a transfer
    // cut off in mid-body the network layer may keep that connection's thread busy and the
    // host's next requests queued behind it, for as long as the transfer time-out.
    void retireManager(const QNetworkAccessManager* manager);

    NetworkSession();
    ~NetworkSession() override;

private:
    [[nodiscard]] QNetworkAccessManager* makeManager();

    QNetworkAccessManager* m_manager = nullptr;
    CookieStore* m_cookies = nullptr;
};
