#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>

#include <functional>
#include <tuple>

class Button;
class ProgressHUD;
class QObject;
class SmsCountdownLabel;
class TextField;
class ViewController;
class QWidget;

// Looks and small helpers shared by the password-reset, binding and change-phone screens.
namespace LoginScreenKit {

inline const QColor kEnabledBlue(0, 175, 240);
inline const QColor kDisabledBlue(155, 223, 248);
inline const QColor kFieldBackground(243, 246, 247);
inline const QColor kFieldText(193, 193, 193);
inline const QColor kPlaceholder(0xC1, 0xC1, 0xC1);
constexpr double kFormRadius = 23;
constexpr double kRowHeight = 46;

// A rounded entry field of the forms: grey background and text, #C1C1C1 14-point
// placeholder, clear button while editing, the Done return key.
void styleEntryField(TextField* field, const QString& placeholder);
// A rounded custom button with a white title in the given font.
void styleFormButton(Button* button, const QString& title, const QFont& font, bool enabled);
// Enables the button and gives it the enabled blue or the disabled light blue.
void setFormButtonEnabled(Button* button, bool enabled);

// The buttons of a code field of the binding and confirming forms, on view: "获取验证码"
// ("getValidataNumBtn", 14-point, enabled) 15 points right of codeField up to 28 points from
// the view's right edge, with its countdown over it (Heiti SC 14 on the disabled blue), and
// "下一步" ("nextBtn", Heiti SC 14, off) 15 points under the row, 28 points in from either side.
// Their taps run getCode and next while owner lives. In that order: the button, the countdown,
// the "下一步" button.
std::tuple<Button*, SmsCountdownLabel*, Button*> addCodeButtons(QWidget* view, const QWidget* codeField, QObject* owner,
                                                                std::function<void()> getCode, std::function<void()> next);

// The text a screen shows for a refused or failed request, as it came: the server's "data" when
// it is a text (also an empty one), the "error" of a failure record, a number as its digits;
// anything else (no data, an object, a list) gives the empty text.
[[nodiscard]] QString messageFromData(const QVariant& data);

// The progress HUD over the key window (dimmed, taking every touch) with a status text.
ProgressHUD* showStatusHud(const QString& status);
// Closes every HUD of the key window, then shows text with a mark for a short while.
void finishHud(bool success, const QString& text);


// Asks the server to text a code to mobile. The reply runs on owner even when it has left its
// stack meanwhile (the request holds it): sent() when the code went out, otherwise refused()
// with messageFromData of the reply, or that text as a toast when refused is empty.
void requestSmsCode(ViewController* owner, const QString& mobile, std::function<void()> sent,
                    std::function<void(const QString&)> refused = {});

}  // namespace LoginScreenKit
