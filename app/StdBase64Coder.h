#pragma once

#include <QByteArray>
#include <QString>

// Standard Base64 (RFC 4648 section 4, "=" padding, no line breaks) over UTF-8 text.
class StdBase64Coder final {
public:
    [[nodiscard]] static QString encodeBase64String(const QString& text);
    // The decoded bytes read as UTF-8; a null text when the input is not Base64 or the
    // bytes are not UTF-8.
    [[nodiscard]] static QString decodeBase64String(const QString& base64);
    [[nodiscard]] static QString encodeBase64Data(const QByteArray& data);
    [[nodiscard]] static QString decodeBase64Data(const QByteArray& base64);
};
