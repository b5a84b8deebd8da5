#pragma once

#include <QString>

class QWidget;

// Keys that the simulated keyboard types into the first responder.
class KeyInput {
public:
    enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, EmailAddress,
                              DecimalPad };
    enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

    virtual ~KeyInput() = default;
    // Typed text; the return key types "\n".
    virtual void insertText(const QString& text) = 0;
    virtual void deleteBackward() = 0;
    [[nodiscard]] virtual bool hasText() const = 0;
    [[nodiscard]] virtual KeyboardType keyboardType() const { return KeyboardType::Default; }
    [[nodiscard]] virtual ReturnKeyType returnKeyType() const { return ReturnKeyType::Default; }
    // The return key is disabled while there is no text.
    [[nodiscard]] virtual bool enablesReturnKeyAutomatically() const { return false; }
};

// A widget that can become first responder mixes this in.
class FirstResponder {
public:
    virtual ~FirstResponder() = default;
    [[nodiscard]] virtual bool canBecomeFirstResponder() const { return false; }
    [[nodiscard]] virtual bool canResignFirstResponder() const { return true; }
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
    // Non-null for text inputs: the keyboard shows while this is first responder.
    [[nodiscard]] virtual KeyInput* keyInput() { return nullptr; }
    // Shown in the keyboard's place while this is first responder (null: the keys).
    [[nodiscard]] virtual QWidget* inputView() const { return nullptr; }
};

// The one first responder of the app. A text input that becomes first responder brings
// up the simulated keyboard (when it is on the screen); resigning takes it away. Qt's
// keyboard focus follows, so desktop typing goes into the first responder, and a widget
// that is no responder (a button) never keeps the focus from it.
namespace Responder {

[[nodiscard]] QWidget* current();
// widget must mix in FirstResponder; false when it cannot become first responder now.
bool become(QWidget* widget);
// True when widget is no longer first responder.
bool resign(QWidget* widget);
// Resigns the first responder when it is root or inside it; force ignores a refusal.
bool endEditing(QWidget* root, bool force = true);
// The keyboard follows a changed input view or keyboard kind of the first responder.
void reloadInputViews(QWidget* widget);

// Keeps Qt's focus in step (the screen calls it once).
void install();

}  // namespace Responder
