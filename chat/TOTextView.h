#pragma once

#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/TextView.h"

#include <QPointer>
#include <QString>

class TOTextView;

// Told before and after the text view changes its height while it grows or shrinks.
class TOTextViewDelegate {
public:
    virtual ~TOTextViewDelegate() = default;
    virtual void textViewWillChangeHeight(TOTextView& view, double height) {}
    virtual void textViewDidChangeHeight(TOTextView& view, double height) {}
};

// The growing text view of the chat input bar: it grows with its text up to lineNum lines
// (0 switches growth off) and scrolls beyond; it does not shrink below the height it was
// made with. Emoji tokens ("[:name]") are shown as
// pictures; text() and mutableAttrString() give the tokens back, also after a paste.
class TOTextView : public TextView {
    Q_OBJECT
public:
    explicit TOTextView(QWidget* parent = nullptr);
    explicit TOTextView(const QRectF& frame, QWidget* parent = nullptr);

    [[nodiscard]] TOTextViewDelegate* textViewDelegate() const { return m_textViewDelegate; }
    void setTextViewDelegate(TOTextViewDelegate* delegate) { m_textViewDelegate = delegate; }
    [[nodiscard]] unsigned lineNum() const { return m_lineNum; }
    void setLineNum(unsigned lines) { m_lineNum = lines; }

    // The content height divided by the font's line height, cut to a whole number.
    [[nodiscard]] unsigned numberOfLines() const;
    [[nodiscard]] double lineHeight() const;

    // The current text with every emoji token as a picture (built from the tokens, never
    // from object-replacement characters).
    [[nodiscard]] AttributedString mutableAttrString() const;
    void setScrollable(bool scrollable) { setScrollEnabled(scrollable); }

    // Inserts the emoji of token at the caret, as typing would.
    void insertFaceWithEmojiNameStr(const QString& imageName, const QString& emojiFaceStr);
    // Deletes the character (or emoji) before the caret.
    void deleteEmoji();
    // Inserts the pasteboard's text at the start of the selection (nothing selected is
    // removed), its listed emoji tokens as pictures.
    void paste();

    // While set, the responder is the view's next responder and the view offers no edit
    // action at all: its edit menu shows what the responder's chain offers.
    [[nodiscard]] QObject* responder() const { return m_responder; }
    void setResponder(QObject* responder) { m_responder = responder; }
    [[nodiscard]] QObject* nextResponder() const override;
    // action: "paste:", "copy:", "cut:", "select:", "selectAll:". Paste is always offered;
    // the others as the platform's text view answers.
    [[nodiscard]] bool canPerformAction(const QString& action) const override;

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    void setUp();
    void contentSizeDidChange();
    void insertEmojiText(const QString& text);

    TOTextViewDelegate* m_textViewDelegate = nullptr;
    unsigned m_lineNum = 0;
    double m_minimumHeight = 0;
    QPointer<QObject> m_responder;
};
