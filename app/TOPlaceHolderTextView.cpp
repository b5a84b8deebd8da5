#include "app/TOPlaceHolderTextView.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

TOPlaceHolderTextView::TOPlaceHolderTextView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("TOPlaceHolderTextView"));
    // The frames are set once and do not follow later size changes.
    const double w = frame.width();
    const double h = frame.height();
    m_placeHolderLabel = new Label(this);
    m_placeHolderLabel->setObjectName(QStringLiteral("TOPlaceHolderTextView.placeHolderLabel"));
    Geometry::setFrame(m_placeHolderLabel, QRectF(5, 5, w, 20));
    m_placeHolderLabel->setTextAlignment(TextAlignment::Left);
    m_placeHolderLabel->setFont(Fonts::systemFont(14));
    m_placeHolderLabel->setTextColor(Color::grey());
    m_placeHolderLabel->setText(m_placeHolder);
    m_placeHolderLabel->show();
    m_textView = new TextView(this);
    m_textView->setObjectName(QStringLiteral("TOPlaceHolderTextView.textView"));
    Geometry::setFrame(m_textView, QRectF(0, 0, w, h));
    Geometry::setBackgroundColor(m_textView, Qt::transparent);
    m_textView->viewport()->setAutoFillBackground(false);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setTextColor(Qt::black);
    m_textView->setDelegate(this);
    m_textView->show();
    m_textView->raise();
}

void TOPlaceHolderTextView::setPlaceHolder(const QString& placeHolder)
{
    m_placeHolder = placeHolder;
    m_placeHolderLabel->setText(placeHolder);
}

QString TOPlaceHolderTextView::textViewText() const
{
    return m_textView->text();
}

void TOPlaceHolderTextView::textViewDidChange(TextView& view)
{
    m_placeHolderLabel->setText(view.length() > 0 ? QString(QLatin1String("")) : m_placeHolder);
}
