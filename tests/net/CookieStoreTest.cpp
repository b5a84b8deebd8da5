/*
 * Checks a cookie store that keeps its cookies in a file. The tests open a second store on the
 * same path to see what reached the disk, which separates the state in memory from the state that
 * outlives the object. Each test but the last works in its own temporary directory; the last uses
 * the shared store.
 */
#include "QtPrinters.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/CookieStore.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A cookie with an expiry date three days ahead is persistent. Without a date it is a session
// cookie, which the store holds in memory but does not bring back from the file.
QNetworkCookie cookie(const QByteArray& name, const QByteArray& value, bool persistent)
{
    QNetworkCookie c(name, value);
    c.setDomain(QStringLiteral("127.0.0.1"));
    c.setPath(QStringLiteral("/"));
    if (persistent)
        c.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(3));
    return c;
}

}  // namespace

TEST(CookieStore, KeepsPersistentCookiesAcrossLaunches)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/cookies.txt");
    {
        // The block ends this store's life before the second one opens the file. No save() is
        // called, so the cookies have to be on disk by the time the store is destroyed.
        CookieStore store(path);
        store.setCookie(cookie("keep", "1", true));
        store.setCookie(cookie("session", "2", false));
        QNetworkCookie expired = cookie("gone", "3", true);
        expired.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(-1));
        store.setCookie(expired);
        // Two of the three: the session cookie counts while the store lives, the one that expired
        // yesterday does not.
        EXPECT_EQ(store.cookiesForUrl(QUrl("http://127.0.0.1/x")).size(), 2);
    }
    CookieStore again(path);
    const auto cookies = again.cookies();
    ASSERT_EQ(cookies.size(), 1);
    EXPECT_EQ(cookies.first().name(), "keep");
    EXPECT_EQ(cookies.first().value(), "1");
    EXPECT_TRUE(QFile(path).permissions() & QFileDevice::ReadOwner);
    EXPECT_FALSE(QFile(path).permissions() & QFileDevice::ReadOther);
}

TEST(CookieStore, DeleteAllEmptiesTheFileAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/cookies.txt");
    CookieStore store(path);
    store.setCookie(cookie("keep", "1", true));
    ASSERT_TRUE(store.save());
    store.deleteAllCookies();
    EXPECT_TRUE(store.cookies().isEmpty());
    // The first store is still alive here, so its destructor cannot have emptied the file.
    // deleteAllCookies() has to do so itself, without a save().
    EXPECT_TRUE(CookieStore(path).cookies().isEmpty());
}

TEST(CookieStore, ACookieWithoutDomainTakesTheHostOfTheAddress)
{
    QTemporaryDir dir;
    CookieStore store(dir.path() + QStringLiteral("/cookies.txt"));
    store.setCookie(QNetworkCookie("a", "b"), QUrl("http://example.test/tvdMobile"));
    ASSERT_EQ(store.cookies().size(), 1);
    EXPECT_EQ(store.cookies().first().domain(), "example.test");
    // Without a domain and an address it has nowhere to go.
    store.setCookie(QNetworkCookie("c", "d"));
    EXPECT_EQ(store.cookies().size(), 1);
}

TEST(CookieStore, UnreadableFilesAreIgnored)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/cookies.txt");
    // The first content is no cookie file at all. The second opens with a header line and goes on
    // with a line of bare separators and a blank one, so the lines after a header are put to the
    // test too.
    for (const QByteArray& content : {QByteArray("garbage\x01\x02"), QByteArray("# Tavrendo cookies 1\n;;;=\n\n")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        EXPECT_TRUE(CookieStore(path).cookies().isEmpty());
    }
}

TEST(CookieStore, SharedStoreBelongsToTheSandbox)
{
    CookieStore& first = CookieStore::shared();
    first.setCookie(cookie("keep", "1", true));
    first.save();
    EXPECT_TRUE(first.filePath().startsWith(Sandbox::home()));
    // Comparing addresses shows that shared() hands out one object, not equal copies.
    EXPECT_EQ(&CookieStore::shared(), &first);
}
