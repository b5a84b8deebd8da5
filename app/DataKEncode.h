#pragma once

#include <QByteArray>
#include <QString>

// Digests and Base64 of raw bytes.
namespace DataKEncode {

// MD5 as 32 upper-case hex digits.
[[nodiscard]] QString MD5EncodedString(const QByteArray& data);
// HMAC-SHA1 with the key's UTF-8 bytes as key: 20 raw bytes.
[[nodiscard]] QByteArray HMACSHA1EncodedDataWithKey(const QByteArray& data, const QString& key);
// Standard Base64 with "=" padding and no line breaks.
[[nodiscard]] QString base64EncodedString(const QByteArray& data);

}  // namespace DataKEncode
