#pragma once

#include <QString>

namespace StringMd5 {

// MD5 of the text's UTF-8 bytes (up to the first zero byte) as 32 lower-case hex digits;
// a null text gives a null text.
[[nodiscard]] QString md5(const QString& text);

}  // namespace StringMd5
