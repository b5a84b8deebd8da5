#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QString>
#include <QUrl>

// The app's shared cookie store: every HTTP request of the process sends and keeps its
// cookies here. Cookies with an expiry date are kept in Library/Cookies across launches;
// session cookies live until the process ends. Main thread only.
class CookieStore final : public QNetworkCookieJar {
public:
    // The store of the current sandbox home; a new home gives a new store.
    static CookieStore& shared();

    explicit CookieStore(const QString& path, QObject* parent = nullptr);
    ~CookieStore() override;

    [[nodiscard]] QList<QNetworkCookie> cookies() const { return allCookies(); }
    [[nodiscard]] QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookieList, const QUrl& url) override;
    // Adds or replaces a cookie; one without a domain takes the host of url.
    void setCookie(QNetworkCookie cookie, const QUrl& url = {});
    bool deleteCookie(const QNetworkCookie& cookie) override;
    void deleteAllCookies();

    // Writes pending changes now. Changes are otherwise written soon after they are made.
    bool save();
    [[nodiscard]] QString filePath() const { return m_path; }

private:
    void load();
    void scheduleSave();
    void dropExpired();

    QString m_path;
    bool m_dirty = false;
    bool m_saveScheduled = false;
};
