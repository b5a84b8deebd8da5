// What the app keeps on disk is the user's alone, session tokens stay out of the preferences
// file, and log lines that outside input can repeat are limited.
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/RateLimitedLog.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/UserDefaults.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(SandboxPermissions, WhatTheAppMakesIsUserOnly)
{
    // Folders made by the app, a plain file, an atomically replaced file and the preferences.
    const QString documents = Sandbox::documentsPath();
    const QString audio = documents + QStringLiteral("/Audio");
    QDir().mkpath(audio);
    writeFile(audio + QStringLiteral("/a.wav"), "RIFF");
    QSaveFile save(documents + QStringLiteral("/saved.json"));
    ASSERT_TRUE(save.open(QIODevice::WriteOnly));
    save.write("{}");
    ASSERT_TRUE(save.commit());
    UserDefaults::standard().setObject(QStringLiteral("x"), QStringLiteral("plain"));
    ASSERT_TRUE(UserDefaults::standard().synchronize());

    const struct {
        QString path;
        mode_t mode;
    } cases[] = {
        {Sandbox::home(), 0700},
        {documents, 0700},
        {Sandbox::libraryPath(), 0700},
        {Sandbox::preferencesPath(), 0700},
        {audio, 0700},
        {audio + QStringLiteral("/a.wav"), 0600},
        {documents + QStringLiteral("/saved.json"), 0600},
        {UserDefaults::standard().filePath(), 0600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modeOf(c.path), c.mode) << c.path.toStdString();
}

TEST(SandboxPermissions, AHomeAnOlderVersionLeftOpenIsClosedAtStart)
{
    // Inside the test's own home, so that it goes with it.
    const QString home = Sandbox::home() + QStringLiteral("/older");
    for (const char* folder : {"Documents/ChatVideo", "Library/Preferences"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(folder));
    writeFile(home + QStringLiteral("/Documents/GroupData.db"), "db");
    writeFile(home + QStringLiteral("/Documents/ChatVideo/v.mp4"), "mp4");
    writeFile(home + QStringLiteral("/Library/Preferences/tavrendo.defaults"), "prefs");
    // A file the user keeps beside the app's folders is not the app's business.
    writeFile(home + QStringLiteral("/notes.txt"), "mine");
    for (const char* path : {"", "/Documents", "/Documents/ChatVideo", "/Library", "/Library/Preferences"})
        ASSERT_TRUE(::chmod(QFile::encodeName(home + QLatin1String(path)).constData(), 0755) == 0);
    for (const char* path : {"/Documents/GroupData.db", "/Documents/ChatVideo/v.mp4",
                             "/Library/Preferences/tavrendo.defaults", "/notes.txt"})
        ASSERT_TRUE(::chmod(QFile::encodeName(home + QLatin1String(path)).constData(), 0644) == 0);

    Sandbox::setHome(home);
    EXPECT_EQ(Sandbox::home(), home);
    for (const char* path : {"", "/Documents", "/Documents/ChatVideo", "/Library", "/Library/Preferences"})
        EXPECT_EQ(modeOf(home + QLatin1String(path)), mode_t(0700)) << path;
    for (const char* path : {"/Documents/GroupData.db", "/Documents/ChatVideo/v.mp4", "/Library/Preferences/tavrendo.defaults"})
        EXPECT_EQ(modeOf(home + QLatin1String(path)), mode_t(0600)) << path;
    EXPECT_EQ(modeOf(home + QStringLiteral("/notes.txt")), mode_t(0644));
}

TEST(SessionTokens, StayOutOfThePreferencesFileAndMoveOutOfAnOlderOne)
{
    Config::setOverride(QStringLiteral("secrets/backend"), QStringLiteral("file"));
    // An older version wrote both tokens into the preferences file.
    const QString path = Sandbox::preferencesPath() + QStringLiteral("/tavrendo.defaults");
    {
        Config::setOverride(QStringLiteral("secrets/sessionKeys"), QString());
        UserDefaults older(path);
        older.setObject(QStringLiteral("old|TOKEN-A"), QStringLiteral("token"));
        older.setObject(QStringLiteral("LY-A"), QStringLiteral("lyToken"));
        older.setObject(QStringLiteral("host.example"), QStringLiteral("imServerUrl"));
        ASSERT_TRUE(older.synchronize());
    }
    Config::clearOverrides();
    Config::setOverride(QStringLiteral("secrets/backend"), QStringLiteral("file"));
    // The file keeps texts as UTF-16.
    auto fileHolds = [&](const QByteArray& text) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        QByteArray wide;
        for (const char c : text)
            wide.append('\0').append(c);
        return bytes.contains(text) || bytes.contains(wide);
    };
    ASSERT_TRUE(fileHolds("TOKEN-A"));

    UserDefaults& defaults = UserDefaults::standard();
    // Callers keep the keys: the values read as before.
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("token")), QStringLiteral("old|TOKEN-A"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("lyToken")), QStringLiteral("LY-A"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("imServerUrl")), QStringLiteral("host.example"));
    EXPECT_FALSE(fileHolds("TOKEN-A"));
    EXPECT_FALSE(fileHolds("LY-A"));
    EXPECT_TRUE(fileHolds("host.example"));

    defaults.setObject(QStringLiteral("TOKEN-B"), QStringLiteral("token"));
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_FALSE(fileHolds("TOKEN-B"));
    EXPECT_EQ(SecretStore::standard().secret(QStringLiteral("token")), QStringLiteral("TOKEN-B"));
    EXPECT_EQ(modeOf(SecretStore::standard().filePath()), mode_t(0600));
    defaults.removeObjectForKey(QStringLiteral("token"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("token")));
}

class RateLimitedLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RateLimitedLog::setSink([this](const QString& line) { m_lines << line; });
    }
    void TearDown() override
    {
        RateLimitedLog::setSink(nullptr);
        RateLimitedLog::setWindowMs(RateLimitedLog::kDefaultWindowMs);
    }
    QStringList m_lines;
};

TEST_F(RateLimitedLogTest, AFloodWritesTheFirstFewLinesThenOneCount)
{
    ManualClock clock;
    RateLimitedLog::setWindowMs(300);
    for (int i = 0; i < 7500; ++i)
        RateLimitedLog::info(QStringLiteral("socket"), QStringLiteral("dropped event %1").arg(i));
    RateLimitedLog::info(QStringLiteral("other"), QStringLiteral("a line of its own"));
    ASSERT_EQ(m_lines.size(), RateLimitedLog::kBurst + 1);
    EXPECT_EQ(m_lines.first(), QStringLiteral("socket: dropped event 0"));
    EXPECT_EQ(m_lines.last(), QStringLiteral("other: a line of its own"));

    // When the window ends the rest is told as one count, not before.
    clock.advance(299);
    testsupport::pump(0);
    EXPECT_EQ(m_lines.size(), RateLimitedLog::kBurst + 1);
    clock.advance(1);
    ASSERT_EQ(m_lines.size(), RateLimitedLog::kBurst + 2);
    EXPECT_TRUE(m_lines.last().startsWith(QStringLiteral("socket: %1 more like").arg(7500 - RateLimitedLog::kBurst)))
        << m_lines.last().toStdString();
    EXPECT_TRUE(m_lines.last().contains(QStringLiteral("dropped event 7499")));

    // The next window writes again.
    RateLimitedLog::info(QStringLiteral("socket"), QStringLiteral("later"));
    EXPECT_EQ(m_lines.last(), QStringLiteral("socket: later"));
    clock.advance(500);
    testsupport::pump(0);
    EXPECT_EQ(m_lines.size(), RateLimitedLog::kBurst + 3);
}
