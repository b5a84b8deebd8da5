#pragma once

#include "platform/ui/controls/Button.h"

#include "platform/ui/kernel/View.h"

#include <QPointer>


class BRRechargeHeaderViewDelegate {
public:
    virtual ~BRRechargeHeaderViewDelegate() = default;
    virtual void didSelectedUB() {}
    virtual void didSelectedTB() {}
};

// The top-up screen's two tabs "U币充值" and "通币充值" with a sliding blue indicator.
class BRRechargeHeaderView final : public View {
public:
    explicit BRRechargeHeaderView(const QRectF& frame, QWidget* parent = nullptr);

    void setDelegate(BRRechargeHeaderViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] Button* UBButton() const { return m_ubButton; }
    [[nodiscard]] Button* TBButton() const { return m_tbButton; }
    [[nodiscard]] View* indicator() const { return m_indicator; }
    // Marks the half, slides the indicator, then tells the delegate (also for the chosen half).
    void choose(bool tongBi);

private:
    BRRechargeHeaderViewDelegate* m_delegate = nullptr;
    QPointer<Button> m_ubButton;
    QPointer<Button> m_tbButton;
    QPointer<View> m_indicator;
    QPointer<View> m_separator;
};
