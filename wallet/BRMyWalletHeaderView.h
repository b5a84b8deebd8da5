#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "app/NVTabButton.h"

#include "app/NVTabView.h"
#include "platform/ui/kernel/View.h"
#include "wallet/BRChargeView.h"

#include <QPointer>


class BRMyWalletHeaderViewDelegate {
public:
    virtual ~BRMyWalletHeaderViewDelegate() = default;
    virtual void nvTabViewDidSelectedItem(unsigned index, NVTabButton* sender) {}
    virtual void chargeViewDidGotoRecharge() {}
    virtual void chargeViewDidGotoDetail() {}
    virtual void chargeViewDidBack() {}
};

// The coin wallet's header: background picture, back button, "我的钱包", the tabs U币 and
// 通币, and the balance card.
class BRMyWalletHeaderView final : public View, public NVTabViewDelegate, public BRChargeViewDelegate {
public:
    explicit BRMyWalletHeaderView(const QRectF& frame, QWidget* parent = nullptr);

    void setDelegate(BRMyWalletHeaderViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] QString tip() const { return m_chargeView->tip(); }
    void setTip(const QString& tip) { m_chargeView->setTip(tip); }
    [[nodiscard]] QString price() const { return m_chargeView->price(); }
    void setPrice(const QString& price) { m_chargeView->setPrice(price); }

    [[nodiscard]] NVTabView* tabView() const { return m_tabView; }
    [[nodiscard]] BRChargeView* chargeView() const { return m_chargeView; }
    [[nodiscard]] Button* backButton() const { return m_backButton; }

    void nvTabViewDidSelectedItem(unsigned index, NVTabButton* sender) override;
    void chargeViewDidGotoRecharge() override;
    void chargeViewDidGotoDetail() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BRMyWalletHeaderViewDelegate* m_delegate = nullptr;
    QPointer<Button> m_backButton;
    QPointer<Label> m_titleLabel;
    QPointer<NVTabView> m_tabView;
    QPointer<BRChargeView> m_chargeView;
};
