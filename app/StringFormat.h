#pragma once

#include <QString>

// Input validation. The patterns must match the whole text; a null text never matches.
namespace StringFormat {

// Only the ASCII digits of the text, in order.
[[nodiscard]] QString iPhoneStandardFormat(const QString& text);

[[nodiscard]] bool verificationIsValidWithPhoneNumberStr(const QString& text);
// Exactly one character from U+4E00 to U+9FA5.
[[nodiscard]] bool verificationIsValidWithChineseStr(const QString& text);
[[nodiscard]] bool verificationIsValidWithIDCardStr(const QString& text);
[[nodiscard]] bool verificationIsValidWithEmailStr(const QString& text);
// 6 to 16 letters and digits, not all digits, not all letters.
[[nodiscard]] bool verificationIsValidWithPWDStr(const QString& text);
// Length above 0.
[[nodiscard]] bool verificationIsValidWithStr(const QString& text);
// The text read as a floating-point number is not 0.
[[nodiscard]] bool verificationIsValidWithZeroStr(const QString& text);

// The patterns, exactly as the validators use them.
inline constexpr const char16_t* kPhoneNumberPattern =
    u"^(((13[0-9]{1})|(15[0-9]{1})|(18[0-9]{1})|(14[0-9]{1}))+\\d{8})$";
inline constexpr const char16_t* kChinesePattern = u"[\u4e00-\u9fa5]";
inline constexpr const char16_t* kIDCardPattern = u"\\d{17}[\\d|x]|\\d{15}";
inline constexpr const char16_t* kEmailPattern =
    u"^([a-zA-Z0-9]+[_|\\_|\\.]?)*[a-zA-Z0-9]+@([a-zA-Z0-9]+[_|\\_|\\.]?)*[a-zA-Z0-9]+\\.[a-zA-Z]{2,3}$";
inline constexpr const char16_t* kPasswordPattern = u"^(?![0-9]+$)(?![a-zA-Z]+$)[0-9A-Za-z]{6,16}$";

}  // namespace StringFormat
