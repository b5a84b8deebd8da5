#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Reading loosely typed values from server replies, maps and defaults the way the app
// expects: a number and its text are the same value; a missing value is empty, or
// "(null)" where it is formatted into a text.
namespace Values {

// The value as text: numbers without trailing zeros, bools as "1"/"0", a missing or
// null value as "". Maps and lists give "".
[[nodiscard]] QString string(const QVariant& value);
// As string(), but a missing or null value gives "(null)", as format "%@" does.
[[nodiscard]] QString describe(const QVariant& value);
// Leading integer of the text form: " 12abc" is 12, "abc" is 0, 1.9 is 1.
[[nodiscard]] qint64 integer(const QVariant& value);
[[nodiscard]] qint64 integerValue(const QString& text);
[[nodiscard]] double doubleValue(const QVariant& value);
// A number or its text (blanks around it allowed), when finite; nothing for any other value.
[[nodiscard]] std::optional<double> number(const QVariant& value);
// True for 1 and "1" (a reply's success code).
[[nodiscard]] bool isCode(const QVariant& value, qint64 code);

[[nodiscard]] bool isMap(const QVariant& value);
[[nodiscard]] bool isList(const QVariant& value);
[[nodiscard]] bool isMissing(const QVariant& value);

// JSON text to a value; on failure an invalid QVariant and the reason in error.
[[nodiscard]] QVariant fromJson(const QByteArray& json, QString* error = nullptr);
[[nodiscard]] QVariantMap mapFromJson(const QByteArray& json, QString* error = nullptr);
// A value to JSON text, compact or pretty-printed (four-space indentation).
[[nodiscard]] QByteArray toJson(const QVariant& value, bool pretty = false);

}  // namespace Values
