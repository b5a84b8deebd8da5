/*
 * Checks the property list reader, which turns XML from memory or from a file into a QVariant.
 * Good documents must give the right value and the right type, while bad ones must give an invalid
 * variant together with an error text. The cases cover the value kinds, nesting, malformed input,
 * extreme depth, external entities and unreadable paths.
 */
#include "platform/foundation/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// Puts the usual XML declaration, document type and plist element around a body. The body goes in
// unescaped, so a case has to write &amp; and &lt; itself.
QByteArray wrap(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">"
           + body + "</plist>\n";
}

struct ValueCase {
    const char* body;
    QVariant expected;
};

}  // namespace

TEST(PropertyList, ReadsEveryValueKind)
{
    // Spaces are kept in a string but ignored around an integer, and line breaks inside base64
    // data are skipped. 18446744073709551615 is the largest unsigned 64-bit value and does not fit
    // a signed one, so it must come back as qulonglong, while 86 and -12 stay qlonglong.
    const ValueCase cases[] = {
        {"<string>中国</string>", QStringLiteral("中国")},
        {"<string></string>", QStringLiteral("")},
        {"<string/>", QStringLiteral("")},
        {"<string>a &amp; b &lt;c&gt;</string>", QStringLiteral("a & b <c>")},
        {"<string>  padded  </string>", QStringLiteral("  padded  ")},
        {"<integer>86</integer>", QVariant(qlonglong(86))},
        {"<integer> -12 </integer>", QVariant(qlonglong(-12))},
        {"<integer>18446744073709551615</integer>", QVariant(qulonglong(18446744073709551615ull))},
        {"<real>2.5</real>", QVariant(2.5)},
        {"<real>-1e3</real>", QVariant(-1000.0)},
        {"<true/>", QVariant(true)},
        {"<false/>", QVariant(false)},
        {"<date>2026-12-13T21:30:00Z</date>",
         QVariant(QDateTime(QDate(2026, 12, 13), QTime(21, 30), Qt::UTC))},
        {"<data>aGVs\n bG8=</data>", QVariant(QByteArray("hello"))},
        {"<data></data>", QVariant(QByteArray())},
        {"<array/>", QVariant(QVariantList())},
        {"<dict/>", QVariant(QVariantMap())},
    };
    for (const ValueCase& c : cases) {
        QString error;
        const QVariant value = PropertyList::fromXml(wrap(c.body), &error);
        EXPECT_TRUE(error.isEmpty()) << c.body << ": " << error.toStdString();
        // The types are compared separately because QVariant treats equal numbers of different
        // types as equal: an int 86 would match a qlonglong 86.
        EXPECT_EQ(value.typeId(), c.expected.typeId()) << c.body;
        EXPECT_EQ(value, c.expected) << c.body;
    }
}

TEST(PropertyList, NestedContainersKeepOrderAndKeys)
{
    const QVariant value = PropertyList::fromXml(wrap(
        "<dict>"
        "  <key>B</key><array>"
        "    <dict><key>country</key><string>巴西</string><key>mobile_prefix</key><string>55</string></dict>"
        "    <dict><key>country</key><string>比利时</string><key>mobile_prefix</key><string>32</string></dict>"
        "  </array>"
        "  <key>A</key><array><string>x</string><integer>1</integer><array><true/></array></array>"
        "  <key>empty</key><string></string>"
        "</dict>"));
    ASSERT_EQ(value.typeId(), QMetaType::QVariantMap);
    const QVariantMap map = value.toMap();
    // QVariantMap sorts its keys, so "A" comes first although the document begins with "B". Only
    // arrays keep the order of the document.
    EXPECT_EQ(map.keys(), QStringList({"A", "B", "empty"}));
    const QVariantList b = map.value("B").toList();
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b.at(0).toMap().value("country").toString(), QStringLiteral("巴西"));
    EXPECT_EQ(b.at(1).toMap().value("mobile_prefix").toString(), QStringLiteral("32"));
    const QVariantList a = map.value("A").toList();
    EXPECT_EQ(a, QVariantList({QStringLiteral("x"), qlonglong(1), QVariantList({true})}));
    // A missing key would read as an empty string too. The key list above is what proves that the
    // entry exists.
    EXPECT_EQ(map.value("empty").toString(), QString(""));
}

TEST(PropertyList, BareValueWithoutPlistElement)
{
    EXPECT_EQ(PropertyList::fromXml("<dict><key>k</key><integer>7</integer></dict>"),
              QVariant(QVariantMap({{"k", qlonglong(7)}})));
}

TEST(PropertyList, MalformedDocumentsGiveAnErrorAndNoValue)
{
    // Covers unclosed and mismatched tags, a dict entry lacking its key or its value, numbers and
    // dates that do not parse, content inside <true>, unknown elements, stray text in an array and
    // a second top-level value.
    const char* cases[] = {
        "",
        "not xml at all",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"></plist>",
        "<plist><string>open",
        "<plist><dict><string>no key</string></dict></plist>",
        "<plist><dict><key>k</key></dict></plist>",
        "<plist><dict><key>k</key><string>v</string><key>k2</key></dict></plist>",
        "<plist><integer>12abc</integer></plist>",
        "<plist><integer></integer></plist>",
        "<plist><real>fast</real></plist>",
        "<plist><date>yesterday</date></plist>",
        "<plist><data>@@@</data></plist>",
        "<plist><true>yes</true></plist>",
        "<plist><unknown/></plist>",
        "<plist><string><b>bold</b></string></plist>",
        "<plist><array>text<string>x</string></array></plist>",
        "<plist><string>a</string><string>b</string></plist>",
        "<plist><array><string>a</string></plist>",
    };
    for (const char* xml : cases) {
        QString error;
        const QVariant value = PropertyList::fromXml(QByteArray(xml), &error);
        // Nothing read before the fault is handed out: with k set to v and k2 left without a
        // value, the result is not a map holding just k.
        EXPECT_FALSE(value.isValid()) << xml;
        EXPECT_FALSE(error.isEmpty()) << xml;
    }
}

TEST(PropertyList, DeepNestingIsRefusedWithoutCrashing)
{
    // Deep enough that a reader calling itself once per level without a limit would be likely to
    // exhaust the stack.
    const int depth = 100000;
    QByteArray xml = "<plist>";
    xml += QByteArray("<array>").repeated(depth);
    xml += QByteArray("</array>").repeated(depth);
    xml += "</plist>";
    QString error;
    EXPECT_FALSE(PropertyList::fromXml(xml, &error).isValid());
    EXPECT_FALSE(error.isEmpty());

    // Within the limit it reads.
    QByteArray ok = "<plist>" + QByteArray("<array>").repeated(50) + QByteArray("</array>").repeated(50) + "</plist>";
    // The limit therefore lies at 50 levels or above, and below 100000.
    EXPECT_TRUE(PropertyList::fromXml(ok).isValid());
}

TEST(PropertyList, ExternalEntitiesAreNotFetched)
{
    // Declares an entity that points at a local file. Expanding it would put the file's content
    // into the string.
    const QByteArray xml = "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                           "<plist><string>&x;</string></plist>";
    QString error;
    const QVariant value = PropertyList::fromXml(xml, &error);
    // Refusing the document and leaving the entity unexpanded both pass, as an invalid variant
    // gives an empty string. What counts is that no account line from the file appears.
    EXPECT_FALSE(value.toString().contains("root:"));
}

TEST(PropertyList, ReadsFilesAndReportsMissingOnes)
{
    // Deletes the directory and the file in it when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath("list.plist");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wrap("<dict><key>code</key><string>86</string></dict>"));
    // Closing writes out what QFile still buffers, so readFile finds the whole document.
    file.close();
    EXPECT_EQ(PropertyList::readFile(path), QVariant(QVariantMap({{"code", QStringLiteral("86")}})));

    // A directory exists but cannot be read as a file, so it has to fail just like a path with
    // nothing behind it.
    for (const QString& missing : {dir.filePath("nothing.plist"), QString(), dir.path()}) {
        QString error;
        EXPECT_FALSE(PropertyList::readFile(missing, &error).isValid()) << missing.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}
