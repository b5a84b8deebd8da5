#pragma once

#include <QString>

// Checks of the form fields. The mobile and password checks tell the user what is wrong
// in a one-button alert; a null text counts as empty.
class RCDTextFieldValidate final {
public:
    RCDTextFieldValidate() = delete;

    // An eleven-character mainland mobile number (13x, 15x but not 154, 18x).
    static bool validateMobile(const QString& mobile);
    // No alert.
    static bool validateEmail(const QString& email);
    // Not empty and without a space; the length is the caller's business.
    static bool validatePassword(const QString& password);
};
