#include "moments/BRMessageButton.h"

#include "moments/BRFieldImages.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

BRMessageButton::BRMessageButton(QWidget* parent)
    : Control(parent)
{
    setObjectName(QStringLiteral("messageButton"));
    Geometry::setBackgroundColor(this, QColor(211, 211, 211));
    Geometry::setCornerRadius(this, 16);
    Geometry::setBorder(this, 2, QColor(235, 237, 244));
    m_imageView = new ImageView(this);
    m_imageView->setObjectName(QStringLiteral("messageButtonAvatar"));
    m_imageView->setContentMode(ContentMode::ScaleAspectFill);
    m_imageView->setClipsToBounds(true);
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textLabel = new Label(this);
    m_textLabel->setObjectName(QStringLiteral("messageButtonText"));
    m_textLabel->setTextColor(Color::grey());
    m_textLabel->setFont(Fonts::systemFont(10));
    m_textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BRMessageButton::setImageUrl(const QString& imageUrl)
{
    BRFieldImages::load(m_imageView, imageUrl);
}

void BRMessageButton::setText(const QString& text)
{
    m_textLabel->setText(text);
}

void BRMessageButton::resizeEvent(QResizeEvent* event)
{
    Control::resizeEvent(event);
    const QRectF bounds = Geometry::bounds(this);
    const double side = bounds.height() - 6;
    Geometry::setFrame(m_imageView, QRectF(10, 3, side, side));
    m_imageView->setCornerRadius(side / 2);
    const double x = 10 + side + 6;
    Geometry::setFrame(m_textLabel, QRectF(x, 3, bounds.width() - 10 - x, side));
}
