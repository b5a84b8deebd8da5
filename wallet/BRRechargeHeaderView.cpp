#include "wallet/BRRechargeHeaderView.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "wallet/WalletArt.h"

BRRechargeHeaderView::BRRechargeHeaderView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("rechargeHeaderView"));
    setBackgroundColor(Qt::white);
    const double half = frame.width() / 2;
    const double h = frame.height();
    const auto makeHalf = [&](const QString& title, double x, bool tongBi) {
        auto* button = new Button(ButtonType::Custom, this);
        button->setTitle(AppLocalizedString(title));
        button->setTitleColor(WalletArt::kLightGrey);
        button->setTitleColor(WalletArt::kBlue, ControlStateFlag::Selected);
        button->titleLabel()->setFont(Fonts::systemFont(16));
        Geometry::setFrame(button, QRectF(x, 0, half, h));
        button->addTarget(ControlEventFlag::TouchUpInside, [this, tongBi](Control*) { choose(tongBi); }, this);
        return button;
    };
    m_ubButton = makeHalf(QStringLiteral("U币充值"), 0, false);
    m_ubButton->setObjectName(QStringLiteral("UBButton"));
    m_ubButton->setSelected(true);
    m_tbButton = makeHalf(QStringLiteral("通币充值"), half, true);
    m_tbButton->setObjectName(QStringLiteral("TBButton"));
    m_indicator = new View(QRectF(33, h - 2, half - 66, 2), this);
    m_indicator->setBackgroundColor(WalletArt::kBlue);
    m_separator = new View(QRectF(half, 10, 1, 24), this);
    m_separator->setBackgroundColor(QColor(220, 220, 220));
}

void BRRechargeHeaderView::choose(bool tongBi)
{
    const double half = width() / 2;
    const QRectF target(tongBi ? half + 33 : 33, height() - 2, half - 66, 2);
    m_ubButton->setSelected(!tongBi);
    m_tbButton->setSelected(tongBi);
    const QPointer<BRRechargeHeaderView> self(this);
    Animation::animate(300, [this, target] { Geometry::setFrame(m_indicator, target); }, [self, tongBi](bool) {
        if (!self || !self->m_delegate)
            return;
        if (tongBi)
            self->m_delegate->didSelectedTB();
        else
            self->m_delegate->didSelectedUB();
    });
}
