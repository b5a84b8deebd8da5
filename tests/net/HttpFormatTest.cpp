// How the HTTP layer writes requests and reads replies, without a server.
#include "QtPrinters.h"

#include "net/TOBusinessManager.h"
#include "net/TONetRequest.h"
#include "platform/foundation/Config.h"
#include "platform/net/HttpClient.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

// QVariantMap iterates in key order, so the pairs come out from a to h and the whole query can be
// compared as one string. The same escaping serves form bodies elsewhere, so a change here touches
// more than addresses.
TEST(HttpFormat, QueryStringEscapesSeparatorsAndNestsMapsAndLists)
{
    const QVariantMap params{
        {QStringLiteral("a"), QStringLiteral("x y&z=1+2")},
        {QStringLiteral("b"), 12},
        {QStringLiteral("c"), QVariantMap{{QStringLiteral("d"), QStringLiteral("e")}}},
        {QStringLiteral("f"), QVariantList{1, QStringLiteral("two")}},
        {QStringLiteral("g"), QStringLiteral("中文/?")},
        {QStringLiteral("h"), true},
    };
    // Worked through: the separators inside the first value become %26, %3D and %2B, so they
    // cannot be taken for real ones. A nested map puts its key in brackets, c[d]=e with the
    // brackets escaped, a list repeats f[] once per item, and true is written as 1. The slash and
    // question mark stay as they are, being legal inside a query.
    EXPECT_EQ(HttpClient::queryString(params),
              QByteArray("a=x%20y%26z%3D1%2B2&b=12&c%5Bd%5D=e&f%5B%5D=1&f%5B%5D=two&g=%E4%B8%AD%E6%96%87/?&h=1"));
    // No parameters give empty bytes, with no stray separator.
    EXPECT_EQ(HttpClient::queryString({}), QByteArray());
}

TEST(HttpFormat, JsonReaderAcceptsFragmentsAndRejectsGarbage)
{
    struct Case {
        QByteArray json;
        QVariant expected;
        bool valid;
    };
    // Bare values such as 1 or "word" count as JSON here. The text 1,2 must fail although putting
    // brackets around it would make a valid array, so a reader that wraps fragments has to check
    // that it got a single element.
    const Case cases[] = {
        {"{\"code\":1}", QVariantMap{{QStringLiteral("code"), 1}}, true},
        {"[1,2]", QVariantList{1, 2}, true},
        {"  1 ", 1, true},
        {"\"word\"", QStringLiteral("word"), true},
        {"true", true, true},
        {"1,2", {}, false},
        {"<html>", {}, false},
        {"{\"a\":", {}, false},
        {"1],[2", {}, false},
    };
    for (const Case& c : cases) {
        QString error;
        const QVariant value = HttpClient::parseJson(c.json, &error);
        // A valid QVariant is the sign of success, and the error text is looked at only for
        // rejected input.
        EXPECT_EQ(value.isValid(), c.valid) << c.json.constData();
        if (c.valid) {
            // Three conversions are compared because one alone is blind to some shapes: toString()
            // of a map or a list is empty, and toMap() of a number is empty too.
            EXPECT_EQ(value.toString(), c.expected.toString()) << c.json.constData();
            EXPECT_EQ(value.toMap(), c.expected.toMap()) << c.json.constData();
            EXPECT_EQ(value.toList(), c.expected.toList()) << c.json.constData();
        } else {
            EXPECT_FALSE(error.isEmpty()) << c.json.constData();
        }
    }
    // JSON null parses to a valid variant holding nullptr, which keeps it apart from the invalid
    // variant that means failure. The error argument may be left out.
    EXPECT_EQ(HttpClient::parseJson("null").typeId(), QMetaType::Nullptr);
}

TEST(HttpFormat, MultipartPartsKeepTheirOrderAndQuoteNames)
{
    MultipartFormData form;
    form.appendPartWithFormData("png", QStringLiteral("fileExt"));
    // File contents that the boundary's hexadecimal digits cannot spell.
    form.appendPartWithFileData("XXX", QStringLiteral("fileUpload"), QStringLiteral("headImage.jpg"),
                                QStringLiteral("image/jpeg"));
    form.appendPartWithFileData("YYY", QStringLiteral("fileUpload"), QStringLiteral("a\"b\r\n.jpg"),
                                QStringLiteral("image/jpeg\r\nX: 1"));
    const QByteArray body = form.body();
    // Two parts share the field name fileUpload and both count: a repeated name adds a part and
    // replaces nothing.
    EXPECT_EQ(form.partCount(), 3);
    // The header and the body must name the same boundary, or a receiver cannot find where the
    // parts begin and end.
    EXPECT_TRUE(form.contentType().startsWith("multipart/form-data; boundary=" + form.boundary()));
    EXPECT_LT(body.indexOf("name=\"fileExt\"\r\n\r\npng\r\n"), body.indexOf("XXX"));
    EXPECT_LT(body.indexOf("XXX"), body.indexOf("YYY"));
    // A name cannot break out of its quotes or add a header line.
    EXPECT_TRUE(body.contains("filename=\"a%22b%0D%0A.jpg\""));
    // Line breaks in a MIME type are dropped, while those in a file name are escaped. The rest of
    // the text stays on the same header line, as image/jpegX: 1.
    EXPECT_TRUE(body.contains("Content-Type: image/jpegX: 1\r\n"));
    EXPECT_TRUE(body.endsWith("--" + form.boundary() + "--\r\n"));
}

TEST(HttpFormat, AddressChoiceFollowsThePath)
{
    Config::setOverride(QStringLiteral("server/apiBase"), QStringLiteral("http://api.test:1"));
    Config::setOverride(QStringLiteral("server/contextPath"), QStringLiteral("/tvdMobile"));
    Config::setOverride(QStringLiteral("server/versionBase"), QStringLiteral("http://version.test:8080"));
    Config::setOverride(QStringLiteral("server/partnerPayBase"), QStringLiteral("http://partner.test"));
    // An ordinary path is joined as apiBase + contextPath + path. The next check shows the price
    // of plain joining: a path without its leading slash runs into the context path.
    EXPECT_EQ(TOBusinessManager::addressForPath(QStringLiteral("/chat/doLogin")).toString(),
              QStringLiteral("http://api.test:1/tvdMobile/chat/doLogin"));
    // No separator is added.
    EXPECT_EQ(TOBusinessManager::addressForPath(QStringLiteral("chat/doLogin")).toString(),
              QStringLiteral("http://api.test:1/tvdMobilechat/doLogin"));
    // Version and partner payment paths go to their own hosts, and the context path is left out
    // for them.
    EXPECT_EQ(TOBusinessManager::addressForPath(QStringLiteral("/api/v1/app_version/update")).toString(),
              QStringLiteral("http://version.test:8080/api/v1/app_version/update"));
    EXPECT_EQ(TOBusinessManager::addressForPath(QStringLiteral("/Outapi/ApplePay/addCoin.html")).toString(),
              QStringLiteral("http://partner.test/Outapi/ApplePay/addCoin.html"));
}

TEST(HttpFormat, ClientsAcceptTheirContentTypes)
{
    EXPECT_EQ(TOBusinessManager::jsonClient().acceptableContentTypes(),
              (QSet<QString>{"text/plain", "text/json", "application/json", "text/html"}));
    EXPECT_EQ(TOBusinessManager::jsonClient().responseFormat(), HttpClient::ResponseFormat::Json);
    const HttpClient secondary = TONetRequest::client();
    EXPECT_EQ(secondary.acceptableContentTypes(),
              (QSet<QString>{"application/json", "text/json", "text/javascript", "text/html", "text/plain"}));
    // The secondary client hands over the reply bytes unparsed, so its callers do their own
    // reading, and it waits half as long as the main one: 30 s against 60 s.
    EXPECT_EQ(secondary.responseFormat(), HttpClient::ResponseFormat::Raw);
    EXPECT_EQ(secondary.timeoutMs(), 30000);
    EXPECT_EQ(TOBusinessManager::jsonClient().timeoutMs(), 60000);
}

TEST(HttpFormat, ReplyCodeReadsTextAndNumbersAlike)
{
    const auto code = [](const QVariant& v) { return TOBusinessManager::replyCode(QVariantMap{{QStringLiteral("code"), v}}); };
    EXPECT_EQ(code(1), 1);
    EXPECT_EQ(code(QStringLiteral("1")), 1);
    EXPECT_EQ(code(1.0), 1);
    EXPECT_EQ(code(QStringLiteral("5")), 5);
    // A null code, text that is no number, a missing key and a reply that is no map all read as 0,
    // so 0 cannot tell these cases apart.
    EXPECT_EQ(code(QVariant()), 0);
    EXPECT_EQ(code(QStringLiteral("abc")), 0);
    EXPECT_EQ(TOBusinessManager::replyCode(QVariantMap{}), 0);
    EXPECT_EQ(TOBusinessManager::replyCode(QStringLiteral("not a map")), 0);
}

TEST(HttpFormat, TranslationAddressIsSignedBeforeEscapingAndEscapesTheText)
{
    Config::setOverride(QStringLiteral("translation/baiduBase"), QStringLiteral("http://translate.test"));
    Config::setOverride(QStringLiteral("translation/baiduAppId"), QStringLiteral("20170000000000001"));
    Config::setOverride(QStringLiteral("translation/baiduSalt"), QStringLiteral("123456789"));
    Config::setOverride(QStringLiteral("translation/baiduSecretKey"), QStringLiteral("key"));
    // The text holds an ampersand, an equals sign and a space. Left unescaped, it would end q
    // early and add a second "to" parameter.
    const QUrl url = TOBusinessManager::translationAddress(QStringLiteral("a&to=jp b"), QStringLiteral("en"));
    const QByteArray encoded = url.toEncoded();
    EXPECT_TRUE(encoded.startsWith("http://translate.test/api/trans/vip/translate?q=a%26to%3Djp%20b&from=auto&to=en"
                                   "&appid=20170000000000001&salt=123456789&sign="))
        << encoded.constData();
    // md5("20170000000000001" + "a&to=jp b" + "123456789" + "key")
    const QByteArray sign = QCryptographicHash::hash("20170000000000001a&to=jp b123456789key",
                                                     QCryptographicHash::Md5).toHex();
    EXPECT_TRUE(encoded.endsWith("&sign=" + sign));
}
