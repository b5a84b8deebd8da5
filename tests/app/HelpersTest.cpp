#include "app/DataJSONObject.h"
#include "app/DataKEncode.h"
#include "app/JSON.h"
#include "app/MutableArrayConvenience.h"
#include "app/StdBase64Coder.h"
#include "app/StringExtension.h"
#include "app/StringExtentsion.h"
#include "app/StringFormat.h"
#include "app/StringKEncode.h"
#include "app/StringMd5.h"
#include "app/StringSize.h"
#include "app/StringURL.h"
#include "app/Tools.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/text/Fonts.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

TEST(StringExtensionTest, UserIdComesFromUserInfo)
{
    EXPECT_TRUE(StringExtension::acquireUserId().isNull());
    UserDefaults::standard().setObject(QVariantMap{{"id", 10086}, {"name", "x"}}, "userInfo");
    EXPECT_EQ(StringExtension::acquireUserId(), "10086");
    UserDefaults::standard().setObject(QVariantMap{{"id", "u42"}}, "userInfo");
    EXPECT_EQ(StringExtension::acquireUserId(), "u42");
    UserDefaults::standard().removeObjectForKey("userInfo");
    EXPECT_TRUE(StringExtension::acquireUserId().isNull());
    // A userInfo of the wrong kind is nobody, not a crash.
    UserDefaults::standard().setObject(QStringLiteral("garbage"), "userInfo");
    EXPECT_TRUE(StringExtension::acquireUserId().isNull());
}

TEST(StringExtensionTest, VersionTimestampAndUuid)
{
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+(\\.\\d+)?$").match(StringExtension::acquireCurrentVersion()).hasMatch());
    const QString seconds = StringExtension::getNowTimeTimestamp();
    EXPECT_EQ(seconds.size(), 10) << seconds.toStdString();
    // Random (version 4) ids of the RFC 4122 variant.
    const QRegularExpression uuid("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    const QString a = StringExtension::createUUID();
    const QString b = StringKEncode::GUIDString();
    EXPECT_TRUE(uuid.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(uuid.match(b).hasMatch()) << b.toStdString();
    EXPECT_NE(a, b);
    // Ids made in a run (past the batch of random bytes they are cut from) are all well formed
    // and all different, and their random digits are not stuck.
    QSet<QString> made;
    QSet<QChar> firstDigits;
    for (int i = 0; i < 300; ++i) {
        const QString id = StringExtension::createUUID();
        EXPECT_TRUE(uuid.match(id).hasMatch()) << id.toStdString();
        made.insert(id);
        firstDigits.insert(id.at(0));
    }
    EXPECT_EQ(made.size(), 300);
    EXPECT_GT(firstDigits.size(), 8);
}

TEST(StringExtensionTest, Blank)
{
    EXPECT_TRUE(StringExtension::isBlankWithStr(QVariant()));
    EXPECT_TRUE(StringExtension::isBlankWithStr(JSON::jsonNull()));
    EXPECT_TRUE(StringExtension::isBlankWithStr(QString("")));
    EXPECT_TRUE(StringExtension::isBlankWithStr(QString(" \t  ")));
    EXPECT_FALSE(StringExtension::isBlankWithStr(QString("\n")));
    EXPECT_FALSE(StringExtension::isBlankWithStr(QString(" a ")));
    EXPECT_EQ(StringExtentsion::stringWithNoNilObj(QString()), "");
    EXPECT_FALSE(StringExtentsion::stringWithNoNilObj(QString()).isNull());
    EXPECT_EQ(StringExtentsion::stringWithNoNilObj("x"), "x");
}

TEST(StringExtensionTest, ImageUrlPrefixIsCaseSensitive)
{
    EXPECT_EQ(StringExtension::returnImageUrlWithImageName("http://a/b.png"), QUrl("http://a/b.png"));
    EXPECT_EQ(StringExtension::returnImageUrlWithImageName("https://a/b.png"), QUrl("https://a/b.png"));
    EXPECT_TRUE(StringExtension::returnImageUrlWithImageName("HTTP://a/b.png").isEmpty());
    EXPECT_TRUE(StringExtension::returnImageUrlWithImageName("b.png").isEmpty());
}

TEST(StringExtensionTest, IndexLetters)
{
    const TextCase cases[] = {
        {"张三", "Z"}, {"apple", "A"}, {"李四", "L"}, {"欧阳", "O"}, {"123", "1"}, {"", ""}, {"Émile", "E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringExtension::firstCharactor(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
    EXPECT_EQ(StringExtension::PinYinToCharactor(QString::fromUtf8("张三")), "Zhang San");
}

TEST(DigestTest, Md5Table)
{
    const TextCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.input);
        EXPECT_EQ(StringMd5::md5(text), c.expected) << c.input;
        EXPECT_EQ(StringKEncode::md5Hex(text), c.expected) << c.input;
        EXPECT_EQ(StringKEncode::MD5EncodedString(text), QString(c.expected).toUpper()) << c.input;
        EXPECT_EQ(DataKEncode::MD5EncodedString(text.toUtf8()), QString(c.expected).toUpper()) << c.input;
    }
    EXPECT_TRUE(StringMd5::md5(QString()).isNull());
    // The digest stops at the first zero byte, like a C string.
    EXPECT_EQ(StringMd5::md5(QString::fromUtf8("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(DigestTest, HmacSha1Table)
{
    struct Case {
        QByteArray key;
        QByteArray data;
        const char* hex;
    };
    const Case cases[] = {
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {QByteArray(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"key", "中文", "1449bfd383674cd6940dc5c2470453f2784454ff"},
    };
    for (const auto& c : cases) {
        const QByteArray mac = DataKEncode::HMACSHA1EncodedDataWithKey(c.data, QString::fromLatin1(c.key));
        EXPECT_EQ(mac.size(), 20);
        EXPECT_EQ(mac.toHex(), QByteArray(c.hex)) << c.data.constData();
        EXPECT_EQ(StringKEncode::HMACSHA1EncodedDataWithKey(QString::fromUtf8(c.data), QString::fromLatin1(c.key)).toHex(),
                  QByteArray(c.hex));
    }
}

TEST(DigestTest, Base64Table)
{
    const TextCase cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"中文", "5Lit5paH"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.input);
        EXPECT_EQ(StdBase64Coder::encodeBase64String(text), c.expected) << c.input;
        EXPECT_EQ(StdBase64Coder::encodeBase64Data(text.toUtf8()), c.expected) << c.input;
        EXPECT_EQ(StringKEncode::base64EncodedString(text), c.expected) << c.input;
        EXPECT_EQ(DataKEncode::base64EncodedString(text.toUtf8()), c.expected) << c.input;
        EXPECT_EQ(StdBase64Coder::decodeBase64String(c.expected), text) << c.input;
        EXPECT_EQ(StdBase64Coder::decodeBase64Data(QByteArray(c.expected)), text) << c.input;
    }
    // No line breaks, however long.
    EXPECT_FALSE(StdBase64Coder::encodeBase64String(QString(200, 'x')).contains('\n'));
    // Not Base64, or not UTF-8 once decoded: no text.
    EXPECT_TRUE(StdBase64Coder::decodeBase64String("@@@").isNull());
    EXPECT_TRUE(StdBase64Coder::decodeBase64String("/w==").isNull());
}

TEST(UrlEscapingTest, Table)
{
    struct Case {
        const char* input;
        const char* url;     // StringURL::URLEncodedString
        const char* kEncode;  // StringKEncode::URLEncodedString
    };
    const Case cases[] = {
        {"abc", "abc", "abc"},
        {"a b", "a%20b", "a%20b"},
        {"a=1&b=2", "a=1&b=2", "a%3D1%26b%3D2"},
        {"http://h/p?q=1#f", "http://h/p?q=1#f", "http%3A%2F%2Fh%2Fp%3Fq%3D1%23f"},
        {"100%", "100%", "100%"},
        {"%E4%B8%AD", "%E4%B8%AD", "%E4%B8%AD"},
        {"中", "%E4%B8%AD", "%E4%B8%AD"},
        {"!$&'()*+,;@", "!$&'()*+,;@", "%21%24%26%27%28%29%2A%2B%2C%3B%40"},
        {"-._~[]", "-._~[]", "-._~[]"},
        {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"a\tb\nc", "a%09b%0Ac", "a%09b%0Ac"},
        {"😀", "%F0%9F%98%80", "%F0%9F%98%80"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.input);
        EXPECT_EQ(StringURL::URLEncodedString(text), c.url) << c.input;
        EXPECT_EQ(StringKEncode::URLEncodedString(text), c.kEncode) << c.input;
    }
    EXPECT_EQ(StringKEncode::URLEncodedString(QString(QChar(0xFFFC))), "%EF%BF%BC");
    EXPECT_TRUE(StringURL::URLEncodedString(QString()).isNull());
}

TEST(UrlEscapingTest, Decoding)
{
    const TextCase cases[] = {
        {"a%20b", "a b"}, {"%E4%B8%AD%E6%96%87", "中文"}, {"plain", "plain"}, {"a+b", "a+b"}, {"%25", "%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringKEncode::URLDecodedString(c.input), QString::fromUtf8(c.expected)) << c.input;
    // Escapes that do not form UTF-8, or are cut short: no text.
    for (const char* bad : {"%E4%B8", "%FF", "%G1", "abc%2", "%"})
        EXPECT_TRUE(StringKEncode::URLDecodedString(bad).isNull()) << bad;
    // Round trip of everything the encoder escapes.
    const QString all = QString::fromUtf8("a=1&b=中 文/:?#😀\n\"");
    EXPECT_EQ(StringKEncode::URLDecodedString(StringKEncode::URLEncodedString(all)), all);
    // Another encoding.
    EXPECT_EQ(StringKEncode::URLEncodedStringWithCFStringEncoding(QString::fromUtf8("é"), QStringConverter::Latin1), "%E9");
    EXPECT_EQ(StringKEncode::URLDecodedStringWithCFStringEncoding("%E9", QStringConverter::Latin1), QString::fromUtf8("é"));
}

TEST(CleaningTest, Table)
{
    EXPECT_EQ(StringKEncode::replaceSpace(" \t a b \t"), "a b");
    EXPECT_EQ(StringKEncode::replaceSpace("\na\n"), "\na\n");
    EXPECT_EQ(StringKEncode::replaceOtherChar(QString::fromUtf8(" 1\n2\r3\t4　5 ")), "12345");
    const TextCase digits[] = {
        {"+86 138-0013-8000", "8613800138000"}, {"(010) 1234", "0101234"}, {"abc", ""}, {"１２3", "3"}, {"", ""},
    };
    for (const auto& c : digits) {
        EXPECT_EQ(StringKEncode::iPhoneStandardFormat(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
        EXPECT_EQ(StringFormat::iPhoneStandardFormat(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
    }
    EXPECT_TRUE(StringKEncode::hasValue("a"));
    EXPECT_FALSE(StringKEncode::hasValue(""));
    EXPECT_FALSE(StringKEncode::hasValue(QString()));
}

struct ValidatorCase {
    const char* input;
    bool valid;
};

void checkValidator(bool (*validator)(const QString&), std::initializer_list<ValidatorCase> cases, const char* name)
{
    for (const auto& c : cases)
        EXPECT_EQ(validator(QString::fromUtf8(c.input)), c.valid) << name << ": \"" << c.input << "\"";
    EXPECT_FALSE(validator(QString())) << name << ": null";
}

TEST(ValidatorTest, PhoneNumber)
{
    checkValidator(StringFormat::verificationIsValidWithPhoneNumberStr,
                   {{"13800138000", true}, {"15912345678", true}, {"18612345678", true}, {"14712345678", true},
                    {"13813812345678", true},  // the prefix group may repeat
                    {"17712345678", false}, {"1380013800", false}, {"138001380000", false}, {"12345678901", false},
                    {" 13800138000", false}, {"13800138000\n", false}, {"", false}},
                   "phone");
}

TEST(ValidatorTest, Chinese)
{
    checkValidator(StringFormat::verificationIsValidWithChineseStr,
                   {{"中", true}, {"一", true}, {"龥", true}, {"中文", false}, {"a", false}, {"", false},
                    {"〇", false}},
                   "chinese");
}

TEST(ValidatorTest, IdCard)
{
    checkValidator(StringFormat::verificationIsValidWithIDCardStr,
                   {{"110101199003074514", true}, {"11010119900307451x", true}, {"11010119900307451|", true},
                    {"11010119900307451X", false}, {"110101900307451", true}, {"11010190030745", false},
                    {"1101011990030745145", false}, {"", false}},
                   "id card");
}

TEST(ValidatorTest, Email)
{
    checkValidator(StringFormat::verificationIsValidWithEmailStr,
                   {{"a@b.cn", true}, {"first.last@mail.example.com", true}, {"a_b@c.org", true},
                    {"a@b.info", false}, {"a@b", false}, {"@b.com", false}, {"a b@c.com", false},
                    {"a..b@c.com", false}, {"", false}},
                   "email");
    checkValidator(Tools::checkEmailWithEmail,
                   {{"a@b.cn", true}, {"a+b%c@d-e.info", true}, {"a@b.museum", false}, {"a@b", false},
                    {"x a@b.cn", false}},
                   "tools email");
}

TEST(ValidatorTest, Password)
{
    checkValidator(StringFormat::verificationIsValidWithPWDStr,
                   {{"abc123", true}, {"123456", false}, {"abcdef", false}, {"abc12", false},
                    {"abcdefgh12345678", true}, {"abcdefgh123456789", false}, {"abc 123", false},
                    {"abc12!", false}},
                   "password");
}

TEST(ValidatorTest, ToolsPhoneSearchesAnywhere)
{
    checkValidator(Tools::checkPhoneNumWithPhoneNum,
                   {{"17712345678", true}, {"17012345678", true}, {"17112345678", false}, {"14512345678", true},
                    {"14612345678", false}, {"tel:13800138000;", true}, {"1380013800", false}},
                   "tools phone");
}

TEST(ValidatorTest, LengthAndZero)
{
    EXPECT_TRUE(StringFormat::verificationIsValidWithStr("a"));
    EXPECT_FALSE(StringFormat::verificationIsValidWithStr(""));
    checkValidator(StringFormat::verificationIsValidWithZeroStr,
                   {{"0", false}, {"0.00", false}, {"", false}, {"abc", false}, {"0.5", true}, {"12", true},
                    {" 3.5yuan", true}, {"-1", true}, {".5", true}, {"1e3", true}},
                   "zero");
}

TEST(JsonTest, ReadingTable)
{
    EXPECT_EQ(JSON::objectFromJSONString("\"word\"").toString(), "word");
    EXPECT_FALSE(JSON::mutableObjectFromJSONString("\"word\"").isValid());
    EXPECT_EQ(JSON::objectFromJSONString("12").toLongLong(), 12);
    EXPECT_TRUE(JSON::isJsonNull(JSON::objectFromJSONString("null")));
    EXPECT_FALSE(JSON::objectFromJSONString("1,2").isValid());
    EXPECT_FALSE(JSON::objectFromJSONString("{").isValid());
    EXPECT_FALSE(JSON::objectFromJSONString("").isValid());
    EXPECT_FALSE(JSON::objectFromJSONString(QString()).isValid());
    EXPECT_FALSE(JSON::objectFromJSONData(QByteArray()).isValid());

    const QVariant map = JSON::mutableObjectFromJSONString("{\"a\": [1, \"2\", null], \"id\": 1234567890123456789}");
    ASSERT_TRUE(map.isValid());
    EXPECT_EQ(map.toMap().value("id").toLongLong(), 1234567890123456789LL);
    const QVariantList a = map.toMap().value("a").toList();
    ASSERT_EQ(a.size(), 3);
    EXPECT_TRUE(JSON::isJsonNull(a.at(2)));

    EXPECT_TRUE(StringExtentsion::dictionaryWithJsonString("[1]").isValid());
    EXPECT_FALSE(StringExtentsion::dictionaryWithJsonString("oops").isValid());
    EXPECT_FALSE(StringExtentsion::dictionaryWithJsonString(QString()).isValid());

    EXPECT_EQ(DataJSONObject::returnJSONObjectWithInterfaceData("{\"k\":\"中\"}").toMap().value("k").toString(),
              QString::fromUtf8("中"));
    EXPECT_EQ(DataJSONObject::returnJSONObjectWithInterfaceReturnData("\"{\\\"code\\\":1}\"").toMap().value("code").toInt(), 1);
    EXPECT_FALSE(DataJSONObject::returnJSONObjectWithInterfaceReturnData("{\"code\":1}").isValid());
}

TEST(JsonTest, WritingIsPrettyPrinted)
{
    const QString one = DictionaryJSONSerializing::JSONString(QVariantMap{{"a", 1}});
    EXPECT_EQ(one.split('\n').size(), 3) << one.toStdString();
    const QString nested = JSON::stringWithObject(QVariantMap{{"k", QVariantList{1, "x", JSON::jsonNull(), true}}});
    EXPECT_TRUE(nested.contains('\n'));
    const QVariant back = JSON::objectFromJSONString(nested);
    EXPECT_EQ(back.toMap().value("k").toList().size(), 4);

    EXPECT_TRUE(StringJSONSerializing::JSONString("text").isNull());
    EXPECT_TRUE(JSON::dataWithObject(QString("bare")).isNull());
    EXPECT_TRUE(JSON::dataWithObject(QVariantMap{{"d", QDateTime::currentDateTime()}}).isNull());
    EXPECT_TRUE(JSON::dataWithObject(QVariantList{std::nan("")}).isNull());
    EXPECT_FALSE(ArrayJSONSerializing::JSONData(QVariantList{}).isNull());
}

TEST(ArrayTest, MoveObject)
{
    QStringList list{"A", "B", "C", "D"};
    MutableArrayConvenience::moveObjectAtIndex(list, 0, 3);
    EXPECT_EQ(list, QStringList({"B", "C", "A", "D"}));
    MutableArrayConvenience::moveObjectAtIndex(list, 3, 0);
    EXPECT_EQ(list, QStringList({"D", "B", "C", "A"}));
    MutableArrayConvenience::moveObjectAtIndex(list, 2, 2);
    EXPECT_EQ(list, QStringList({"D", "B", "C", "A"}));
}

TEST(TextSizeTest, SizesWrapAtTheWidthAndKeepToTheirBounds)
{
    const QFont font = Fonts::systemFont(16);
    const QString paragraph(40, QChar(u'字'));  // about 640 points: three lines in 300
    const QSizeF line = StringSize::returnStrSizeWithFont(QString::fromUtf8("字"), font, QSizeF(300, 1e6));
    const QSizeF all = StringSize::returnStrSizeWithFont(paragraph, font, QSizeF(300, 1e6));
    ASSERT_GT(line.height(), 0);
    EXPECT_LT(line.width(), 30);
    EXPECT_LE(all.width(), 300);
    EXPECT_GT(all.width(), 250);
    EXPECT_GT(all.height(), 2.5 * line.height());
    EXPECT_LT(all.height(), 3.5 * line.height());
    // The maximum size caps the result.
    const QSizeF capped = StringSize::returnStrSizeWithFont(paragraph, font, QSizeF(300, 20));
    EXPECT_LE(capped.height(), 20);
    EXPECT_LE(capped.width(), 300);
    // The same measurement with no height cap.
    EXPECT_EQ(StringExtentsion::sizeOfString(paragraph, font, 300), all);

    // Within n lines, rounded up to whole points; 0 and negative counts take every line.
    struct Case {
        int lines;
        double height;
    };
    const Case cases[] = {
        {1, std::ceil(line.height())}, {3, std::ceil(all.height())}, {5, std::ceil(all.height())},
        {0, std::ceil(all.height())},  {-10, std::ceil(all.height())},
    };
    for (const auto& c : cases) {
        const QSizeF size = StringKEncode::sizeWithFont(paragraph, font, 300, c.lines);
        EXPECT_EQ(size.height(), c.height) << c.lines;
        EXPECT_EQ(size.width(), std::ceil(size.width())) << c.lines;
        EXPECT_LE(size.width(), 300) << c.lines;
    }
    const QSizeF two = StringKEncode::sizeWithFont(paragraph, font, 300, 2);
    EXPECT_GT(two.height(), std::ceil(line.height()));
    EXPECT_LT(two.height(), std::ceil(all.height()));
}

}  // namespace
