/*
 * Turns a location message's JSON text into Fields and back. write builds the text from
 * coordinates, withUrl parses it and serializes it again with one member changed, and read parses
 * it once and copies the members out. Both parsing paths first check that the top level is an
 * object, and give an empty result when it is not. read does not refuse a place out of range:
 * callers ask placeIsValid for that, while origin is filled in only after its own checks.
 */
#include "places/LocationContent.h"

#include "app/JSON.h"
#include "platform/foundation/Values.h"

#include <QVariantMap>

namespace LocationContent {

namespace {

// A member as a number: a text or a number; missing, empty or unreadable gives nothing.
std::optional<double> memberNumber(const QVariantMap& object, const char* key)
{
    return Values::number(object.value(QLatin1String(key)));
}

QString memberText(const QVariantMap& object, const char* key)
{
    // No conversion: a number under "addr" reads as empty text, whereas memberNumber takes a
    // number or a text for a coordinate.
    const QVariant value = object.value(QLatin1String(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

}  // namespace

QString number(double value)
{
    // "%f" keeps six decimals, so 31.2304167 becomes "31.230417".
    return QString::asprintf("%f", value);
}

QString write(const QString& addr, const MapCoordinate& place, const MapCoordinate& origin, bool withOrigin)
{
    QVariantMap content{{QStringLiteral("addr"), addr},
                        {QStringLiteral("lat"), number(place.latitude)},
                        {QStringLiteral("lut"), number(place.longitude)}};
    if (withOrigin) {
        content.insert(QStringLiteral("oriLat"), number(origin.latitude));
        content.insert(QStringLiteral("oriLut"), number(origin.longitude));
    }
    return DictionaryJSONSerializing::JSONString(content);
}

QString withUrl(const QString& content, const QString& url)
{
    const QVariant parsed = JSON::objectFromJSONString(content);
    if (parsed.typeId() != QMetaType::QVariantMap)
        return {};
    // Works on the whole parsed map, so members this code does not know are carried along with the
    // known ones.
    QVariantMap object = parsed.toMap();
    object.insert(QStringLiteral("url"), url);
    return DictionaryJSONSerializing::JSONString(object);
}

bool Fields::placeIsValid() const
{
    // isObject has to be tested too: for unreadable text lat and lut keep their default 0, and 0,0
    // is within range.
    return isObject && MapCoordinate{lat, lut}.isValid();
}

Fields read(const QString& content)
{
    Fields fields;
    const QVariant parsed = JSON::objectFromJSONString(content);
    if (parsed.typeId() != QMetaType::QVariantMap)
        return fields;
    const QVariantMap object = parsed.toMap();
    fields.isObject = true;
    fields.addr = memberText(object, "addr");
    fields.url = memberText(object, "url");
    fields.lat = memberNumber(object, "lat").value_or(0);
    fields.lut = memberNumber(object, "lut").value_or(0);
    // Kept as optionals because value_or(0) loses the difference between a missing member and a
    // real 0. With "oriLat" "31.2" and no "oriLut", fields.oriLut becomes 0 and {31.2, 0} is in
    // range, yet origin must stay unset.
    const std::optional<double> oriLat = memberNumber(object, "oriLat");
    const std::optional<double> oriLut = memberNumber(object, "oriLut");
    fields.oriLat = oriLat.value_or(0);
    fields.oriLut = oriLut.value_or(0);
    const MapCoordinate origin{fields.oriLat, fields.oriLut};
    // Two zeros are what write puts down for a default origin, so that pair means no position. One
    // zero alone is accepted: {0, 100} is a usable origin.
    if (oriLat && oriLut && origin.isValid() && !(origin.latitude == 0 && origin.longitude == 0))
        fields.origin = origin;
    return fields;
}

}  // namespace LocationContent
