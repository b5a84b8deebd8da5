#pragma once

#include <QString>

#include <functional>

class BaseViewController;
class Button;
class TextField;
class QWidget;

// What the wallet's two SMS-code forms (the real-name check and the password reset) share: the
// grey page with its five-row white panel, the country, phone and code rows, the get-code
// button's look, the "完成" button, and the country picker and phone-code edits behind them.
// Each screen keeps its own fields in rows 3 and 4, its actions and its checks.
namespace SmsCodeForm {

inline constexpr double kRowHeight = 50;

struct Form {
    QWidget* panel = nullptr;
    Button* chooseCountryBtn = nullptr;
    TextField* phoneCodeTF = nullptr;
    TextField* phoneTF = nullptr;
    TextField* codeTF = nullptr;
    Button* completBtn = nullptr;
};

// "  国家/地区   <country>" (two blanks, then three), as a pick or a known phone code shows it.
[[nodiscard]] QString countryTitle(const QString& country);

// The form on root: the country button titled countryButtonTitle, the "+86" phone-code field
// (phone pad), the phone field (number pad), the code field (number pad) beside the get-code
// button that makeGetCodeBtn creates in the panel, and "完成" under the panel. The fields and
// buttons carry their object names; their events are the screen's to connect.
[[nodiscard]] Form build(QWidget* root, const QString& countryButtonTitle,
                         const std::function<Button*(QWidget* panel)>& makeGetCodeBtn);

// Pushes the country picker over screen; a pick shows the country on countryBtn (countryTitle),
// puts "+code" in phoneCodeTF and writes the user default "countryCode" through at once.
void pickCountry(BaseViewController* screen, Button* countryBtn, TextField* phoneCodeTF);

// An edit of the phone-code field: emptied it becomes "+"; 8 or more characters are cut to the
// first 4; a code the country list knows shows its country on countryBtn.
void phoneCodeChanged(TextField* phoneCodeTF, Button* countryBtn);

}  // namespace SmsCodeForm
