#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// JSON text and data to values and back. Values are maps, lists, texts, numbers, bools
// and JSON null (a valid QVariant holding nullptr). A parse error gives an invalid QVariant.
// Written JSON is pretty-printed: one member per line, indented.
class JSON final {
public:
    // A bare text, number or null at the top level is accepted.
    [[nodiscard]] static QVariant objectFromJSONData(const QByteArray& data);
    // Only a map or list at the top level is accepted.
    [[nodiscard]] static QVariant mutableObjectFromJSONData(const QByteArray& data);
    [[nodiscard]] static QVariant objectFromJSONString(const QString& text);
    [[nodiscard]] static QVariant mutableObjectFromJSONString(const QString& text);
    // Pretty-printed UTF-8 JSON of a map or list; a null QByteArray when the value is not
    // a valid top-level JSON value (or holds something JSON cannot carry).
    [[nodiscard]] static QByteArray dataWithObject(const QVariant& object);
    // The text of dataWithObject; a null text when that is null.
    [[nodiscard]] static QString stringWithObject(const QVariant& object);

    [[nodiscard]] static QVariant jsonNull();
    [[nodiscard]] static bool isJsonNull(const QVariant& value);
};

namespace StringJSONDeserializing {
[[nodiscard]] inline QVariant objectFromJSONString(const QString& text) { return JSON::objectFromJSONString(text); }
[[nodiscard]] inline QVariant mutableObjectFromJSONString(const QString& text)
{
    return JSON::mutableObjectFromJSONString(text);
}
}  // namespace StringJSONDeserializing

namespace DataJSONDeserializing {
[[nodiscard]] inline QVariant objectFromJSONData(const QByteArray& data) { return JSON::objectFromJSONData(data); }
[[nodiscard]] inline QVariant mutableObjectFromJSONData(const QByteArray& data)
{
    return JSON::mutableObjectFromJSONData(data);
}
}  // namespace DataJSONDeserializing

namespace DictionaryJSONSerializing {
[[nodiscard]] inline QString JSONString(const QVariantMap& map) { return JSON::stringWithObject(map); }
[[nodiscard]] inline QByteArray JSONData(const QVariantMap& map) { return JSON::dataWithObject(map); }
}  // namespace DictionaryJSONSerializing

namespace ArrayJSONSerializing {
[[nodiscard]] inline QString JSONString(const QVariantList& list) { return JSON::stringWithObject(list); }
[[nodiscard]] inline QByteArray JSONData(const QVariantList& list) { return JSON::dataWithObject(list); }
}  // namespace ArrayJSONSerializing

// A bare text is not a valid top-level value for the writer: always null.
namespace StringJSONSerializing {
[[nodiscard]] inline QString JSONString(const QString&) { return {}; }
[[nodiscard]] inline QByteArray JSONData(const QString&) { return {}; }
}  // namespace StringJSONSerializing
