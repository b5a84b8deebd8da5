#include "wallet/BRChargeHeaderView.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "wallet/WalletArt.h"

BRChargeHeaderView::BRChargeHeaderView(QWidget* parent) : View(parent)
{
    setObjectName(QStringLiteral("chargeHeaderView"));
    setBackgroundColor(Qt::white);
    m_label = new Label(this);
    m_label->setObjectName(QStringLiteral("chargeHeaderTip"));
    m_label->setFont(Fonts::systemFont(16));
    m_label->setTextColor(WalletArt::kDarkGrey);
    m_line = new View(this);
    m_line->setBackgroundColor(QColor(242, 242, 242));
    layoutSubviews();
}

QString BRChargeHeaderView::tip() const
{
    return m_label->text();
}

void BRChargeHeaderView::setTip(const QString& tip)
{
    m_label->setText(tip);
}

void BRChargeHeaderView::layoutSubviews()
{
    Geometry::setFrame(m_label, QRectF(20, 0, 200, 44));
    Geometry::setFrame(m_line, QRectF(0, height() - 1, width(), 1));
}
