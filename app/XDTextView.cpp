#include "app/XDTextView.h"

#include "app/TextMeasure.h"

#include "platform/ui/kernel/Geometry.h"

#include <limits>

namespace {

void makeClear(TextView* view)
{
    Geometry::setBackgroundColor(view, Qt::transparent);
    view->viewport()->setAutoFillBackground(false);
    view->setFrameShape(QFrame::NoFrame);
}

}  // namespace

XDTextView::XDTextView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("XDTextView"));
    m_font = font();
    m_label = new TextView(this);
    m_label->setObjectName(QStringLiteral("XDTextView.label"));
    makeClear(m_label);
    m_label->setTextColor(Color::rgb(170, 170, 170));
    m_label->setEditable(false);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->show();
    m_textView = new TextView(this);
    m_textView->setObjectName(QStringLiteral("XDTextView.textView"));
    makeClear(m_textView);
    m_textView->setTextColor(Color::rgb(170, 170, 170));
    m_textView->setDelegate(this);
    m_textView->show();
    m_textView->raise();
    layoutSubviews();
}

void XDTextView::setXD_placehodel(const QString& placeholder)
{
    m_placeholder = placeholder;
    m_label->setText(placeholder);
    layoutSubviews();
}

void XDTextView::setXD_placehodelColor(const QColor& color)
{
    m_placeholderColor = color;
    m_label->setTextColor(color);
}

void XDTextView::setXD_textColor(const QColor& color)
{
    m_textColor = color;
    m_textView->setTextColor(color);
}

void XDTextView::setXD_font(const QFont& font)
{
    m_font = font;
    m_label->setFont(font);
    m_textView->setFont(font);
    layoutSubviews();
}

void XDTextView::setXD_text(const QString& text)
{
    m_text = text;
    m_textView->setText(text);
    m_label->setHidden(m_textView->length() > 0);
}

QSizeF XDTextView::sizeWithText(const QString& text, const QFont& font, double maxW)
{
    return TextMeasure::measure(text, font, maxW, double(std::numeric_limits<float>::max()), 4);
}

QSizeF XDTextView::sizeWithText(const QString& text, const QFont& font)
{
    return sizeWithText(text, font, double(std::numeric_limits<float>::max()));
}

void XDTextView::layoutSubviews()
{
    if (!m_label || !m_textView)
        return;
    const QRectF frame = Geometry::frame(this);
    const double w = frame.width();
    const double h = frame.height();
    const QSizeF placeholder = sizeWithText(m_label->text(), m_font, w);
    Geometry::setFrame(m_label, QRectF(0, 0, w, placeholder.height()));
    m_label->setTextContainerInset(QMarginsF(0, 0, 0, 0));
    Geometry::setFrame(m_textView, QRectF(0, 0, w, std::max(0.0, h - 10)));
    m_textView->setTextContainerInset(QMarginsF(0, 0, 0, 0));
}

bool XDTextView::textViewShouldChangeText(TextView& view, int, int, const QString& replacement)
{
    if (replacement == QLatin1String("\n")) {
        view.resignFirstResponder();
        return false;
    }
    return true;
}

void XDTextView::textViewDidChange(TextView& view)
{
    m_label->setHidden(view.length() > 0);
    m_text = view.text();
}
