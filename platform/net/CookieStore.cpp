/*
 * Keeps a Qt cookie jar in step with a text file that holds a header line and then one cookie per
 * line. The constructor loads the file; later changes mark the store dirty and queue a single save
 * on the main thread, so a burst of changes costs one write. Deleting everything and destroying
 * the store save at once instead. Expired cookies are dropped on load and before a write, and
 * session cookies are never written.
 */
#include "platform/net/CookieStore.h"

#include "platform/foundation/Dispatch.h"
#include "platform/net/NetworkSession.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

namespace {

constexpr int kMaxCookieFileBytes = 4 * 1024 * 1024;
const QByteArray kHeader = QByteArrayLiteral("# Tavrendo cookies 1");

bool isPersistent(const QNetworkCookie& cookie)
{
    return !cookie.isSessionCookie();
}

}  // namespace

CookieStore& CookieStore::shared()
{
    return NetworkSession::current().cookieStore();
}

CookieStore::CookieStore(const QString& path, QObject* parent)
    : QNetworkCookieJar(parent)
    , m_path(path)
{
    load();
}

CookieStore::~CookieStore()
{
    save();
}

QList<QNetworkCookie> CookieStore::cookiesForUrl(const QUrl& url) const
{
    return QNetworkCookieJar::cookiesForUrl(url);
}

bool CookieStore::setCookiesFromUrl(const QList<QNetworkCookie>& cookieList, const QUrl& url)
{
    const bool added = QNetworkCookieJar::setCookiesFromUrl(cookieList, url);
    // An expired cookie from the server deletes the stored one; that is a change too.
    scheduleSave();
    return added;
}

void CookieStore::setCookie(QNetworkCookie cookie, const QUrl& url)
{
    if (cookie.domain().isEmpty() && url.isValid())
        cookie.setDomain(url.host());
    if (cookie.path().isEmpty())
        cookie.setPath(QStringLiteral("/"));
    if (cookie.domain().isEmpty())
        return;
    // insertCookie replaces a cookie of the same name, domain and path. It skips the domain check
    // that setCookiesFromUrl makes, so the caller may set a cookie for a host other than that of
    // url.
    insertCookie(cookie);
    scheduleSave();
}

bool CookieStore::deleteCookie(const QNetworkCookie& cookie)
{
    const bool deleted = QNetworkCookieJar::deleteCookie(cookie);
    scheduleSave();
    return deleted;
}

void CookieStore::deleteAllCookies()
{
    setAllCookies({});
    // setAllCookies does not pass through the overrides that mark a change; without this flag
    // save() would return early and the old cookies would stay on disk.
    m_dirty = true;
    save();
}

void CookieStore::dropExpired()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QNetworkCookie> kept;
    for (const QNetworkCookie& c : allCookies()) {
        // A session cookie has no expiry date to compare, so it is asked about first.
        if (c.isSessionCookie() || c.expirationDate().toUTC() > now)
            kept << c;
    }
    setAllCookies(kept);
}

void CookieStore::load()
{
    QFile file(m_path);
    if (m_path.isEmpty() || !file.exists())
        return;
    if (file.size() > kMaxCookieFileBytes || !file.open(QIODevice::ReadOnly)) {
        qWarning("cookie file unreadable, ignored: %s", qPrintable(m_path));
        return;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != kHeader) {
        qWarning("cookie file of an unknown format, ignored: %s", qPrintable(m_path));
        return;
    }
    QList<QNetworkCookie> loaded;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        for (const QNetworkCookie& c : QNetworkCookie::parseCookies(line)) {
            if (!c.domain().isEmpty() && isPersistent(c))
                loaded << c;
        }
    }
    // Neither this nor dropExpired() sets m_dirty, so loading alone causes no write.
    setAllCookies(loaded);
    dropExpired();
}

void CookieStore::scheduleSave()
{
    m_dirty = true;
    if (m_saveScheduled)
        return;
    m_saveScheduled = true;
    // The store may be gone when the block runs; the guarded pointer is then null and the block
    // does nothing.
    QPointer<CookieStore> self(this);
    Dispatch::asyncMain([self] {
        if (self) {
            self->m_saveScheduled = false;
            self->save();
        }
    });
}

bool CookieStore::save()
{
    // An empty path makes a store that lives in memory only, and that counts as success.
    if (!m_dirty || m_path.isEmpty())
        return true;
    dropExpired();
    QByteArray out = kHeader + '\n';
    for (const QNetworkCookie& c : allCookies()) {
        if (isPersistent(c))
            out += c.toRawForm(QNetworkCookie::Full) + '\n';
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the old one in commit(), so a failed write
    // leaves the previous cookies in place. m_dirty then stays set and a later save tries again.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("cannot write the cookie file %s", qPrintable(m_path));
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(out);
    if (!file.commit())
        return false;
    m_dirty = false;
    return true;
}
