#pragma once

#include "platform/ui/overlays/ProgressHUD.h"

#include "app/BaseViewController.h"
#include "wallet/BRRechargeContentView.h"
#include "wallet/BRRechargeHeaderView.h"
#include "wallet/YQInAppPurchaseTool.h"

#include <QPointer>
#include <QStringList>


// "账户充值": buys U币 or 通币 through the platform's in-app purchase. The screen is the
// delegate of the purchase tool and reports each outcome in a HUD; after a credited purchase
// it posts "ADD_COIN_SUCCESSFUL" {"type", "count"} and returns to the navigation root. Only the
// answer for the coin shown fills the panel; a failed product request is shown as such.
class BRRechargeViewController : public BaseViewController,
                                 public BRRechargeHeaderViewDelegate,
                                 public BRRechargeContentViewDelegate,
                                 public YQInAppPurchaseToolDelegate {
    Q_OBJECT
public:
    explicit BRRechargeViewController(QObject* parent = nullptr);

    [[nodiscard]] static QStringList productIdentifiers(bool tongBi);

    void creatUI() override;
    [[nodiscard]] bool isTongB() const { return m_isTongB; }
    [[nodiscard]] BRRechargeHeaderView* headerView() const { return m_headerView; }
    [[nodiscard]] BRRechargeContentView* contentView() const { return m_contentView; }
    // The HUD of the last report (null once gone).
    [[nodiscard]] ProgressHUD* hud() const { return m_hud; }

    void didSelectedUB() override;
    void didSelectedTB() override;
    void rechargeViewDidRechargeAtIndex(BRRechargeContentView& view, int index,
                                        const QList<StoreProduct>& buttonArray) override;
    void BuyProduct(const StoreProduct& product);
    void restoreProduct();

    void IAPToolSysWrong() override;
    void IAPToolGotProducts(const QList<StoreProduct>& products) override;
    void IAPToolBoughtProductSuccessedWithProductID(const QString& productID, const QVariantMap& info,
                                                    const StoreProduct& product) override;
    void IAPToolCanceldWithProductID(const QString& productID) override;
    void IAPToolBeginCheckingdWithProductID(const QString& productID) override;
    void IAPToolCheckRedundantWithProductID(const QString& productID) override;

private:
    enum class HudKind { Spinner, Info, Success };
    void showHud(HudKind kind, const QString& text, const QString& details = {});
    void requestProducts(bool tongBi);

    bool m_isTongB = false;
    YQInAppPurchaseTool* m_IAPTool = nullptr;
    QPointer<BRRechargeHeaderView> m_headerView;
    QPointer<BRRechargeContentView> m_contentView;
    QPointer<ProgressHUD> m_hud;
};
