#include "app/AppLocalizedString.h"
#include "app/AppUiIntegration.h"
#include "app/BRLanguageUtil.h"
#include "app/BundleAppLanguageSwitch.h"
#include "app/StringsFile.h"
#include "app/ZZBundleEx.h"
#include "translation/TKLanguageModel.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Resources.h"
#include "platform/foundation/UserDefaults.h"

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QStringList kLanguages{"zh-Hans", "zh-Hant", "en", "ja", "ko"};
// The other languages of the language table, in its order.
const QStringList kMoreLanguages{"fr", "de", "es", "ru", "pt", "it", "nl", "vi", "id"};

void setDefault(const char* key, const QVariant& value)
{
    UserDefaults::standard().setObject(value, QString::fromLatin1(key));
}

QString stringDefault(const char* key)
{
    return UserDefaults::standard().stringForKey(QString::fromLatin1(key));
}

TEST(StringsFileTest, ParsingTable)
{
    struct Case {
        const char* source;
        QList<QPair<QString, QString>> pairs;
    };
    const Case cases[] = {
        {"\"a\" = \"b\";", {{"a", "b"}}},
        {"/* c */ \"a\" = \"b\"; // line\n\"c\"=\"d\";", {{"a", "b"}, {"c", "d"}}},
        {"\"esc\" = \"x\\n\\t\\\"y\\\"\\\\z\";", {{"esc", "x\n\t\"y\"\\z"}}},
        {"\"u\" = \"\\U4E2D\\u6587\";", {{"u", QString::fromUtf8("中文")}}},
        {"\"oct\" = \"\\101\\012\";", {{"oct", "A\n"}}},
        {"bare = word_1.2;", {{"bare", "word_1.2"}}},
        {"\"self\";", {{"self", "self"}}},
        {"{ \"a\" = \"b\"; }", {{"a", "b"}}},
        {"\"刚刚\" = \"Just now\";\n\"a\" = \"1\";\n\"a\" = \"2\";", {{QString::fromUtf8("刚刚"), "Just now"}, {"a", "2"}}},
        {"", {}},
        {"  /* only a comment */  ", {}},
        {"\"multi\nline\" = \"v\";", {{"multi\nline", "v"}}},
    };
    for (const auto& c : cases) {
        QString error;
        const StringsFile::Table table = StringsFile::parse(QByteArray(c.source), &error);
        EXPECT_TRUE(error.isEmpty()) << c.source << ": " << error.toStdString();
        EXPECT_EQ(table.size(), c.pairs.size()) << c.source;
        for (const auto& [key, value] : c.pairs)
            EXPECT_EQ(table.value(key), value) << c.source << " key " << key.toStdString();
    }
}

TEST(StringsFileTest, ErrorsGiveAnEmptyTableAndALine)
{
    const char* bad[] = {
        "\"a\" = \"b\"",          // no semicolon
        "\"a\" \"b\";",           // no equals sign
        "\"a\" = \"b;",           // unterminated string
        "/* open comment",
        "\"a\" = ;",
        "{ \"a\" = \"b\";",       // no closing brace
        "\"ok\" = \"1\";\n\"bad\" = \"2\"\n",
    };
    for (const char* source : bad) {
        QString error;
        EXPECT_TRUE(StringsFile::parse(QByteArray(source), &error).isEmpty()) << source;
        EXPECT_TRUE(error.startsWith("line ")) << source;
    }
    QString error;
    EXPECT_TRUE(StringsFile::parse("\"ok\" = \"1\";\n\"bad\" = \"2\"\n", &error).isEmpty());
    EXPECT_TRUE(error.startsWith("line 3")) << error.toStdString();
}

TEST(StringsFileTest, Encodings)
{
    const QString source = QString::fromUtf8("/* 注释 */\n\"刚刚\" = \"たった今\";\n\"k\" = \"v\";\n");
    auto encode = [&](QStringConverter::Encoding encoding, bool bom) {
        QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder.encode(source));
    };
    const QByteArray variants[] = {
        encode(QStringConverter::Utf8, false), encode(QStringConverter::Utf8, true),
        encode(QStringConverter::Utf16LE, true), encode(QStringConverter::Utf16BE, true),
        encode(QStringConverter::Utf16LE, false), encode(QStringConverter::Utf16BE, false),
    };
    int i = 0;
    for (const QByteArray& data : variants) {
        QString error;
        const StringsFile::Table table = StringsFile::parse(data, &error);
        EXPECT_TRUE(error.isEmpty()) << i << error.toStdString();
        EXPECT_EQ(table.value(QString::fromUtf8("刚刚")), QString::fromUtf8("たった今")) << i;
        EXPECT_EQ(table.value("k"), "v") << i;
        ++i;
    }

    // A file is re-read when it changes.
    const QString path = QDir(testsupport::sandboxHome()).filePath("Localizable.strings");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encode(QStringConverter::Utf16LE, true));
    file.close();
    EXPECT_EQ(StringsFile::load(path).value("k"), "v");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\"k\" = \"changed value\";");
    file.close();
    EXPECT_EQ(StringsFile::load(path).value("k"), "changed value");
    EXPECT_TRUE(StringsFile::load(path + ".missing").isEmpty());
}

TEST(LocalizedTextTest, EveryTableParsesAndHasEveryKey)
{
    QHash<QString, StringsFile::Table> tables;
    for (const QString& lang : kLanguages + kMoreLanguages) {
        const QString path = Resources::path(lang + ".lproj/Localizable.strings");
        ASSERT_FALSE(path.isEmpty()) << lang.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString error;
        const QByteArray bytes = file.readAll();
        tables.insert(lang, StringsFile::parse(bytes, &error));
        EXPECT_TRUE(error.isEmpty()) << lang.toStdString() << ": " << error.toStdString();
        // One definition per key: a later copy would silently replace the first.
        QSet<QString> seen;
        const QRegularExpression entry(QStringLiteral("^\\s*\"((?:[^\"\\\\]|\\\\.)*)\"\\s*="),
                                       QRegularExpression::MultilineOption);
        for (const auto& match : entry.globalMatch(QString::fromUtf8(bytes))) {
            EXPECT_FALSE(seen.contains(match.captured(1))) << lang.toStdString() << " defines twice: "
                                                           << match.captured(1).toStdString();
            seen.insert(match.captured(1));
        }
    }
    const StringsFile::Table& source = tables.value("zh-Hans");
    ASSERT_FALSE(source.isEmpty());
    for (const QString& lang : kLanguages + kMoreLanguages) {
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            EXPECT_TRUE(tables.value(lang).contains(it.key())) << lang.toStdString() << " lacks " << it.key().toStdString();
            EXPECT_FALSE(tables.value(lang).value(it.key()).isEmpty()) << lang.toStdString() << " " << it.key().toStdString();
        }
        EXPECT_EQ(tables.value(lang).size(), source.size()) << lang.toStdString() << " has keys the source lacks";
    }

    // Every literal text that the app's own code looks up is in the tables.
    const QRegularExpression call(QStringLiteral("AppLocalizedString\\(\\s*(?:QStringLiteral|u)\\(?\"([^\"]+)\""));
    QStringList missing;
    for (const QString& folder : {QStringLiteral("app"), QStringLiteral("translation")}) {
        QDirIterator it(testsupport::sourceDir() + "/" + folder, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (const auto& match : call.globalMatch(text)) {
                if (!source.contains(match.captured(1)))
                    missing.append(match.captured(1) + " in " + it.fileName());
            }
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}

StringsFile::Table shippedTable(const QString& lang)
{
    return StringsFile::load(Resources::path(lang + ".lproj/Localizable.strings"));
}

// The format placeholders of a text, sorted: "%@", "%ld", "%.2f", "%1" (the app's own
// positional form) and the like.
QStringList placeholders(const QString& text)
{
    static const QRegularExpression placeholder(
        QStringLiteral("%(?:\\d+\\$)?[-+ 0#]*\\d*(?:\\.\\d+)?(?:ll|l|h|z)?[@dDiuUxXoOfeEgGcCsSp]|%\\d"));
    QStringList found;
    for (const auto& match : placeholder.globalMatch(text))
        found.append(match.captured());
    found.sort();
    return found;
}

TEST(LocalizedTextTest, EveryEntryKeepsItsKeysPlaceholders)
{
    const StringsFile::Table source = shippedTable("zh-Hans");
    ASSERT_FALSE(source.isEmpty());
    // The source texts themselves: a key that writes its number as "xx" has the
    // placeholder in its source table's entry only.
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (!it.key().contains("xx")) {
            EXPECT_EQ(placeholders(it.value()), placeholders(it.key())) << it.key().toStdString();
        }
    }
    for (const QString& lang : kLanguages + kMoreLanguages) {
        const StringsFile::Table table = shippedTable(lang);
        for (auto it = source.cbegin(); it != source.cend(); ++it)
            EXPECT_EQ(placeholders(table.value(it.key())), placeholders(it.value()))
                << lang.toStdString() << ": " << it.key().toStdString() << " = "
                << table.value(it.key()).toStdString();
    }
    // The form the check reads.
    EXPECT_EQ(placeholders("%1年%2月 %@, %ld, %.2f%%"), (QStringList{"%.2f", "%1", "%2", "%@", "%ld"}));
}

TEST(LocalizedTextTest, EveryLanguageSpeaksItsOwnWords)
{
    // Country and region names may be written alike in many languages; other texts that
    // read as the English table does are names, units and codes, a few dozen at most.
    QSet<QString> countryNames;
    const QVariantMap countries = PropertyList::readFile(Resources::path("countryList.plist")).toMap();
    for (const QVariant& section : countries)
        for (const QVariant& row : section.toList())
            countryNames.insert(row.toMap().value("country").toString());
    ASSERT_GT(countryNames.size(), 100);

    const StringsFile::Table english = shippedTable("en");
    ASSERT_FALSE(english.isEmpty());
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{4}"));
    for (const QString& lang : kLanguages + kMoreLanguages) {
        if (lang == "en")
            continue;
        const StringsFile::Table table = shippedTable(lang);
        QStringList same;
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            if (!countryNames.contains(it.key()) && english.value(it.key()) == it.value() && word.match(it.value()).hasMatch())
                same.append(it.value());
        EXPECT_LE(same.size(), 36) << lang.toStdString() << " reads as English in: " << same.join(" | ").toStdString();
    }
}

TEST(LocalizedTextTest, GluedWordsAreSpacedWhereTheLanguageSpacesThem)
{
    struct Case {
        QStringList parts;
        const char* joined;
    };
    const Case cases[] = {
        {{"来自", "张三", "红包"}, "来自张三红包"},
        {{"红包", "2分5秒", "被抢光"}, "红包2分5秒被抢光"},
        {{"送信者: ", "Alice", "紅包"}, "送信者: Alice紅包"},
        {{"From ", "Alice", "Red packet"}, "From Alice Red packet"},
        {{"Alice", "Transfer to ", "you"}, "Alice Transfer to you"},
        {{"Красный конверт", "1 мин", " — всё разобрали"}, "Красный конверт 1 мин — всё разобрали"},
        {{"trả lời", "Đặng"}, "trả lời Đặng"},
        {{"홍바오", "1분"}, "홍바오 1분"},
        {{"2", "개", "홍바오"}, "2개 홍바오"},
        {{"  ", "2", " ", "Red packet", ",", "1.00", " yuan"}, "  2 Red packet,1.00 yuan"},
        {{"", "x", ""}, "x"},
        {{"😀", "a"}, "😀a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalizedText::joinWords(c.parts), QString::fromUtf8(c.joined)) << c.joined;
}

TEST(LocalizedTextTest, LookupFollowsAppLanguageAtEachUse)
{
    struct Case {
        QVariant language;
        const char* expected;
    };
    const Case cases[] = {
        {"zh-Hans", "刚刚"},
        {"zh-Hant", "剛剛"},
        {"en", "Just now"},
        {"ja", "たった今"},
        {"ko", "방금"},
        // A regional code reads its language's folder.
        {"en-US", "Just now"},
        {"zh-Hant-HK", "剛剛"},
        {"ja-JP", "たった今"},
        // No folder at all: the source text, never an empty one.
        {"sw", "刚刚"},
        {QVariant(), "刚刚"},
        {"../en", "刚刚"},
        {"en/../../x", "刚刚"},
        {"en\n", "刚刚"},
        {" en", "刚刚"},
    };
    for (const auto& c : cases) {
        setDefault("appLanguage", c.language);
        EXPECT_EQ(AppLocalizedString(QString::fromUtf8("刚刚")), QString::fromUtf8(c.expected))
            << c.language.toString().toStdString();
    }
    // A key the table lacks shows the key itself.
    setDefault("appLanguage", "en");
    EXPECT_EQ(AppLocalizedString(QString::fromUtf8("没有这个词")), QString::fromUtf8("没有这个词"));
    EXPECT_EQ(AppLocalizedString(QString()), QString());
}

class LanguageTableTest : public testing::Test {
protected:
    void TearDown() override { TKLanguageModel::setTablePath({}); }

    void useTable(const QByteArray& json)
    {
        const QString path = QDir(testsupport::sandboxHome()).filePath("language_data.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        file.close();
        TKLanguageModel::setTablePath(path);
    }
};

TEST_F(LanguageTableTest, ShippedTable)
{
    const QList<TKLanguageModel> rows = TKLanguageModel::languages();
    ASSERT_EQ(rows.size(), 14);
    QStringList apple;
    for (const TKLanguageModel& row : rows) {
        apple.append(row.apple_language_code);
        EXPECT_FALSE(row.language_code.isEmpty());
        EXPECT_FALSE(row.language_id.isEmpty());
        // Every code the logic can store has its folder.
        EXPECT_FALSE(Resources::path(row.apple_language_code + ".lproj/Localizable.strings").isEmpty());
    }
    EXPECT_EQ(apple.mid(0, kLanguages.size()), kLanguages);
    EXPECT_EQ(apple.mid(kLanguages.size()), kMoreLanguages);
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithCode("CHS").apple_language_code, "zh-Hans");
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithCode("ENG").baidu_translation_flag, "en");
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithCode("ENG").google_translation_flag, "en");
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithAppleCode("zh-Hant-HK").language_code, "CHT");
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithAppleCode("en-GB").language_code, "ENG");
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithAppleCode("fr-FR").language_code, "FRA");
    EXPECT_TRUE(TKLanguageModel::queryLanguagesWithAppleCode("sw-KE").isEmpty());
    EXPECT_TRUE(TKLanguageModel::queryLanguagesWithAppleCode(QString()).isEmpty());
    EXPECT_TRUE(TKLanguageModel::queryLanguagesWithAppleCode("").isEmpty());
    EXPECT_TRUE(TKLanguageModel::belongsToLanguages("JPN"));
    EXPECT_TRUE(TKLanguageModel::belongsToLanguages("FRA"));
    EXPECT_FALSE(TKLanguageModel::belongsToLanguages("SWA"));
    EXPECT_FALSE(TKLanguageModel::belongsToLanguages(QString()));
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithLanguageType("4").language_code, "JPN");
}

TEST_F(LanguageTableTest, LastMatchWinsAndBadFilesAreEmpty)
{
    useTable(R"([{"language_code":"A","apple_language_code":"zh"},
                 {"language_code":"B","apple_language_code":"zh-Hans"},
                 "not an object",
                 {"language_code":"C","apple_language_code":""},
                 {"language_code":"B","apple_language_code":"zz","language_id":7}])");
    EXPECT_EQ(TKLanguageModel::languages().size(), 4);
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithAppleCode("zh-Hans-CN").language_code, "B");
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithAppleCode("zh-TW").language_code, "A");
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithAppleCode("").language_code, "C");
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithCode("B").apple_language_code, "zz");
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithCode("B").language_id, "7");
    EXPECT_TRUE(TKLanguageModel::queryLanguagesWithCode("A").language_id.isNull());

    for (const QByteArray& bad : {QByteArray("{\"language_code\":\"A\"}"), QByteArray("[oops"), QByteArray()}) {
        useTable(bad);
        EXPECT_TRUE(TKLanguageModel::languages().isEmpty());
        EXPECT_FALSE(TKLanguageModel::belongsToLanguages("A"));
        // Start-up then falls back to English.
        BRLanguageUtil::judgeLanguageIsBelongsTo14Languages("zh-Hans-CN");
        EXPECT_EQ(stringDefault("current_language"), "en");
    }
}

// Each query reads the file again: a table rewritten in place, even to the same size and
// with its old time put back, answers the next query.
TEST_F(LanguageTableTest, EveryQueryReadsTheFileAgain)
{
    useTable(R"([{"language_code":"AAA","language_id":"1"}])");
    const QString path = TKLanguageModel::tablePath();
    const QDateTime written = QFileInfo(path).lastModified();
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithLanguageType("1").language_code, "AAA");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(R"([{"language_code":"BBB","language_id":"1"}])");
        // Written out before the old time is put back, so that closing changes nothing.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(path).lastModified(), written);
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithLanguageType("1").language_code, "BBB");
    EXPECT_EQ(TKLanguageModel::languageDictionaries().value(0).toMap().value("language_code").toString(), "BBB");
}

TEST(LanguageStartupTest, FirstStartTakesTheDeviceLanguage)
{
    struct Case {
        QStringList device;
        const char* expected;
    };
    const Case cases[] = {
        {{"zh-Hans-CN", "en"}, "zh-Hans"}, {{"zh-Hant-TW"}, "zh-Hant"}, {{"zh-Hant-HK"}, "zh-Hant"},
        {{"en-US"}, "en"},                 {{"ja-JP"}, "ja"},           {{"ko"}, "ko"},
        {{"fr-FR", "ja"}, "fr"},           {{"sw-KE", "ja"}, "en"},     {{}, "en"},
    };
    for (const auto& c : cases) {
        UserDefaults::standard().removeObjectForKey("current_language");
        UserDefaults::standard().removeObjectForKey("appLanguage");
        setDefault("AppleLanguages", c.device);
        BRLanguageUtil::setupLanguage();
        BRLanguageUtil::setCurrentLanguage();
        EXPECT_EQ(stringDefault("current_language"), c.expected) << c.device.join(",").toStdString();
        EXPECT_EQ(stringDefault("appLanguage"), c.expected) << c.device.join(",").toStdString();
        EXPECT_FALSE(UserDefaults::standard().contains("is_follewed_language"));
    }
}

TEST(LanguageStartupTest, ChosenLanguageStaysUnlessFollowingTheDevice)
{
    setDefault("AppleLanguages", QStringList{"ja-JP"});
    BRLanguageUtil::setupLanguage();
    BRLanguageUtil::setCurrentLanguage();
    EXPECT_EQ(stringDefault("appLanguage"), "ja");

    // The device changes: nothing changes.
    setDefault("AppleLanguages", QStringList{"ko-KR"});
    BRLanguageUtil::setupLanguage();
    BRLanguageUtil::setCurrentLanguage();
    EXPECT_EQ(stringDefault("appLanguage"), "ja");

    // Following the device: "auto" is replaced by the device's language.
    setDefault("current_language", "auto");
    setDefault("is_follewed_language", true);
    BRLanguageUtil::setupLanguage();
    BRLanguageUtil::setCurrentLanguage();
    EXPECT_EQ(stringDefault("current_language"), "ko");
    EXPECT_EQ(stringDefault("appLanguage"), "ko");

    // An absent "current_language" removes "appLanguage".
    UserDefaults::standard().removeObjectForKey("current_language");
    BRLanguageUtil::setCurrentLanguage();
    EXPECT_FALSE(UserDefaults::standard().contains("appLanguage"));
}

// A stored language that is no text names none: the device's language is judged as at a first
// start, and a Chinese phone gets the tab shell.
TEST(LanguageStartupTest, AStoredLanguageOfAnotherKindCountsAsMissing)
{
    const QVariant stored[] = {QVariant(7), QVariant(true), QVariant(QVariantList{"zh-Hans"}),
                               QVariant(QVariantMap{{"code", "zh-Hans"}}), QVariant(QByteArray("zh-Hans"))};
    for (const QVariant& value : stored) {
        SCOPED_TRACE(value.typeName());
        setDefault("AppleLanguages", QStringList{"zh-Hans-CN"});
        UserDefaults::standard().removeObjectForKey("is_follewed_language");
        setDefault("current_language", value);
        setDefault("appLanguage", value);
        EXPECT_TRUE(BRLanguageUtil::appLanguage().isEmpty());
        BRLanguageUtil::setupLanguage();
        BRLanguageUtil::setCurrentLanguage();
        EXPECT_EQ(stringDefault("current_language"), "zh-Hans");
        EXPECT_EQ(BRLanguageUtil::appLanguage(), "zh-Hans");
        EXPECT_TRUE(BRLanguageUtil::isTabShellLanguage(BRLanguageUtil::appLanguage()));
    }
}

TEST(LanguageStartupTest, DeviceLanguageAndShellSet)
{
    struct Case {
        const char* device;
        const char* expected;
    };
    const Case cases[] = {
        {"zh-Hans-CN", "zh-Hans"}, {"zh-Hant-HK", "zh-Hant"}, {"en-US", "en-US"}, {"ja", "ja"},
    };
    for (const auto& c : cases) {
        setDefault("AppleLanguages", QStringList{c.device});
        EXPECT_EQ(BRLanguageUtil::getCurrentLanguage(), c.expected);
    }
    for (const char* tab : {"zh-Hans", "ko", "zh-Hant-HK", "zh-Hant", "ja"})
        EXPECT_TRUE(BRLanguageUtil::isTabShellLanguage(tab)) << tab;
    for (const char* drawer : {"en", "en-US", "ja-JP", "ZH-HANS", "", "auto"})
        EXPECT_FALSE(BRLanguageUtil::isTabShellLanguage(drawer)) << drawer;
    EXPECT_FALSE(BRLanguageUtil::isTabShellLanguage(QString()));
    // Without the user default the system locale gives at least one code.
    UserDefaults::standard().removeObjectForKey("AppleLanguages");
    EXPECT_FALSE(BRLanguageUtil::preferredLanguages().isEmpty());
}

TEST(MainBundleOverrideTest, PlatformTextsGoThroughTheOverrideOnceInstalled)
{
    setDefault("AppleLanguages", QStringList{"en-US"});
    Resources::setMainBundleTextLookup({});
    EXPECT_EQ(Resources::mainBundleText(QString::fromUtf8("取消")), QString::fromUtf8("取消"));
    BundleAppLanguageSwitch::installMainBundle();
    EXPECT_EQ(Resources::mainBundleText(QString::fromUtf8("取消")), "Cancel");
    BundleAppLanguageSwitch::setCusLanguage("ja");
    EXPECT_EQ(Resources::mainBundleText(QString::fromUtf8("取消")), QString::fromUtf8("キャンセル"));
    // A text no table holds stays as it is.
    EXPECT_EQ(Resources::mainBundleText("Connection refused"), "Connection refused");
    BundleAppLanguageSwitch::restoreSysLanguage();
    Resources::setMainBundleTextLookup({});
}

TEST(MainBundleOverrideTest, SwitchAndRestore)
{
    setDefault("AppleLanguages", QStringList{"en-US"});
    EXPECT_FALSE(ZZBundleEx::hasOverride());
    EXPECT_EQ(ZZBundleEx::localizedStringForKey(QString::fromUtf8("取消")), "Cancel");
    EXPECT_EQ(ZZBundleEx::localizedStringForKey("no such key", "fallback"), "fallback");
    EXPECT_EQ(ZZBundleEx::localizedStringForKey("no such key"), "no such key");

    QObject owner;
    int posts = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, BundleAppLanguageSwitch::kAppLanguageSwitchedNotification,
                                                    [&](const Notification&) { ++posts; });
    BundleAppLanguageSwitch::setCusLanguage("ja");
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(BundleAppLanguageSwitch::getCusLanguage(), "ja");
    EXPECT_EQ(ZZBundleEx::localizedStringForKey(QString::fromUtf8("取消")), QString::fromUtf8("キャンセル"));
    // The app's own texts do not follow the override.
    setDefault("appLanguage", "ko");
    EXPECT_EQ(AppLocalizedString(QString::fromUtf8("取消")), QString::fromUtf8("취소"));

    // A code without a folder is stored, and lookups are the ordinary ones again.
    BundleAppLanguageSwitch::setCusLanguage("xx");
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(BundleAppLanguageSwitch::getCusLanguage(), "xx");
    EXPECT_EQ(ZZBundleEx::localizedStringForKey(QString::fromUtf8("取消")), "Cancel");

    BundleAppLanguageSwitch::setCusLanguage("zh-Hant");
    BundleAppLanguageSwitch::restoreSysLanguage();
    EXPECT_EQ(posts, 4);
    EXPECT_FALSE(UserDefaults::standard().contains("App_Language_Switch_Key"));
    EXPECT_EQ(ZZBundleEx::localizedStringForKey(QString::fromUtf8("取消")), "Cancel");
}

}  // namespace

namespace {

TEST(UiIntegrationTest, KitTextsFollowTheUiLanguage)
{
    AppUiIntegration::install();
    setDefault("appLanguage", "ja");
    EXPECT_EQ(UiIntegration::tr("Back"), QString::fromUtf8("戻る"));
    setDefault("appLanguage", "zh-Hans");
    EXPECT_EQ(UiIntegration::tr("Done"), QString::fromUtf8("完成"));
    EXPECT_EQ(UiIntegration::tr("Unknown kit text"), "Unknown kit text");
    UiIntegration::install(nullptr);
    EXPECT_EQ(UiIntegration::tr("Back"), "Back");
}

}  // namespace
