#pragma once

#include "platform/ui/text/EditableText.h"
#include "platform/ui/kernel/Responder.h"

#include <QColor>
#include <QLineEdit>
#include <QPointer>

class TextField;

// Answers of a text field's owner; the field holds it weakly when it is a QObject.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    [[nodiscard]] virtual bool textFieldShouldBeginEditing(TextField& field) { return true; }
    virtual void textFieldDidBeginEditing(TextField& field) {}
    [[nodiscard]] virtual bool textFieldShouldEndEditing(TextField& field) { return true; }
    virtual void textFieldDidEndEditing(TextField& field) {}
    // The characters [location, location + length) (UTF-16 units) are to become replacement.
    [[nodiscard]] virtual bool textFieldShouldChangeCharacters(TextField& field, int location, int length,
                                                               const QString& replacement)
    {
        return true;
    }
    [[nodiscard]] virtual bool textFieldShouldClear(TextField& field) { return true; }
    [[nodiscard]] virtual bool textFieldShouldReturn(TextField& field) { return true; }
};

// A one-line text input. Becoming first responder (a tap, or becomeFirstResponder())
// brings up the keyboard; typed text, the keyboard's keys, pastes and deletions all pass
// the delegate's should-change check first, then editingChanged() is emitted and
// "UITextFieldTextDidChangeNotification" posted (object: the field as QObject*).
// "UITextFieldTextDidBeginEditingNotification" and "...DidEndEditingNotification" go
// with the editing session. setText() from code changes neither.
class TextField : public QLineEdit, public FirstResponder, public KeyInput, private EditableText {
    Q_OBJECT
public:
    enum class BorderStyle { None, Line, Bezel, RoundedRect };
    enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };

    explicit TextField(QWidget* parent = nullptr);
    explicit TextField(const QRectF& frame, QWidget* parent = nullptr);
    ~TextField() override;

    void setDelegate(TextFieldDelegate* delegate);
    [[nodiscard]] TextFieldDelegate* delegate() const;

    [[nodiscard]] QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& placeholder);
    [[nodiscard]] QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor& color);
    void setPlaceholderFont(const QFont& font);

    [[nodiscard]] QColor textColor() const;
    void setTextColor(const QColor& color);
    [[nodiscard]] bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }
    void setSecureTextEntry(bool secure);
    // The font shrinks, down to minimumFontSize (8 when 0), while the text is wider than the
    // field; setFont() gives the full size.
    [[nodiscard]] bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    [[nodiscard]] double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size);
    [[nodiscard]] BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);

    [[nodiscard]] ViewMode clearButtonMode() const { return m_clearMode; }
    void setClearButtonMode(ViewMode mode);
    [[nodiscard]] QWidget* clearButton() const { return m_clearButton; }
    // Views inside the field at its left and right edge (the field takes ownership).
    [[nodiscard]] QWidget* leftView() const { return m_leftView; }
    void setLeftView(QWidget* view);
    void setLeftViewMode(ViewMode mode);
    [[nodiscard]] QWidget* rightView() const { return m_rightView; }
    void setRightView(QWidget* view);
    void setRightViewMode(ViewMode mode);

    void setKeyboardType(KeyboardType type);
    void setReturnKeyType(ReturnKeyType type);
    void setEnablesReturnKeyAutomatically(bool enables) { m_autoReturn = enables; }
    // Shown in the keyboard's place (not owned while it has another parent).
    void setInputView(QWidget* view);

    bool becomeFirstResponder();
    bool resignFirstResponder();
    [[nodiscard]] bool isFirstResponder() const;
    [[nodiscard]] bool isEditing() const { return m_editing; }

    // FirstResponder
    [[nodiscard]] bool canBecomeFirstResponder() const override;
    [[nodiscard]] bool canResignFirstResponder() const override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    [[nodiscard]] KeyInput* keyInput() override { return this; }
    [[nodiscard]] QWidget* inputView() const override { return m_inputView; }
    // KeyInput
    void insertText(const QString& text) override;
    void deleteBackward() override;
    [[nodiscard]] bool hasText() const override { return !text().isEmpty(); }
    [[nodiscard]] KeyboardType keyboardType() const override { return m_keyboardType; }
    [[nodiscard]] ReturnKeyType returnKeyType() const override { return m_returnKeyType; }
    [[nodiscard]] bool enablesReturnKeyAutomatically() const override { return m_autoReturn; }

    // Replaces [location, location + length) with text as typing would (delegate asked).
    bool replaceRange(int location, int length, const QString& text);

Q_SIGNALS:
    void editingDidBegin();
    void editingChanged();
    void editingDidEnd();
    void editingDidEndOnExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitFontToWidth();

    // EditableText
    [[nodiscard]] int editableLength() const override { return int(text().size()); }
    [[nodiscard]] std::pair<int, int> editableSelection() const override;
    [[nodiscard]] int characterLengthBefore(int position) const override;
    [[nodiscard]] int characterLengthAfter(int position) const override;
    bool replaceEditableRange(int location, int length, const QString& text) override;
    void offerChange(int location, int length, const QString& text) override;
    void returnPressed() override { pressReturn(); }
    void typeText(const QString& text) override { insertText(text); }
    bool copySelectionForCut() override;

    void pressReturn();
    void clearTapped();
    void layoutAccessories();
    [[nodiscard]] bool shows(ViewMode mode) const;
    void posted(const char* name);

    WeakDelegate<TextFieldDelegate> m_delegate;
    QString m_placeholder;
    QColor m_placeholderColor = QColor(0, 0, 25, 56);
    std::optional<QFont> m_placeholderFont;
    bool m_adjustsFontSize = false;
    bool m_fittingFont = false;
    double m_minimumFontSize = 0;
    std::optional<QFont> m_fullFont;
    BorderStyle m_borderStyle = BorderStyle::None;
    ViewMode m_clearMode = ViewMode::Never;
    ViewMode m_leftMode = ViewMode::Never;
    ViewMode m_rightMode = ViewMode::Never;
    QPointer<QWidget> m_leftView;
    QPointer<QWidget> m_rightView;
    QWidget* m_clearButton = nullptr;
    QPointer<QWidget> m_inputView;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    bool m_autoReturn = false;
    bool m_editing = false;
    bool m_ownEdit = false;
};
