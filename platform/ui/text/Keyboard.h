#pragma once

#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class KeyInput;

// The simulated keyboard: a 258-point panel at the bottom of the screen, shown while a
// text input is first responder (see Responder). Its keys type into that input; an
// input view of the responder takes the keys' place, at its own height.
//
// Around every change it posts, on the default NotificationCenter (no object):
//   "UIKeyboardWillShowNotification" / "UIKeyboardDidShowNotification" and
//   "UIKeyboardWillHideNotification" / "UIKeyboardDidHideNotification", with userInfo
//   "UIKeyboardFrameBeginUserInfoKey", "UIKeyboardFrameEndUserInfoKey" (QRectF, screen
//   coordinates), "UIKeyboardBoundsUserInfoKey" (QRectF at 0, 0),
//   "UIKeyboardAnimationDurationUserInfoKey" (double, seconds) and
//   "UIKeyboardAnimationCurveUserInfoKey" (int 7).
// Will-show is posted again when the first responder or its input view changes while the
// keyboard is up.
class Keyboard final : public QWidget {
public:
    static constexpr double kHeight = 258;
    static constexpr double kAnimationDuration = 0.25;  // seconds

    explicit Keyboard(QWidget* screen);

    // Shows the keys (inputView null) or the input view; called by Responder.
    void present(QWidget* inputView);
    void dismiss();
    [[nodiscard]] bool isShown() const { return m_shown; }
    // The frame when fully shown, in screen coordinates.
    [[nodiscard]] QRectF shownFrame() const;
    [[nodiscard]] QWidget* currentInputView() const { return m_inputView; }

    // Taps a key as a finger would: a character ("a", "A", "1", "@"), or "shift", "delete",
    // "space", "return", "123", "ABC", "#+=". False when no such key is on the current page.
    bool tapKey(const QString& key);
    // The key's rectangle in the keyboard's coordinates (empty when not on the page).
    [[nodiscard]] QRectF keyRect(const QString& key) const;
    // The return key's title for the current input.
    [[nodiscard]] QString returnKeyTitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Page { Letters, Numbers, Symbols, NumberPad };
    struct Key {
        QString name;   // what tapKey() takes
        QString label;  // what is drawn
        QRectF rect;
        bool special = false;
    };

    void post(const QString& name, const QRectF& begin, const QRectF& end);
    void layoutKeys();
    void press(const Key& key);
    [[nodiscard]] KeyInput* input() const;
    [[nodiscard]] const Key* keyAt(const QPointF& point) const;
    void releaseInputView();

    QPointer<QWidget> m_inputView;
    QList<Key> m_keys;
    Page m_page = Page::Letters;
    bool m_shown = false;
    bool m_shift = false;
    QString m_pressed;
    double m_height = kHeight;
};
