/*
 * Builds a phone-style text input on QTextEdit. Typed text, pastes and edit menu cuts come down to
 * replaceRange(), which clamps the range, asks the delegate, edits the document and then calls
 * changed() to tell the delegate and post the notification. Undo and redo are left to QTextEdit,
 * with changed() called afterwards. Images live in the document as single placeholder characters
 * that carry their token in the character format, so reading the text back has to go through
 * textInRange(). The insets are margins of the document's root frame and so count towards the
 * content size.
 */
#include "platform/ui/text/TextView.h"

#include "platform/ui/gestures/LongPressGesture.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/Pasteboard.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>

#include <limits>

namespace {

// Lies in the property range that Qt leaves to applications. insertAttachment() writes it and
// textInRange() reads it.
constexpr int kTokenProperty = QTextFormat::UserProperty + 1;
// Used by both applyInsets() and drawOverlay(); the placeholder lines up with the typed text only
// while the two agree.
constexpr double kLinePadding = 5;
// Shared by the text views of the process, so that an image resource name isn't used twice.
int g_attachmentCounter = 0;

}  // namespace

TextView::TextView(QWidget* parent) : QTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::NoContextMenu);
    setTabChangesFocus(false);
    setFont(Fonts::systemFont(12));
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, m_textColor);
    setPalette(p);
    // The viewport paints its own fill: an auto-filled viewport counts as opaque to Qt, which then
    // leaves the area under it unpainted, so a rounded text view would show black corners.
    viewport()->setAutoFillBackground(false);
    // Has to come before applyInsets(): Qt keeps the document margin as the root frame's margin,
    // so setting it later would overwrite the insets.
    document()->setDocumentMargin(0);
    applyInsets();
    // The layout can report a new size that rounds to the same content size: heights of 40.2 and
    // 40.6 both give 41, and the second isn't announced. The new size is stored before the signal
    // goes out, so a slot that causes another layout is compared with the current value.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        const QSizeF size = contentSize();
        if (size != m_lastContentSize) {
            m_lastContentSize = size;
            Q_EMIT contentSizeChanged(size);
        }
    });
    // m_editing is set only between gaining and losing first responder, so a caret moved from code
    // outside editing isn't reported.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (m_editing)
            if (TextViewDelegate* d = delegate())
                d->textViewDidChangeSelection(*this);
    });
    // Only the start of the press counts; later states of the same press don't open the menu
    // again.
    new LongPressGesture(this, [this](GestureRecognizer& press) {
        if (press.state() == GestureRecognizer::State::Began)
            showEditMenu();
    });
}

TextView::TextView(const QRectF& frame, QWidget* parent) : TextView(parent)
{
    Geometry::setFrame(this, frame);
}

TextView::~TextView()
{
    releaseInputView(m_inputView);
}

void TextView::setDelegate(TextViewDelegate* delegate)
{
    m_delegate.set(delegate);
}

TextViewDelegate* TextView::delegate() const
{
    return m_delegate.get();
}

void TextView::posted(const char* name)
{
    post(this, name);
}

// Steps a cursor back by one character and measures the distance in UTF-16 units, so that a
// deletion doesn't split a surrogate pair. With a letter followed by an emoji of two units,
// position 3 steps back to 1 and gives 2. The position must lie within the document.
int TextView::characterLengthBefore(int position) const
{
    if (position <= 0)
        return 0;
    QTextCursor c(document());
    c.setPosition(position);
    c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    return position - c.selectionStart();
}

// Needs no check at the end of the text: the cursor can't move there, so the selection stays empty
// and the result is 0.
int TextView::characterLengthAfter(int position) const
{
    QTextCursor c(document());
    c.setPosition(position);
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return c.selectionEnd() - position;
}

bool TextView::replaceEditableRange(int location, int length, const QString& text)
{
    return replaceRange(location, length, text);
}

// Lets the delegate hear of a change without making it: the answer is dropped and the document
// stays as it is.
void TextView::offerChange(int location, int length, const QString& text)
{
    if (TextViewDelegate* d = delegate())
        (void)d->textViewShouldChangeText(*this, location, length, text);
}

bool TextView::copySelectionForCut()
{
    copySelection();
    return true;
}

void TextView::copySelection()
{
    // The pasteboard gets the selected text with its tokens, not placeholder characters.
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        Pasteboard::general().setString(textInRange(cursor.selectionStart(), cursor.selectionEnd()));
}

// Starts from the frame's present format so that its other properties survive. The default inset
// gives margins of 8 at the top and bottom and, with the line padding, 5 at the left and right.
void TextView::applyInsets()
{
    QTextFrameFormat format = document()->rootFrame()->frameFormat();
    format.setTopMargin(m_inset.top());
    format.setBottomMargin(m_inset.bottom());
    format.setLeftMargin(m_inset.left() + kLinePadding);
    format.setRightMargin(m_inset.right() + kLinePadding);
    document()->rootFrame()->setFrameFormat(format);
}

QString TextView::text() const
{
    return textInRange(0, std::numeric_limits<int>::max());
}

// Walks the blocks and their fragments, cutting each to [from, to). For "hi", an image with token
// ":)", a paragraph break and "yo", the positions are 0-1, 2, 3 and 4-5, so the range [1, 5) gives
// "i:)", a newline and "y". The result can be longer than to - from, because a token may have
// several characters.
QString TextView::textInRange(int from, int to) const
{
    QString out;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const int start = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            if (start >= end)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                const QString token = format.property(kTokenProperty).toString();
                // A fragment can span several placeholders of the same format, and each stands for
                // one token.
                for (int i = start; i < end; ++i)
                    out += token;
            } else {
                out += fragment.text().mid(start - fragment.position(), end - start);
            }
        }
        // The break after a block counts as one character of the document.
        const int breakAt = block.position() + block.length() - 1;
        // The last block's closing separator isn't text; leaving it out agrees with length().
        if (block.next().isValid() && breakAt >= from && breakAt < to)
            out += QLatin1Char('\n');
    }
    // Soft breaks within a paragraph are one character as well, so the swap doesn't shift
    // anything.
    out.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return out;
}

// setPlainText() clears the document, and the root frame made anew has just the zero document
// margin, so the insets must be applied again.
void TextView::setText(const QString& text)
{
    setPlainText(text);
    applyInsets();
    viewport()->update();
}

// Qt counts the final paragraph separator too, so an empty document has a character count of 1 and
// a length of 0. An attachment counts as one.
int TextView::length() const
{
    return document()->characterCount() - 1;
}

void TextView::insertAttachment(const QImage& image, const QSizeF& size, const QString& token)
{
    const QString name = QStringLiteral("attachment:%1").arg(++g_attachmentCounter);
    // The format refers to the image by name alone, so the resource has to be in the document for
    // the image to be drawn.
    document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(size.width());
    format.setHeight(size.height());
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    format.setProperty(kTokenProperty, token);
    QTextCursor cursor = textCursor();
    cursor.insertImage(format);
    // Without this, text typed next could take over the image's format, token included.
    cursor.setCharFormat(QTextCharFormat());
    setTextCursor(cursor);
    viewport()->update();
}

void TextView::setPlaceholder(const QString& placeholder)
{
    if (m_placeholder == placeholder)
        return;
    m_placeholder = placeholder;
    viewport()->update();
}

void TextView::setPlaceholderColor(const QColor& color)
{
    if (m_placeholderColor == color)
        return;
    m_placeholderColor = color;
    viewport()->update();
}

// Text inserted by replaceRange() sets no colour of its own, so it follows the palette and a
// change here recolours it too.
void TextView::setTextColor(const QColor& color)
{
    m_textColor = color;
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

// drawOverlay() reads the same option, so the placeholder follows the alignment.
void TextView::setTextAlignment(Qt::Alignment alignment)
{
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
    viewport()->update();
}

// Text that can't be edited can still be selected with the mouse, which keeps "copy:" available in
// canPerformAction() while "paste:" and "cut:" are refused.
void TextView::setEditable(bool editable)
{
    setReadOnly(!editable);
    setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::TextSelectableByMouse);
}

void TextView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
}

void TextView::setTextContainerInset(const QMarginsF& inset)
{
    m_inset = inset;
    applyInsets();
}

void TextView::setContentInset(const QMarginsF& inset)
{
    m_contentInset = inset;
    setViewportMargins(int(std::lround(inset.left())), int(std::lround(inset.top())),
                       int(std::lround(inset.right())), int(std::lround(inset.bottom())));
}

// The document's height already includes the insets. A text 14.4 high with the default insets
// makes 30.4, reported as 31.
QSizeF TextView::contentSize() const
{
    const QSizeF doc = document()->documentLayout()->documentSize();
    return QSizeF(viewport()->width(), std::ceil(doc.height()));
}

QPointF TextView::contentOffset() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Scrolls vertically only; offset.x() is not used. The target is limited to the bar's range as it
// is now and stays fixed during the animation. Going from 0 to 100, a progress of 0.25 sets the
// bar to 25.
void TextView::setContentOffset(const QPointF& offset, bool animated)
{
    QScrollBar* bar = verticalScrollBar();
    const int target = std::clamp(int(std::lround(offset.y())), bar->minimum(), bar->maximum());
    const int from = bar->value();
    if (!animated || from == target) {
        bar->setValue(target);
        return;
    }
    // The callback runs later, when the scroll bar may be gone.
    QPointer<QScrollBar> guard(bar);
    Animation::run(this, 200, [guard, from, target](double t) {
        if (guard)
            guard->setValue(int(std::lround(from + (target - from) * t)));
    });
}

// cursorRect() is relative to the viewport. Adding the scroll offset makes it relative to the
// content, and adding the viewport's corner accounts for the content inset. A caret at 20 in a
// viewport scrolled by 100 lies at 120.
QRectF TextView::caretRect() const
{
    const QRectF r = cursorRect();
    return r.translated(contentOffset() + QPointF(viewport()->geometry().topLeft()));
}

// The start is the smaller end whichever way the selection was dragged, so the length is never
// negative.
std::pair<int, int> TextView::selectedRange() const
{
    const QTextCursor c = textCursor();
    return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

// Ranges outside the text are cut rather than refused: in a text of 10 characters, location 8 with
// length 5 selects 8 to 10. A negative length gives a bare caret.
void TextView::setSelectedRange(int location, int length)
{
    QTextCursor c(document());
    location = std::clamp(location, 0, this->length());
    c.setPosition(location);
    c.setPosition(std::clamp(location + length, location, this->length()), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TextView::scrollRangeToVisible(int location, int)
{
    QTextCursor c(document());
    c.setPosition(std::clamp(location, 0, length()));
    // ensureCursorVisible() works on the view's own cursor, so the cursor is moved to the start of
    // the range for a moment and the user's selection is put back afterwards.
    const QTextCursor saved = textCursor();
    setTextCursor(c);
    ensureCursorVisible();
    setTextCursor(saved);
}

void TextView::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    Responder::reloadInputViews(this);
}

void TextView::setReturnKeyType(ReturnKeyType type)
{
    m_returnKeyType = type;
    Responder::reloadInputViews(this);
}

void TextView::setInputView(QWidget* view)
{
    // A view without a parent belongs to this one and is disposed of when replaced; setting the
    // same view again keeps it. Deletion is deferred because the old view may be handling the very
    // event that led here.
    if (m_inputView && m_inputView != view && !m_inputView->parentWidget())
        m_inputView->deleteLater();
    m_inputView = view;
}

void TextView::reloadInputViews()
{
    Responder::reloadInputViews(this);
}

// A disabled or read-only view refuses before the delegate is asked. Without a delegate the answer
// is yes.
bool TextView::canBecomeFirstResponder() const
{
    if (!isEnabled() || isReadOnly())
        return false;
    TextViewDelegate* d = delegate();
    return !d || d->textViewShouldBeginEditing(const_cast<TextView&>(*this));
}

bool TextView::canResignFirstResponder() const
{
    TextViewDelegate* d = delegate();
    return !d || d->textViewShouldEndEditing(const_cast<TextView&>(*this));
}

void TextView::didBecomeFirstResponder()
{
    m_editing = true;
    // The delegate may destroy the view in its callback, so the pointer is checked before the view
    // is used again. changed() and didResignFirstResponder() do the same.
    QPointer<TextView> self(this);
    if (TextViewDelegate* d = delegate())
        d->textViewDidBeginEditing(*this);
    if (self)
        posted("UITextViewTextDidBeginEditingNotification");
}

void TextView::didResignFirstResponder()
{
    // Cleared before the delegate is called, so that selection changes it makes while ending the
    // edit aren't reported back to it.
    m_editing = false;
    QPointer<TextView> self(this);
    if (TextViewDelegate* d = delegate())
        d->textViewDidEndEditing(*this);
    if (self)
        posted("UITextViewTextDidEndEditingNotification");
}

bool TextView::becomeFirstResponder()
{
    return Responder::become(this);
}

bool TextView::resignFirstResponder()
{
    return Responder::resign(this);
}

bool TextView::isFirstResponder() const
{
    return Responder::current() == this;
}

void TextView::changed()
{
    QPointer<TextView> self(this);
    if (TextViewDelegate* d = delegate())
        d->textViewDidChange(*this);
    if (self)
        posted("UITextViewTextDidChangeNotification");
}

// Returns false only when the delegate refuses. The delegate sees the clamped range: in a text of
// 10 characters, location 8 with length 5 reaches it as 8 and 2. It is asked even when nothing
// would change; such an empty edit then returns true without a call to changed().
bool TextView::replaceRange(int location, int length, const QString& replacement)
{
    const int total = this->length();
    location = std::clamp(location, 0, total);
    length = std::clamp(length, 0, total - location);
    if (TextViewDelegate* d = delegate(); d && !d->textViewShouldChangeText(*this, location, length, replacement))
        return false;
    if (length == 0 && replacement.isEmpty())
        return true;
    QTextCursor c(document());
    c.setPosition(location);
    c.setPosition(location + length, QTextCursor::KeepAnchor);
    // An explicit format keeps the new text from inheriting that of its neighbour, which may be an
    // attachment.
    QTextCharFormat plain;
    plain.setFont(font());
    // Replaces what the cursor has selected, so a deletion is simply an empty replacement. The
    // cursor ends up behind the new text, where the caret is then set.
    c.insertText(replacement, plain);
    setTextCursor(c);
    ensureCursorVisible();
    changed();
    return true;
}

void TextView::insertText(const QString& text)
{
    const auto [location, length] = selectedRange();
    replaceRange(location, length, text);
}

void TextView::deleteBackward()
{
    // The delegate still hears about a delete at the start (it may refuse it).
    deleteBackwardFromCaret();
}

void TextView::keyPressEvent(QKeyEvent* event)
{
    // Left to QTextEdit, so that keys which don't edit, such as copy, still work.
    if (isReadOnly()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    // A key can arrive before editing has begun. If the view may not become first responder, the
    // event is ignored and so passes to the parent widget.
    if (!isFirstResponder() && !becomeFirstResponder()) {
        event->ignore();
        return;
    }
    // The document's own history makes this edit, so replaceRange() is not involved and changed()
    // has to be called here.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        QTextEdit::keyPressEvent(event);
        changed();
        return;
    }
    if (!handleEditingKey(event))
        QTextEdit::keyPressEvent(event);
}

void TextView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!handleCommit(event))
        QTextEdit::inputMethodEvent(event);
}

bool TextView::canPerformAction(const QString& action) const
{
    const bool selected = selectedRange().second > 0;
    if (action == QLatin1String("paste:"))
        return isEditable() && Pasteboard::general().hasStrings();
    if (action == QLatin1String("copy:"))
        return selected;
    if (action == QLatin1String("cut:"))
        return selected && isEditable();
    if (action == QLatin1String("select:") || action == QLatin1String("selectAll:"))
        return hasText() && !selected;
    return false;
}

void TextView::performAction(const QString& action)
{
    if (action == QLatin1String("paste:")) {
        // Takes the same way as a paste by key, through the virtual insertFromMimeData(), so a
        // subclass that overrides it sees both.
        QMimeData pasted;
        pasted.setText(Pasteboard::general().string());
        insertFromMimeData(&pasted);
    } else if (action == QLatin1String("copy:")) {
        copySelection();
    } else if (action == QLatin1String("cut:")) {
        // The range and the copy must be taken before the replacement, which removes the
        // selection.
        const auto [location, length] = selectedRange();
        copySelection();
        replaceRange(location, length, QString());
    } else if (action == QLatin1String("select:")) {
        QTextCursor cursor = textCursor();
        cursor.select(QTextCursor::WordUnderCursor);
        setTextCursor(cursor);
    } else if (action == QLatin1String("selectAll:")) {
        selectAll();
    }
}

bool TextView::showEditMenu()
{
    const QRect caret = cursorRect();
    // The caret is given relative to the viewport, while the menu is handed this view, so its
    // corner is mapped first.
    const QRectF target(QPointF(viewport()->mapTo(this, caret.topLeft())), QSizeF(caret.size()));
    return EditMenu::shared().showStandardActions(this, target, this);
}

// Takes plain text alone, whatever other formats the source offers, and sends it through
// insertText() so that the delegate is asked.
void TextView::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText())
        insertText(source->text());
}

void TextView::mousePressEvent(QMouseEvent* event)
{
    // Editing has to begin before the press places the caret. When it is refused, the press is
    // accepted and dropped: the caret stays put and the parent doesn't get the event.
    if (!isReadOnly() && !isFirstResponder() && !becomeFirstResponder()) {
        event->accept();
        return;
    }
    QTextEdit::mousePressEvent(event);
}

void TextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
}

void TextView::paintEvent(QPaintEvent* event)
{
    {
        // White unless the view was given a background colour (a clear one shows what lies below).
        const QColor fill = autoFillBackground() ? palette().color(QPalette::Window) : palette().color(QPalette::Base);
        // This painter has to be gone before QTextEdit::paintEvent() opens its own, as a widget
        // can have only one active painter at a time; hence the inner block.
        QPainter background(viewport());
        background.fillRect(event->rect(), fill);
    }
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    drawOverlay(painter);
}

// An override that wants to keep the placeholder must call this one. A text holding just an
// attachment isn't empty, so it hides the placeholder.
void TextView::drawOverlay(QPainter& painter)
{
    if (m_placeholder.isEmpty() || !document()->isEmpty())
        return;
    // Repeats the margins of applyInsets() and moves with the scrolling. In an unscrolled viewport
    // 300 wide, the default insets give x 5, y 8 and a width of 290.
    const QRectF area(m_inset.left() + kLinePadding, m_inset.top() - contentOffset().y(),
                      viewport()->width() - m_inset.left() - m_inset.right() - 2 * kLinePadding,
                      viewport()->height() - m_inset.top() - m_inset.bottom());
    painter.setFont(font());
    painter.setPen(m_placeholderColor);
    // With no horizontal flag set, the placeholder is drawn from the left.
    const Qt::Alignment h = document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask;
    painter.drawText(area, int(h ? h : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap, m_placeholder);
}
