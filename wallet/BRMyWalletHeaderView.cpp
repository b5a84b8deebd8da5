#include "wallet/BRMyWalletHeaderView.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "wallet/WalletArt.h"

#include <QPainter>

BRMyWalletHeaderView::BRMyWalletHeaderView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("walletHeaderView"));
    const double w = frame.width();

    m_backButton = new Button(ButtonType::Custom, this);
    m_backButton->setObjectName(QStringLiteral("walletBack"));
    m_backButton->setImage(Images::named(QStringLiteral("rec_return")));
    Geometry::setFrame(m_backButton, QRectF(20, 30, 24, 24));
    m_backButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        if (m_delegate)
            m_delegate->chargeViewDidBack();
    }, this);

    m_titleLabel = new Label(AppLocalizedString(QStringLiteral("我的钱包")), this);
    m_titleLabel->setFont(Fonts::boldSystemFont(18));
    m_titleLabel->setTextColor(Qt::white);
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_titleLabel, QRectF((w - 120) / 2, 40, 120, 20));

    m_tabView = new NVTabView(QRectF(40, 60 + 20, w - 80, 44), this);
    m_tabView->setObjectName(QStringLiteral("walletTabs"));
    m_tabView->setItems({AppLocalizedString(QStringLiteral("U币")), AppLocalizedString(QStringLiteral("通币"))});
    m_tabView->setDelegate(this);

    m_chargeView = new BRChargeView(this);
    Geometry::setFrame(m_chargeView, QRectF(32, 80 + 44 + 24, w - 64, 208));
    m_chargeView->setDelegate(this);
}

void BRMyWalletHeaderView::paintEvent(QPaintEvent* event)
{
    View::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(rect(), Images::named(QStringLiteral("gradLayer")));
}

void BRMyWalletHeaderView::nvTabViewDidSelectedItem(unsigned index, NVTabButton* sender)
{
    if (m_delegate)
        m_delegate->nvTabViewDidSelectedItem(index, sender);
}

void BRMyWalletHeaderView::chargeViewDidGotoRecharge()
{
    if (m_delegate)
        m_delegate->chargeViewDidGotoRecharge();
}

void BRMyWalletHeaderView::chargeViewDidGotoDetail()
{
    if (m_delegate)
        m_delegate->chargeViewDidGotoDetail();
}
