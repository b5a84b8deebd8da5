#include "platform/ui/text/TextField.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Keyboard.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The round grey button with a cross that clears the field.
class ClearButton final : public QAbstractButton {
public:
    explicit ClearButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("clearButton"));
        setAccessibleName(QStringLiteral("clear"));
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double d = 14;
        const QRectF circle((width() - d) / 2, (height() - d) / 2, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? QColor(120, 120, 128) : QColor(184, 184, 190));
        p.drawEllipse(circle);
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        const QRectF x = circle.adjusted(4.5, 4.5, -4.5, -4.5);
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.topRight(), x.bottomLeft());
    }
};

// The UTF-16 length of the character before position (a surrogate pair counts two).
int lengthBefore(const QString& text, int position)
{
    if (position <= 0)
        return 0;
    if (position >= 2 && text.at(position - 1).isLowSurrogate() && text.at(position - 2).isHighSurrogate())
        return 2;
    return 1;
}

}  // namespace

TextField::TextField(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setFont(Fonts::systemFont(17));
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::PlaceholderText, m_placeholderColor);
    setPalette(palette);
    // A colour given with Geometry::setBackgroundColor (the Window role) fills the field.
    setBackgroundRole(QPalette::Window);
    m_clearButton = new ClearButton(this);
    m_clearButton->hide();
    connect(static_cast<QAbstractButton*>(m_clearButton), &QAbstractButton::clicked, this, &TextField::clearTapped);
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_ownEdit) {
            Q_EMIT editingChanged();
            posted("UITextFieldTextDidChangeNotification");
        }
    });
    connect(this, &QLineEdit::textChanged, this, [this] {
        layoutAccessories();
        fitFontToWidth();
        update();
    });
}

TextField::TextField(const QRectF& frame, QWidget* parent) : TextField(parent)
{
    Geometry::setFrame(this, frame);
}

TextField::~TextField()
{
    releaseInputView(m_inputView);
}

void TextField::setDelegate(TextFieldDelegate* delegate)
{
    m_delegate.set(delegate);
}

TextFieldDelegate* TextField::delegate() const
{
    return m_delegate.get();
}

void TextField::posted(const char* name)
{
    post(this, name);
}

std::pair<int, int> TextField::editableSelection() const
{
    if (hasSelectedText())
        return {selectionStart(), int(selectedText().size())};
    return {cursorPosition(), 0};
}

int TextField::characterLengthBefore(int position) const
{
    return lengthBefore(text(), position);
}

int TextField::characterLengthAfter(int position) const
{
    return text().at(position).isHighSurrogate() ? 2 : 1;
}

bool TextField::replaceEditableRange(int location, int length, const QString& text)
{
    return replaceRange(location, length, text);
}

void TextField::offerChange(int location, int length, const QString& text)
{
    if (TextFieldDelegate* d = delegate())
        (void)d->textFieldShouldChangeCharacters(*this, location, length, text);
}

bool TextField::copySelectionForCut()
{
    if (isSecureTextEntry())
        return false;
    QGuiApplication::clipboard()->setText(selectedText());
    return true;
}

void TextField::setPlaceholder(const QString& placeholder)
{
    m_placeholder = placeholder;
    update();
}

void TextField::setPlaceholderColor(const QColor& color)
{
    m_placeholderColor = color;
    update();
}

void TextField::setPlaceholderFont(const QFont& font)
{
    m_placeholderFont = font;
    update();
}

QColor TextField::textColor() const
{
    return palette().color(QPalette::Text);
}

void TextField::setTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

void TextField::setSecureTextEntry(bool secure)
{
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    layoutAccessories();
    update();
}

void TextField::setClearButtonMode(ViewMode mode)
{
    m_clearMode = mode;
    layoutAccessories();
}

void TextField::setLeftView(QWidget* view)
{
    if (m_leftView && m_leftView != view && m_leftView->parentWidget() == this)
        delete m_leftView.data();
    m_leftView = view;
    if (view)
        view->setParent(this);
    layoutAccessories();
}

void TextField::setLeftViewMode(ViewMode mode)
{
    m_leftMode = mode;
    layoutAccessories();
}

void TextField::setRightView(QWidget* view)
{
    if (m_rightView && m_rightView != view && m_rightView->parentWidget() == this)
        delete m_rightView.data();
    m_rightView = view;
    if (view)
        view->setParent(this);
    layoutAccessories();
}

void TextField::setRightViewMode(ViewMode mode)
{
    m_rightMode = mode;
    layoutAccessories();
}

void TextField::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    Responder::reloadInputViews(this);
}

void TextField::setReturnKeyType(ReturnKeyType type)
{
    m_returnKeyType = type;
    Responder::reloadInputViews(this);
}

void TextField::setInputView(QWidget* view)
{
    m_inputView = view;
}

bool TextField::shows(ViewMode mode) const
{
    switch (mode) {
    case ViewMode::Never: return false;
    case ViewMode::WhileEditing: return m_editing;
    case ViewMode::UnlessEditing: return !m_editing;
    case ViewMode::Always: return true;
    }
    return false;
}

void TextField::layoutAccessories()
{
    const double h = height();
    const double inset = m_borderStyle == BorderStyle::None ? 0 : 7;
    double left = inset;
    double right = inset;
    if (m_leftView) {
        const bool show = shows(m_leftMode);
        m_leftView->setVisible(show);
        if (show) {
            QSizeF s = Geometry::frame(m_leftView).size();
            if (s.isEmpty())
                s = m_leftView->sizeHint();
            Geometry::setFrame(m_leftView, QRectF(0, (h - s.height()) / 2, s.width(), s.height()));
            left = s.width();
        }
    }
    if (m_rightView) {
        const bool show = shows(m_rightMode);
        m_rightView->setVisible(show);
        if (show) {
            QSizeF s = Geometry::frame(m_rightView).size();
            if (s.isEmpty())
                s = m_rightView->sizeHint();
            Geometry::setFrame(m_rightView, QRectF(width() - s.width(), (h - s.height()) / 2, s.width(), s.height()));
            right = s.width();
        }
    }
    const bool clear = shows(m_clearMode) && !text().isEmpty();
    m_clearButton->setVisible(clear);
    if (clear) {
        Geometry::setFrame(m_clearButton, QRectF(width() - right - 25, (h - 25) / 2, 25, 25));
        right += 25;
    }
    // Rounded ends: the text keeps as far from the right one as from the left one, and half
    // the radius from either at least, so that a long text does not run into the curve.
    if (const double radius = Geometry::cornerRadius(this); radius > 0) {
        left = std::max(left, radius / 2);
        right = std::max(right, left);
    }
    setTextMargins(int(std::lround(left)), 0, int(std::lround(right)), 0);
}

void TextField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    layoutAccessories();
    fitFontToWidth();
}

void TextField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange && !m_fittingFont) {
        m_fullFont = font();
        fitFontToWidth();
    }
}

void TextField::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsFontSize = adjusts;
    if (!m_fullFont)
        m_fullFont = font();
    fitFontToWidth();
}

void TextField::setMinimumFontSize(double size)
{
    m_minimumFontSize = std::max(0.0, size);
    fitFontToWidth();
}

void TextField::fitFontToWidth()
{
    if (!m_fullFont)
        return;
    QFont fitted = *m_fullFont;
    if (m_adjustsFontSize && !text().isEmpty()) {
        const QMargins m = textMargins();
        const double available = width() - m.left() - m.right() - 4;
        const QString shown = isSecureTextEntry() ? QString(text().size(), QChar(0x2022)) : text();
        const bool pixels = fitted.pixelSize() > 0;
        double size = pixels ? fitted.pixelSize() : fitted.pointSizeF();
        const double minimum = m_minimumFontSize > 0 ? m_minimumFontSize : 8;
        while (available > 0 && size > minimum && QFontMetricsF(fitted).horizontalAdvance(shown) > available) {
            size = std::max(minimum, size - 1);
            if (pixels)
                fitted.setPixelSize(int(size));
            else
                fitted.setPointSizeF(size);
        }
    }
    if (fitted == font())
        return;
    m_fittingFont = true;
    setFont(fitted);
    m_fittingFont = false;
}

void TextField::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        switch (m_borderStyle) {
        case BorderStyle::None:
            break;
        case BorderStyle::Line:
            p.setPen(QPen(Qt::black, 1));
            p.drawRect(r);
            break;
        case BorderStyle::Bezel:
            p.setPen(QPen(QColor(128, 128, 128), 1));
            p.drawRect(r);
            break;
        case BorderStyle::RoundedRect: {
            QPainterPath path;
            path.addRoundedRect(r, 5, 5);
            p.fillPath(path, Qt::white);
            p.setPen(QPen(QColor(204, 204, 204), 0.7));
            p.drawPath(path);
            break;
        }
        }
        if (text().isEmpty() && !m_placeholder.isEmpty()) {
            const QMargins m = textMargins();
            const QFont f = m_placeholderFont ? *m_placeholderFont : font();
            p.setFont(f);
            p.setPen(m_placeholderColor);
            const QRectF area(m.left() + 2, 0, width() - m.left() - m.right() - 4, height());
            p.drawText(area, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                       QFontMetricsF(f).elidedText(m_placeholder, Qt::ElideRight, area.width()));
        }
    }
    QLineEdit::paintEvent(event);
}

bool TextField::canBecomeFirstResponder() const
{
    if (!isEnabled() || isReadOnly())
        return false;
    TextFieldDelegate* d = delegate();
    return !d || d->textFieldShouldBeginEditing(const_cast<TextField&>(*this));
}

bool TextField::canResignFirstResponder() const
{
    TextFieldDelegate* d = delegate();
    return !d || d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

void TextField::didBecomeFirstResponder()
{
    m_editing = true;
    layoutAccessories();
    QPointer<TextField> self(this);
    if (TextFieldDelegate* d = delegate())
        d->textFieldDidBeginEditing(*this);
    if (!self)
        return;
    Q_EMIT editingDidBegin();
    posted("UITextFieldTextDidBeginEditingNotification");
}

void TextField::didResignFirstResponder()
{
    m_editing = false;
    deselect();
    layoutAccessories();
    QPointer<TextField> self(this);
    if (TextFieldDelegate* d = delegate())
        d->textFieldDidEndEditing(*this);
    if (!self)
        return;
    Q_EMIT editingDidEnd();
    posted("UITextFieldTextDidEndEditingNotification");
}

bool TextField::becomeFirstResponder()
{
    return Responder::become(this);
}

bool TextField::resignFirstResponder()
{
    return Responder::resign(this);
}

bool TextField::isFirstResponder() const
{
    return Responder::current() == this;
}

bool TextField::replaceRange(int location, int length, const QString& replacement)
{
    const QString current = text();
    location = std::clamp(location, 0, int(current.size()));
    length = std::clamp(length, 0, int(current.size()) - location);
    if (TextFieldDelegate* d = delegate(); d && !d->textFieldShouldChangeCharacters(*this, location, length, replacement))
        return false;
    m_ownEdit = true;
    setSelection(location, length);
    if (replacement.isEmpty() && length > 0)
        del();
    else
        insert(replacement);
    m_ownEdit = false;
    if (text() == current)
        return true;
    Q_EMIT editingChanged();
    posted("UITextFieldTextDidChangeNotification");
    return true;
}

void TextField::insertText(const QString& text)
{
    if (text == QLatin1String("\n")) {
        pressReturn();
        return;
    }
    const auto [start, length] = editableSelection();
    QString clean = text;
    clean.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    replaceRange(start, length, clean);
}

void TextField::deleteBackward()
{
    // The phone still asks about a delete on an empty field.
    deleteBackwardFromCaret();
}

void TextField::pressReturn()
{
    TextFieldDelegate* d = delegate();
    QPointer<TextField> self(this);
    const bool ok = !d || d->textFieldShouldReturn(*this);
    if (!self || !ok)
        return;
    Q_EMIT editingDidEndOnExit();
}

void TextField::clearTapped()
{
    if (TextFieldDelegate* d = delegate(); d && !d->textFieldShouldClear(*this))
        return;
    if (text().isEmpty())
        return;
    m_ownEdit = true;
    clear();
    m_ownEdit = false;
    Q_EMIT editingChanged();
    posted("UITextFieldTextDidChangeNotification");
    if (!isFirstResponder())
        becomeFirstResponder();
}

void TextField::keyPressEvent(QKeyEvent* event)
{
    if (!isFirstResponder() && !becomeFirstResponder()) {
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        insertText(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    }
    if (!handleEditingKey(event))
        QLineEdit::keyPressEvent(event);
}

void TextField::inputMethodEvent(QInputMethodEvent* event)
{
    if (!handleCommit(event))
        QLineEdit::inputMethodEvent(event);
}
