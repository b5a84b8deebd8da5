#pragma once

#include <QString>

class Tools final {
public:
    // Whole-text match of an e-mail address pattern.
    [[nodiscard]] static bool checkEmailWithEmail(const QString& text);
    // A mobile number (13x, 14[57], 15x, 17[07], 18x and eight digits) anywhere in the text.
    [[nodiscard]] static bool checkPhoneNumWithPhoneNum(const QString& text);

    static constexpr const char16_t* kEmailPattern = u"[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}";
    static constexpr const char16_t* kPhonePattern = u"(13[0-9]|15[0-9]|18[0-9]|14[57]|17[07])[0-9]{8}";
};
