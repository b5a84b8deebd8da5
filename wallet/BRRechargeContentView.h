#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "wallet/BRRechargeButton.h"

#include "platform/sdk/InAppPurchase.h"
#include "platform/ui/kernel/View.h"

#include <QList>
#include <QPointer>

class BRRechargeContentView;

class BRRechargeContentViewDelegate {
public:
    virtual ~BRRechargeContentViewDelegate() = default;
    virtual void rechargeViewDidRechargeAtIndex(BRRechargeContentView& view, int index,
                                                const QList<StoreProduct>& buttonArray) = 0;
};

// The top-up panel: a title, one tile per store product (three to a row) and "充值". When
// there are no products a note says why.
class BRRechargeContentView final : public View {
public:
    explicit BRRechargeContentView(const QRectF& frame, QWidget* parent = nullptr);

    void setDelegate(BRRechargeContentViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] QString title() const;
    void setTitle(const QString& title);
    // Replaces the tiles; none is marked, and the chosen position is kept.
    void setButtonArray(const QList<StoreProduct>& products);
    [[nodiscard]] QList<StoreProduct> buttonArray() const { return m_buttonArray; }
    [[nodiscard]] QList<BRRechargeButton*> buttons() const;
    [[nodiscard]] int selectedIndex() const { return m_selectedIndex; }
    [[nodiscard]] BRRechargeButton* lastButton() const { return m_lastButton; }
    [[nodiscard]] Button* rechargeButton() const { return m_rechargeButton; }
    [[nodiscard]] Label* noteLabel() const { return m_noteLabel; }
    // The note shown while there are no tiles (empty: none).
    void setNote(const QString& note);
    void tapTile(BRRechargeButton* tile);
    void alipay() { m_payType = 1; }
    void wepay() { m_payType = 2; }

private:
    void layoutTiles();

    BRRechargeContentViewDelegate* m_delegate = nullptr;
    QList<StoreProduct> m_buttonArray;
    QList<QPointer<BRRechargeButton>> m_buttons;
    int m_selectedIndex = 0;
    int m_payType = 0;
    QPointer<BRRechargeButton> m_lastButton;
    QPointer<Label> m_titleLabel;
    QPointer<Label> m_noteLabel;
    QPointer<Button> m_rechargeButton;
};
