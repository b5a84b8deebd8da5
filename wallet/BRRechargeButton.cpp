#include "wallet/BRRechargeButton.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "wallet/WalletArt.h"

BRRechargeButton::BRRechargeButton(QWidget* parent) : Control(parent)
{
    m_countLabel = new Label(this);
    m_countLabel->setFont(Fonts::systemFont(18));
    m_countLabel->setTextAlignment(TextAlignment::Center);
    m_priceLabel = new Label(this);
    m_priceLabel->setFont(Fonts::systemFont(12));
    m_priceLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setCornerRadius(this, 8);
    Geometry::setBorder(this, 1, WalletArt::kBlue);
    restyle();
}

QString BRRechargeButton::count() const
{
    return m_countLabel->text();
}

void BRRechargeButton::setCount(const QString& count)
{
    m_countLabel->setText(count);
}

QString BRRechargeButton::price() const
{
    return m_priceLabel->text();
}

void BRRechargeButton::setPrice(const QString& price)
{
    m_priceLabel->setText(price);
}

void BRRechargeButton::setSelected(bool selected)
{
    Control::setSelected(selected);
    restyle();
}

QString BRRechargeButton::description() const
{
    const QRectF f = Geometry::frame(this);
    return QStringLiteral("%1-{{%2, %3}, {%4, %5}}")
        .arg(Geometry::tag(this))
        .arg(f.x())
        .arg(f.y())
        .arg(f.width())
        .arg(f.height());
}

void BRRechargeButton::restyle()
{
    const bool chosen = isSelected();
    Geometry::setBackgroundColor(this, chosen ? WalletArt::kBlue : QColor(Qt::white));
    m_countLabel->setTextColor(chosen ? QColor(Qt::white) : WalletArt::kBlue);
    m_priceLabel->setTextColor(chosen ? QColor(Qt::white) : WalletArt::kBlue);
}

void BRRechargeButton::resizeEvent(QResizeEvent* event)
{
    Control::resizeEvent(event);
    Geometry::setFrame(m_countLabel, QRectF(0, 14, width(), 22));
    Geometry::setFrame(m_priceLabel, QRectF(0, 35, width(), 22));
}
