#include "wallet/BRChargeView.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "wallet/WalletArt.h"

#include <algorithm>
#include <cmath>

BRChargeView::BRChargeView(QWidget* parent) : View(parent)
{
    setObjectName(QStringLiteral("chargeView"));
    setBackgroundColor(Qt::white);
    Geometry::setCornerRadius(this, 10);

    m_titleLabel = new Label(AppLocalizedString(QStringLiteral("余额")), this);
    m_titleLabel->setFont(Fonts::boldSystemFont(16));
    m_titleLabel->setTextColor(WalletArt::kLightGrey);
    m_titleLabel->setTextAlignment(TextAlignment::Center);

    m_priceLabel = new Label(this);
    m_priceLabel->setObjectName(QStringLiteral("chargePrice"));
    m_priceLabel->setFont(Fonts::font(QStringLiteral("ArialMT"), 48));
    m_priceLabel->setTextColor(WalletArt::kBlue);
    m_priceLabel->setTextAlignment(TextAlignment::Center);

    m_tipLabel = new Label(AppLocalizedString(QStringLiteral("U币")), this);
    m_tipLabel->setObjectName(QStringLiteral("chargeTip"));
    m_tipLabel->setFont(Fonts::systemFont(16));
    m_tipLabel->setTextColor(WalletArt::kLightGrey);

    m_line = new View(this);
    m_line->setBackgroundColor(QColor(242, 242, 242));

    const auto makeButton = [this](const QString& title, const QString& image) {
        auto* button = new Button(ButtonType::Custom, this);
        button->setTitle(AppLocalizedString(title));
        button->setTitleColor(WalletArt::kLightGrey);
        button->titleLabel()->setFont(Fonts::systemFont(14));
        button->setImage(Images::named(image));
        return button;
    };
    m_rechargeButton = makeButton(QStringLiteral("账户充值"), QStringLiteral("account_recharge"));
    m_rechargeButton->setObjectName(QStringLiteral("rechargeButton"));
    m_rechargeButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        if (m_delegate)
            m_delegate->chargeViewDidGotoRecharge();
    }, this);
    m_detailButton = makeButton(QStringLiteral("账单详情"), QStringLiteral("account_detail"));
    m_detailButton->setObjectName(QStringLiteral("detailButton"));
    m_detailButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        if (m_delegate)
            m_delegate->chargeViewDidGotoDetail();
    }, this);
}

QString BRChargeView::tip() const
{
    return m_tipLabel->text();
}

void BRChargeView::setTip(const QString& tip)
{
    m_tipLabel->setText(tip);
    layoutSubviews();
}

QString BRChargeView::price() const
{
    return m_priceLabel->text();
}

void BRChargeView::setPrice(const QString& price)
{
    m_priceLabel->setText(price);
    layoutSubviews();
}

void BRChargeView::layoutSubviews()
{
    const double w = width();
    Geometry::setFrame(m_titleLabel, QRectF((w - 80) / 2, 20, 80, 20));
    const double priceWidth = Fonts::boundingSize(m_priceLabel->text(), m_priceLabel->font(), 1e6).width();
    const double priceTop = 20 + 20 + 24;
    Geometry::setFrame(m_priceLabel, QRectF(w / 2 - 24 - priceWidth / 2, priceTop, priceWidth, 48));
    // The unit is 40 wide, or as wide as a longer localised unit needs (within the card).
    const double tipLeft = w / 2 - 24 + priceWidth / 2 + 4;
    const double tipWidth = std::min(std::max(40.0, std::ceil(Fonts::boundingSize(m_tipLabel->text(), m_tipLabel->font(), 1e6).width())),
                                     std::max(40.0, w - tipLeft - 4));
    Geometry::setFrame(m_tipLabel, QRectF(tipLeft, priceTop + 48 - 2 - 14, tipWidth, 14));
    Geometry::setFrame(m_line, QRectF(0, 164, w, 1));
    Geometry::setFrame(m_rechargeButton, QRectF(0, 165, w / 2, 44));
    Geometry::setFrame(m_detailButton, QRectF(w / 2, 165, w / 2, 44));
}
