#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/UserDefaults.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

constexpr auto kPasswordKey = "USERLogin_phonePwd";

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text in any of the encodings a preferences file could hold it in.
bool containsText(const QByteArray& bytes, const QString& text)
{
    QByteArray be, le;
    for (const QChar c : text) {
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
        le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    }
    return bytes.contains(text.toUtf8()) || bytes.contains(be) || bytes.contains(le);
}

mode_t fileMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

class SecretStoreFileTest : public ::testing::Test {
protected:
    void SetUp() override { Config::setOverride(QStringLiteral("secrets/backend"), QStringLiteral("file")); }
    void TearDown() override { Config::clearOverrides(); }
};

}  // namespace

TEST_F(SecretStoreFileTest, KeepsSecretsInAUserOnlyFileUnderLibrary)
{
    SecretStore& store = SecretStore::standard();
    ASSERT_EQ(store.backend(), SecretStore::Backend::File);
    EXPECT_TRUE(store.filePath().startsWith(Sandbox::libraryPath()));
    EXPECT_TRUE(store.secret(QStringLiteral("a")).isNull());
    EXPECT_FALSE(store.contains(QStringLiteral("a")));

    ASSERT_TRUE(store.setSecret(QStringLiteral("a"), QStringLiteral("pässword 1")));
    ASSERT_TRUE(store.setSecret(QStringLiteral("empty"), QString(QLatin1String(""))));
    EXPECT_EQ(store.secret(QStringLiteral("a")), QStringLiteral("pässword 1"));
    EXPECT_TRUE(store.contains(QStringLiteral("empty")));
    EXPECT_TRUE(store.secret(QStringLiteral("empty")).isEmpty());
    EXPECT_EQ(fileMode(store.filePath()), mode_t(0600));

    // Nothing but the secrets file is left in its folder (the temporary files are renamed).
    const QStringList entries = QFileInfo(store.filePath()).dir().entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(entries, QStringList{QStringLiteral("secrets.json")});

    ASSERT_TRUE(store.removeSecret(QStringLiteral("a")));
    EXPECT_FALSE(store.contains(QStringLiteral("a")));
    EXPECT_TRUE(store.removeSecret(QStringLiteral("never-set")));
    EXPECT_EQ(fileMode(store.filePath()), mode_t(0600));
}

TEST_F(SecretStoreFileTest, ACorruptFileReadsAsEmptyAndIsReplacedOnWrite)
{
    SecretStore& store = SecretStore::standard();
    QDir().mkpath(QFileInfo(store.filePath()).absolutePath());
    {
        QFile f(store.filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{not json");
    }
    EXPECT_TRUE(store.secret(QStringLiteral("a")).isNull());
    ASSERT_TRUE(store.setSecret(QStringLiteral("a"), QStringLiteral("x")));
    EXPECT_EQ(store.secret(QStringLiteral("a")), QStringLiteral("x"));
}

TEST_F(SecretStoreFileTest, TheRememberedPasswordNeverReachesThePreferencesFile)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject(QStringLiteral("13800000001"), QStringLiteral("USERLogin_phoneNumber"));
    defaults.setObject(QStringLiteral("s3cret-Pw"), QString::fromLatin1(kPasswordKey));
    ASSERT_TRUE(defaults.synchronize());

    EXPECT_EQ(defaults.stringForKey(QString::fromLatin1(kPasswordKey)), QStringLiteral("s3cret-Pw"));
    EXPECT_TRUE(defaults.contains(QString::fromLatin1(kPasswordKey)));
    EXPECT_FALSE(defaults.dictionaryRepresentation().contains(QString::fromLatin1(kPasswordKey)));
    EXPECT_FALSE(containsText(fileBytes(defaults.filePath()), QStringLiteral("s3cret-Pw")));
    EXPECT_TRUE(containsText(fileBytes(defaults.filePath()), QStringLiteral("13800000001")));
    EXPECT_EQ(SecretStore::standard().secret(QString::fromLatin1(kPasswordKey)), QStringLiteral("s3cret-Pw"));

    // A fresh store over the same home still finds it (as at the next start).
    UserDefaults again(defaults.filePath());
    EXPECT_EQ(again.stringForKey(QString::fromLatin1(kPasswordKey)), QStringLiteral("s3cret-Pw"));

    // Removing it (as the logout does) removes it from the secret store.
    defaults.removeObjectForKey(QString::fromLatin1(kPasswordKey));
    EXPECT_FALSE(defaults.contains(QString::fromLatin1(kPasswordKey)));
    EXPECT_TRUE(defaults.objectForKey(QString::fromLatin1(kPasswordKey)).isNull());
    EXPECT_FALSE(SecretStore::standard().contains(QString::fromLatin1(kPasswordKey)));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("USERLogin_phoneNumber")), QStringLiteral("13800000001"));
}

TEST_F(SecretStoreFileTest, APasswordLeftInAnOlderPreferencesFileMovesOut)
{
    const QString path = Sandbox::preferencesPath() + QStringLiteral("/older.defaults");
    {
        // Written under another key name, then that name becomes secret.
        UserDefaults older(path);
        older.setObject(QStringLiteral("old-pw"), QStringLiteral("legacyPassword"));
        older.setObject(QStringLiteral("plain"), QStringLiteral("kept"));
        ASSERT_TRUE(older.synchronize());
    }
    ASSERT_TRUE(containsText(fileBytes(path), QStringLiteral("old-pw")));

    UserDefaults::registerSecretKey(QStringLiteral("legacyPassword"));
    UserDefaults reopened(path);
    EXPECT_EQ(reopened.stringForKey(QStringLiteral("legacyPassword")), QStringLiteral("old-pw"));
    EXPECT_EQ(reopened.stringForKey(QStringLiteral("kept")), QStringLiteral("plain"));
    EXPECT_FALSE(containsText(fileBytes(path), QStringLiteral("old-pw")));
    EXPECT_TRUE(UserDefaults::isSecretKey(QString::fromLatin1(kPasswordKey)));
    EXPECT_FALSE(UserDefaults::isSecretKey(QStringLiteral("USERLogin_phoneNumber")));
}

TEST(SecretStoreServiceTest, UsesTheSecretServiceWhenOneRuns)
{
    if (!SecretStore::secretServiceAvailable())
        GTEST_SKIP() << "no Secret Service on the session bus";
    Config::setOverride(QStringLiteral("secrets/backend"), QStringLiteral("auto"));
    SecretStore& store = SecretStore::standard();
    ASSERT_EQ(store.backend(), SecretStore::Backend::SecretService);
    ASSERT_TRUE(store.setSecret(QStringLiteral("probe"), QStringLiteral("value 1")));
    EXPECT_EQ(store.secret(QStringLiteral("probe")), QStringLiteral("value 1"));
    EXPECT_FALSE(QFile::exists(store.filePath()));
    ASSERT_TRUE(store.removeSecret(QStringLiteral("probe")));
    EXPECT_FALSE(store.contains(QStringLiteral("probe")));
    Config::clearOverrides();
}
