/*
 * Keeps a text view's height in step with its content and turns emoji tokens into pictures as text
 * comes in. Each content size change leads to a new height between the starting height and the
 * line cap, and the delegate is called on both sides of the frame change. Pasted and dropped text
 * share one insertion path, which looks tokens up in the Face list and inserts known ones as
 * attachments that carry their token. Font, line height and picture size hang together, as all
 * sizes come from the current font.
 */
#include "chat/TOTextView.h"

#include "chat/MutableAttributedStringEmoji.h"
#include "chat/TOEmojiTextAttachment.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"

#include "chat/TOEmojiFaceView.h"
#include "platform/ui/text/Pasteboard.h"

#include <QFontMetricsF>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextCursor>

#include <cmath>

TOTextView::TOTextView(QWidget* parent) : TextView(parent)
{
    setUp();
}

// The frame's height becomes the lower limit for all later resizing; a view made without a frame
// has the limit 0.
TOTextView::TOTextView(const QRectF& frame, QWidget* parent) : TextView(frame, parent), m_minimumHeight(frame.height())
{
    setUp();
}

void TOTextView::setUp()
{
    setEnablesReturnKeyAutomatically(true);
    setPlaceholderColor(QColor(0, 0, 0, int(0.3 * 255)));
    QFont f = font();
    f.setPixelSize(16);
    setFont(f);
    setTextColor(Qt::black);
    Geometry::setBackgroundColor(this, Qt::white);
    connect(this, &TextView::contentSizeChanged, this, [this] { contentSizeDidChange(); });
}

double TOTextView::lineHeight() const
{
    return QFontMetricsF(font()).lineSpacing();
}

unsigned TOTextView::numberOfLines() const
{
    const double line = lineHeight();
    // Rounded down, so with a line height of 20 a content height of 50 counts as 2 lines. A font
    // without height gives 0 instead of a division by zero.
    return line > 0 ? unsigned(std::floor(contentSize().height() / line)) : 0;
}

void TOTextView::contentSizeDidChange()
{
    const unsigned lines = numberOfLines();
    const double cap = m_lineNum * lineHeight();
    if (m_lineNum == 0)
        return;
    // At the cap there is nothing left to do, but a long paste can pass the line limit while the
    // frame is still low, so the frame is checked too. With 4 lines of 20 the cap is 80: content
    // of 100 in a frame of 40 goes on and grows to 80, and the next change stops here.
    if (lines >= m_lineNum && Geometry::frame(this).height() >= cap)
        return;
    // Never below the height it was made with: a one-line text keeps the bar whole.
    const double height = std::max(m_minimumHeight, std::min(contentSize().height(), cap));
    // Changes that leave the height as it is, such as typing within a line, end here, so the
    // delegate hears only of real changes.
    if (std::abs(height - Geometry::frame(this).height()) < 0.01)
        return;
    // At this call the frame still has its old height; the second call comes once the new one is
    // set.
    if (m_textViewDelegate)
        m_textViewDelegate->textViewWillChangeHeight(*this, height);
    QRectF f = Geometry::frame(this);
    f.setHeight(height);
    Geometry::setFrame(this, f);
    if (m_textViewDelegate)
        m_textViewDelegate->textViewDidChangeHeight(*this, height);
}

AttributedString TOTextView::mutableAttrString() const
{
    return MutableAttributedStringEmoji::returnEmojiStrWithText(text());
}

void TOTextView::insertFaceWithEmojiNameStr(const QString& imageName, const QString& emojiFaceStr)
{
    const QImage image = Images::named(imageName);
    const double h = lineHeight();
    // The picture is a square with the line height as its side, so it follows the font size.
    insertAttachment(image, QSizeF(h, h), emojiFaceStr);
}

void TOTextView::deleteEmoji()
{
    deleteBackward();
}

QObject* TOTextView::nextResponder() const
{
    // The pointer clears itself when the responder is destroyed, and the chain then falls back to
    // the text view's own.
    return m_responder ? m_responder.data() : TextView::nextResponder();
}

bool TOTextView::canPerformAction(const QString& action) const
{
    if (m_responder)
        return false;
    if (action == QLatin1String("paste:"))
        return true;
    return TextView::canPerformAction(action);
}

void TOTextView::paste()
{
    insertEmojiText(Pasteboard::general().string());
}

void TOTextView::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText())
        insertEmojiText(source->text());
}

void TOTextView::insertEmojiText(const QString& text)
{
    if (text.isEmpty())
        return;
    static const QRegularExpression token(QStringLiteral("\\[\\:(\\w+)\\]"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::UseUnicodePropertiesOption);
    const QVariantMap faces = TOEmojiFaceView::localEmojiDict();
    QTextCursor cursor = textCursor();
    // Moving the cursor without keeping the anchor collapses the selection, so the insertions
    // below do not replace the selected text.
    cursor.setPosition(cursor.selectionStart());
    setTextCursor(cursor);
    const double h = lineHeight();
    // End of the part of text already inserted. For "hi[:a]yo" with a known token, "hi" and the
    // picture go in, done becomes 6, and "yo" follows after the loop. An unknown token leaves done
    // alone, so it goes out with the next plain piece.
    qsizetype done = 0;
    auto matches = token.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString name = faces.value(match.captured(0)).toString();
        // A token the Face list does not know stays as written.
        if (name.isEmpty())
            continue;
        QTextCursor c = textCursor();
        // The plain format is passed explicitly so that text behind a picture does not take over
        // the picture's format.
        c.insertText(text.mid(done, match.capturedStart() - done), QTextCharFormat());
        setTextCursor(c);
        insertAttachment(Images::named(name), QSizeF(h, h), match.captured(0));
        done = match.capturedEnd();
    }
    QTextCursor c = textCursor();
    c.insertText(text.mid(done), QTextCharFormat());
    setTextCursor(c);
}
