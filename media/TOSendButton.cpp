/*
 * Shows a send button whose enabled state, badge visibility and badge text all follow one count,
 * set through setPhotosCount. The badge is a coloured view with a label over it, both given the
 * same frame by placeBadge, at construction and after each resize.
 */
#include "media/TOSendButton.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOSendButton::TOSendButton(QWidget* parent)
    : Button(ButtonType::Custom, parent)
{
    setTitleColor(Color::rgb(9, 187, 7), ControlStateFlag::Normal);
    setTitleColor(Color::rgb(182, 225, 187), ControlStateFlag::Disabled);
    titleLabel()->setFont(Fonts::systemFont(14));
    m_countBgView = new QWidget(this);
    m_countBgView->setObjectName(QStringLiteral("sendCountBadge"));
    Geometry::setBackgroundColor(m_countBgView, Color::rgb(9, 187, 7));
    Geometry::setCornerRadius(m_countBgView, 10);
    Geometry::setUserInteractionEnabled(m_countBgView, false);
    m_countLabel = new Label(this);
    m_countLabel->setObjectName(QStringLiteral("sendCountLabel"));
    m_countLabel->setTextColor(Qt::white);
    m_countLabel->setFont(Fonts::systemFont(14));
    m_countLabel->setTextAlignment(TextAlignment::Center);
    placeBadge();
    // Run last, since it uses both badge widgets; a new button starts disabled with its badge
    // hidden.
    setPhotosCount(0);
}

double TOSendButton::designScaled(double value)
{
    // On a screen 1104 high the factor is 0.5, so barHeight() is 147 * 0.5 = 73.5.
    return value * Screen::bounds().height() / 2208.0;
}

void TOSendButton::placeBadge()
{
    // Centred in barHeight(), not in the button's own height: 73.5 gives y = 26.75. The side of 20
    // matches the corner radius of 10, which makes the badge round.
    const QRectF badge(0, (barHeight() - 20) / 2, 20, 20);
    Geometry::setFrame(m_countBgView, badge);
    Geometry::setFrame(m_countLabel, badge);
    m_countBgView->raise();
    m_countLabel->raise();
}

void TOSendButton::resizeEvent(QResizeEvent* event)
{
    Button::resizeEvent(event);
    placeBadge();
}

void TOSendButton::setPhotosCount(qint64 count)
{
    m_photosCount = count;
    setEnabled(count != 0);
    m_countBgView->setVisible(count != 0);
    m_countLabel->setVisible(count != 0);
    m_countLabel->setText(QString::number(count));
}
