#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"

#include "platform/ui/kernel/View.h"

#include <QPointer>


class BRChargeViewDelegate {
public:
    virtual ~BRChargeViewDelegate() = default;
    virtual void chargeViewDidGotoRecharge() {}
    virtual void chargeViewDidGotoDetail() {}
};

// The balance card: "余额", the balance in large blue digits with the coin name beside it, and
// the buttons "账户充值" and "账单详情".
class BRChargeView final : public View {
public:
    explicit BRChargeView(QWidget* parent = nullptr);

    void setDelegate(BRChargeViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] QString tip() const;
    void setTip(const QString& tip);
    [[nodiscard]] QString price() const;
    void setPrice(const QString& price);

    [[nodiscard]] Label* priceLabel() const { return m_priceLabel; }
    [[nodiscard]] Label* tipLabel() const { return m_tipLabel; }
    [[nodiscard]] Button* rechargeButton() const { return m_rechargeButton; }
    [[nodiscard]] Button* detailButton() const { return m_detailButton; }

protected:
    void layoutSubviews() override;

private:
    BRChargeViewDelegate* m_delegate = nullptr;
    QPointer<Label> m_titleLabel;
    QPointer<Label> m_priceLabel;
    QPointer<Label> m_tipLabel;
    QPointer<View> m_line;
    QPointer<Button> m_rechargeButton;
    QPointer<Button> m_detailButton;
};
