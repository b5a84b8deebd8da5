#include "wallet/BRPayMethodButton.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "wallet/WalletArt.h"

#include <QPainter>

BRPayMethodButton::BRPayMethodButton(QWidget* parent) : Control(parent)
{
    m_iconView = new ImageView(this);
    m_titleLabel = new Label(this);
    m_titleLabel->setFont(Fonts::systemFont(14));
    m_titleLabel->setTextColor(WalletArt::kDarkGrey);
    m_checkView = new ImageView(this);
    m_checkView->setImage(Images::named(QStringLiteral("recharge_in")));
    m_checkView->hide();
}

void BRPayMethodButton::setIcon(const QString& icon)
{
    m_icon = icon;
    m_iconView->setImage(Images::named(icon));
}

QString BRPayMethodButton::title() const
{
    return m_titleLabel->text();
}

void BRPayMethodButton::setTitle(const QString& title)
{
    m_titleLabel->setText(title);
}

void BRPayMethodButton::setSelected(bool selected)
{
    Control::setSelected(selected);
    m_checkView->setVisible(selected);
    update();
}

bool BRPayMethodButton::checkShown() const
{
    return !m_checkView->isHidden();
}

void BRPayMethodButton::resizeEvent(QResizeEvent* event)
{
    Control::resizeEvent(event);
    Geometry::setFrame(m_iconView, QRectF(12, 12, 20, 20));
    Geometry::setFrame(m_titleLabel, QRectF(12 + 20 + 12, 12, 80, 20));
    Geometry::setFrame(m_checkView, QRectF(width() - 12 - 20, 12, 20, 20));
}

void BRPayMethodButton::paintEvent(QPaintEvent* event)
{
    Control::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(isSelected() ? WalletArt::kBlue : QColor(220, 220, 220), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
