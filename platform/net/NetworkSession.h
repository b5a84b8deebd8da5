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

    NetworkSession();
    ~NetworkSession() override;

private:
    QNetworkAccessManager* m_manager = nullptr;
    CookieStore* m_cookies = nullptr;
};
