/*
 * Checks the JSON text that carries a location: coordinates are written as strings with six
 * decimals and read back as numbers. The first test covers writing, the optional origin and adding
 * a url to a finished text. The second feeds a table of well-formed and broken texts to the
 * reader, which returns fields for each and leaves the verdict on the place to a separate validity
 * check.
 */
#include "places/LocationContent.h"

#include "app/JSON.h"

#include <gtest/gtest.h>

#include <QVariantMap>

TEST(LocationContent, WritesTextsWithSixDecimalsAndReadsThemBack)
{
    // The first pair is the place and goes to lat and lut; the second is the origin and goes to
    // oriLat and oriLut.
    const QString text = LocationContent::write(QStringLiteral("悉尼歌剧院"), {-33.8688, 151.2093}, {31.2304, 121.4737});
    const QVariantMap object = JSON::objectFromJSONString(text).toMap();
    EXPECT_EQ(object.value(QStringLiteral("addr")).toString(), QStringLiteral("悉尼歌剧院"));
    EXPECT_EQ(object.value(QStringLiteral("lat")).toString(), QStringLiteral("-33.868800"));
    EXPECT_EQ(object.value(QStringLiteral("lut")).toString(), QStringLiteral("151.209300"));
    EXPECT_EQ(object.value(QStringLiteral("oriLat")).toString(), QStringLiteral("31.230400"));
    EXPECT_EQ(object.value(QStringLiteral("oriLut")).toString(), QStringLiteral("121.473700"));
    EXPECT_FALSE(object.contains(QStringLiteral("url")));
    // With the last argument false the origin's keys are left out altogether, not written as
    // zeros.
    const QString older = LocationContent::write(QStringLiteral("x"), {1, 2}, {}, false);
    EXPECT_EQ(JSON::objectFromJSONString(older).toMap().keys(),
              (QStringList{QStringLiteral("addr"), QStringLiteral("lat"), QStringLiteral("lut")}));
    const QString withUrl = LocationContent::withUrl(text, QStringLiteral("http://127.0.0.1/a.jpg"));
    EXPECT_EQ(LocationContent::read(withUrl).url, QStringLiteral("http://127.0.0.1/a.jpg"));
    // A url can be added to a JSON object only; an array gives an empty text.
    EXPECT_TRUE(LocationContent::withUrl(QStringLiteral("[1]"), QStringLiteral("u")).isEmpty());
}

TEST(LocationContent, ReadsPeerInputDefensively)
{
    struct Case {
        const char* content;
        bool placeValid;
        double lat;
        double lut;
        bool hasOrigin;
        const char* addr;
    };
    // An origin is dropped, with the place kept, when it is 0,0, out of range (latitude 95) or not
    // a number. Place coordinates may be strings or JSON numbers, and an addr that is not a string
    // reads as empty. An object without coordinates counts as a valid place at 0,0, while an array
    // or broken text does not.
    const Case cases[] = {
        {R"({"addr":"外滩","lat":"31.240000","lut":"121.490000","oriLat":"31.23","oriLut":"121.47"})", true, 31.24, 121.49, true, "外滩"},
        {R"({"addr":"a","lat":"31.24","lut":"121.49"})", true, 31.24, 121.49, false, "a"},
        {R"({"addr":"a","lat":"31.24","lut":"121.49","oriLat":"0.000000","oriLut":"0.000000"})", true, 31.24, 121.49, false, "a"},
        {R"({"addr":"a","lat":"31.24","lut":"121.49","oriLat":"95","oriLut":"10"})", true, 31.24, 121.49, false, "a"},
        {R"({"addr":"a","lat":"31.24","lut":"121.49","oriLat":"x","oriLut":"10"})", true, 31.24, 121.49, false, "a"},
        {R"({"lat":31.5,"lut":-120.25})", true, 31.5, -120.25, false, ""},
        {R"({"addr":5,"lat":"91","lut":"0"})", false, 91, 0, false, ""},
        {R"({"lat":"10","lut":"-180.5"})", false, 10, -180.5, false, ""},
        {R"({"lat":"nan","lut":"1"})", true, 0, 1, false, ""},
        {R"({})", true, 0, 0, false, ""},
        {R"([1,2])", false, 0, 0, false, ""},
        {"not json", false, 0, 0, false, ""},
        {"", false, 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const LocationContent::Fields fields = LocationContent::read(QString::fromUtf8(c.content));
        EXPECT_EQ(fields.placeIsValid(), c.placeValid);
        // Out-of-range values are still returned as read: latitude 91 comes back as 91 and only
        // the validity check refuses it.
        EXPECT_DOUBLE_EQ(fields.lat, c.lat);
        EXPECT_DOUBLE_EQ(fields.lut, c.lut);
        EXPECT_EQ(fields.origin.has_value(), c.hasOrigin);
        EXPECT_EQ(fields.addr, QString::fromUtf8(c.addr));
    }
}
