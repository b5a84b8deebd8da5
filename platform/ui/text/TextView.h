#pragma once

#include "platform/ui/text/EditMenu.h"
#include "platform/ui/text/EditableText.h"
#include "platform/ui/kernel/Responder.h"

#include <QColor>
#include <QMarginsF>
#include <QPointer>
#include <QTextEdit>

class TextView;

// Answers of a text view's owner; held weakly when it is a QObject.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    [[nodiscard]] virtual bool textViewShouldBeginEditing(TextView& view) { return true; }
    virtual void textViewDidBeginEditing(TextView& view) {}
    [[nodiscard]] virtual bool textViewShouldEndEditing(TextView& view) { return true; }
    virtual void textViewDidEndEditing(TextView& view) {}
    // [location, location + length) (UTF-16 units, attachments count one) is to become
    // replacement ("\n" for the return key, "" for a deletion).
    [[nodiscard]] virtual bool textViewShouldChangeText(TextView& view, int location, int length,
                                                        const QString& replacement)
    {
        return true;
    }
    virtual void textViewDidChange(TextView& view) {}
    virtual void textViewDidChangeSelection(TextView& view) {}
};

// A multi-line, scrolling text input. Every edit by the user (keys, the keyboard, pastes)
// passes the delegate's should-change check; then textViewDidChange runs and
// "UITextViewTextDidChangeNotification" is posted (object: the view as QObject*).
// Text set from code changes neither. The text may hold images (attachments) that stand
// for tokens (emoji): text() gives the tokens back.
//
// Geometry follows the phone's text view: a text-container inset (8, 0, 8, 0 by default)
// plus 5 points of line padding; contentSize() covers the laid-out text with the insets,
// and contentSizeChanged() is emitted when it changes.
//
// A long press shows the edit menu with the standard actions that the view, or a link of the
// responder chain after it (nextResponder), can perform.
class TextView : public QTextEdit,
                 public FirstResponder,
                 public KeyInput,
                 public EditActionResponder,
                 private EditableText {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);
    explicit TextView(const QRectF& frame, QWidget* parent = nullptr);
    ~TextView() override;

    void setDelegate(TextViewDelegate* delegate);
    [[nodiscard]] TextViewDelegate* delegate() const;

    // Plain text; attachments come back as their tokens.
    [[nodiscard]] QString text() const;
    // The same for the document positions [from, to).
    [[nodiscard]] QString textInRange(int from, int to) const;
    void setText(const QString& text);
    // Inserts an image that stands for token at the caret (as typing would, unless silent).
    void insertAttachment(const QImage& image, const QSizeF& size, const QString& token);
    [[nodiscard]] int length() const;

    [[nodiscard]] QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& placeholder);
    [[nodiscard]] QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor& color);
    [[nodiscard]] QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    void setTextAlignment(Qt::Alignment alignment);
    [[nodiscard]] bool isEditable() const { return !isReadOnly(); }
    void setEditable(bool editable);
    [[nodiscard]] bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);

    [[nodiscard]] QMarginsF textContainerInset() const { return m_inset; }
    void setTextContainerInset(const QMarginsF& inset);
    [[nodiscard]] QMarginsF contentInset() const { return m_contentInset; }
    void setContentInset(const QMarginsF& inset);
    [[nodiscard]] QSizeF contentSize() const;
    [[nodiscard]] QPointF contentOffset() const;
    void setContentOffset(const QPointF& offset, bool animated = false);
    // The caret's rectangle in the view's coordinates (of the content, at offset 0).
    [[nodiscard]] QRectF caretRect() const;
    // Selection as (location, length).
    [[nodiscard]] std::pair<int, int> selectedRange() const;
    void setSelectedRange(int location, int length);
    void scrollRangeToVisible(int location, int length);

    void setKeyboardType(KeyboardType type);
    void setReturnKeyType(ReturnKeyType type);
    void setEnablesReturnKeyAutomatically(bool enables) { m_autoReturn = enables; }
    // Shown in the keyboard's place while editing; reloadInputViews() after a change while
    // first responder. Owned by the view while it has no other parent.
    void setInputView(QWidget* view);
    void reloadInputViews();

    bool becomeFirstResponder();
    bool resignFirstResponder();
    [[nodiscard]] bool isFirstResponder() const;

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
    [[nodiscard]] bool hasText() const override { return !document()->isEmpty(); }
    [[nodiscard]] KeyboardType keyboardType() const override { return m_keyboardType; }
    [[nodiscard]] ReturnKeyType returnKeyType() const override { return m_returnKeyType; }
    [[nodiscard]] bool enablesReturnKeyAutomatically() const override { return m_autoReturn; }

    // Replaces [location, location + length) as typing would (delegate asked).
    bool replaceRange(int location, int length, const QString& text);

    // EditActionResponder: paste while editable with text on the pasteboard, copy and cut a
    // selection, select and select all a text without one; the chain goes on to the parent.
    [[nodiscard]] bool canPerformAction(const QString& action) const override;
    void performAction(const QString& action) override;
    [[nodiscard]] QObject* nextResponder() const override { return parentWidget(); }
    // The edit menu at the caret; false when no action is offered.
    bool showEditMenu();

Q_SIGNALS:
    void contentSizeChanged(const QSizeF& size);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Draws over the text (after it); the base draws the placeholder while empty.
    virtual void drawOverlay(QPainter& painter);

private:
    // EditableText
    [[nodiscard]] int editableLength() const override { return length(); }
    [[nodiscard]] std::pair<int, int> editableSelection() const override { return selectedRange(); }
    [[nodiscard]] int characterLengthBefore(int position) const override;
    [[nodiscard]] int characterLengthAfter(int position) const override;
    bool replaceEditableRange(int location, int length, const QString& text) override;
    void offerChange(int location, int length, const QString& text) override;
    void returnPressed() override { insertText(QStringLiteral("\n")); }
    void typeText(const QString& text) override { insertText(text); }
    bool copySelectionForCut() override;

    void applyInsets();
    void copySelection();
    void changed();
    void posted(const char* name);

    WeakDelegate<TextViewDelegate> m_delegate;
    QString m_placeholder;
    QColor m_placeholderColor = QColor(0, 0, 25, 56);
    QColor m_textColor = Qt::black;
    QMarginsF m_inset = QMarginsF(0, 8, 0, 8);
    QMarginsF m_contentInset;
    QPointer<QWidget> m_inputView;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    QSizeF m_lastContentSize;
    bool m_autoReturn = false;
    bool m_scrollEnabled = true;
    bool m_editing = false;
};
