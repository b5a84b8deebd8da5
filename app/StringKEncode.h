#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringConverter>

// Encodings, digests and small text clean-ups. A null text gives a null result.
namespace StringKEncode {

// A new UUID in the form of StringExtension::createUUID.
[[nodiscard]] QString GUIDString();

// MD5 of the UTF-8 bytes: lower-case (md5Hex) or upper-case (MD5EncodedString) hex digits.
[[nodiscard]] QString md5Hex(const QString& text);
[[nodiscard]] QString MD5EncodedString(const QString& text);
// HMAC-SHA1 of the UTF-8 bytes with the key's UTF-8 bytes: 20 raw bytes.
[[nodiscard]] QByteArray HMACSHA1EncodedDataWithKey(const QString& text, const QString& key);
[[nodiscard]] QString base64EncodedString(const QString& text);

// Percent-escaping in the encoding of every character not legal in a URL and also of
// U+FFFC = , ! $ & ' ( ) * + ; @ ? line feed " < > # tab space : /
[[nodiscard]] QString URLEncodedStringWithCFStringEncoding(const QString& text, QStringConverter::Encoding encoding);
[[nodiscard]] QString URLEncodedString(const QString& text);
// Every percent escape replaced by its character in the encoding; a null text when the
// escapes are malformed or do not form valid text in it.
[[nodiscard]] QString URLDecodedStringWithCFStringEncoding(const QString& text, QStringConverter::Encoding encoding);
[[nodiscard]] QString URLDecodedString(const QString& text);

[[nodiscard]] bool hasValue(const QString& text);
// Spaces and tabs trimmed from both ends.
[[nodiscard]] QString replaceSpace(const QString& text);
// Line feeds, carriage returns, tabs, spaces and ideographic spaces removed anywhere.
[[nodiscard]] QString replaceOtherChar(const QString& text);
// Only the ASCII digits, in order.
[[nodiscard]] QString iPhoneStandardFormat(const QString& text);

// The size of the text in the font within maxWidth and numberOfLines lines (0 acts as
// -10; a negative n grows by |n| lines until the text fits), rounded up to whole points.
[[nodiscard]] QSizeF sizeWithFont(const QString& text, const QFont& font, double maxWidth, int numberOfLines);

// The date read as "yyyy/MM/dd" in the device's time zone; invalid when it does not fit.
[[nodiscard]] QDateTime convertDateFromString(const QString& text);

}  // namespace StringKEncode
