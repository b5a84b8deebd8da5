#include "wallet/BRRechargeViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/kernel/Window.h"

namespace {

constexpr int kInfoHudMs = 2000;

QString kindOf(const QString& productId)
{
    return productId.left(1);
}

}  // namespace

BRRechargeViewController::BRRechargeViewController(QObject* parent) : BaseViewController(parent) {}

QStringList BRRechargeViewController::productIdentifiers(bool tongBi)
{
    const QString kind = tongBi ? QStringLiteral("2") : QStringLiteral("1");
    QStringList ids;
    for (const char* count : {"0001", "0002", "0005", "0008", "0015", "0030", "0059"})
        ids << kind + QLatin1Char('0') + QLatin1String(count);
    return ids;
}

void BRRechargeViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("账户充值")));
    Geometry::setBackgroundColor(view(), QColor(245, 245, 245));
    m_IAPTool = &YQInAppPurchaseTool::defaultTool();
    m_IAPTool->setDelegate(this, this);
    const double width = Geometry::bounds(view()).width();
    m_headerView = new BRRechargeHeaderView(QRectF(0, 2, width, 44), view());
    m_headerView->setDelegate(this);
    m_contentView = new BRRechargeContentView(QRectF(0, 56, width, 440), view());
    m_contentView->setDelegate(this);
    requestProducts(false);
}

void BRRechargeViewController::requestProducts(bool tongBi)
{
    m_contentView->setNote(QString());
    showHud(HudKind::Spinner, AppLocalizedString(QStringLiteral("努力加载中...")));
    m_IAPTool->requestProductsWithProductArray(productIdentifiers(tongBi));
}

void BRRechargeViewController::showHud(HudKind kind, const QString& text, const QString& details)
{
    Window* window = Window::keyWindow();
    if (!window)
        return;
    ProgressHUD::hideAllFor(window, false);
    m_hud = ProgressHUD::showAddedTo(window, false);
    m_hud->setObjectName(QStringLiteral("rechargeHud"));
    m_hud->setRemoveFromSuperviewOnHide(true);
    // The screen stays usable (back, tabs) under every report.
    m_hud->setMask(ProgressHUD::Mask::None);
    m_hud->setLabelText(text);
    m_hud->setDetailsText(details);
    switch (kind) {
    case HudKind::Spinner:
        m_hud->setMode(ProgressHUD::Mode::Indeterminate);
        break;
    case HudKind::Info:
        m_hud->setMode(ProgressHUD::Mode::Info);
        m_hud->hide(true, kInfoHudMs);
        break;
    case HudKind::Success:
        m_hud->setMode(ProgressHUD::Mode::Success);
        m_hud->hide(true, kInfoHudMs);
        break;
    }
}

void BRRechargeViewController::didSelectedUB()
{
    m_contentView->setTitle(AppLocalizedString(QStringLiteral("充值U币")));
    if (m_isTongB)
        requestProducts(false);
    m_isTongB = false;
}

void BRRechargeViewController::didSelectedTB()
{
    m_contentView->setTitle(AppLocalizedString(QStringLiteral("充值通币")));
    if (!m_isTongB)
        requestProducts(true);
    m_isTongB = true;
}

void BRRechargeViewController::IAPToolSysWrong()
{
    m_contentView->setButtonArray({});
    m_contentView->setNote(AppLocalizedString(QStringLiteral("无法连接应用商店，暂时不能充值")));
    showHud(HudKind::Info, AppLocalizedString(QStringLiteral("获取商品失败")),
            AppLocalizedString(QStringLiteral("无法连接应用商店，暂时不能充值")));
}

void BRRechargeViewController::IAPToolGotProducts(const QList<StoreProduct>& products)
{
    // An answer for the coin no longer shown is dropped.
    const QString shownKind = m_isTongB ? QStringLiteral("2") : QStringLiteral("1");
    if (!products.isEmpty() && kindOf(products.first().productIdentifier) != shownKind)
        return;
    if (Window* window = Window::keyWindow())
        ProgressHUD::hideAllFor(window, false);
    m_contentView->setButtonArray(products);
    m_contentView->setNote(QString());
}

void BRRechargeViewController::rechargeViewDidRechargeAtIndex(BRRechargeContentView&, int index,
                                                              const QList<StoreProduct>& buttonArray)
{
    if (index < 0 || index >= buttonArray.size()) {
        showHud(HudKind::Info, AppLocalizedString(QStringLiteral("暂无可购买的商品")));
        return;
    }
    BuyProduct(buttonArray.at(index));
}

void BRRechargeViewController::BuyProduct(const StoreProduct& product)
{
    showHud(HudKind::Spinner, AppLocalizedString(QStringLiteral("正在购买商品")));
    if (!m_IAPTool->buyProduct(product.productIdentifier))
        showHud(HudKind::Info, AppLocalizedString(QStringLiteral("购买失败")));
}

void BRRechargeViewController::restoreProduct()
{
    showHud(HudKind::Spinner, AppLocalizedString(QStringLiteral("正在恢复商品")));
    m_IAPTool->restorePurchase();
}

void BRRechargeViewController::IAPToolCanceldWithProductID(const QString&)
{
    showHud(HudKind::Info, AppLocalizedString(QStringLiteral("购买失败")));
}

void BRRechargeViewController::IAPToolBeginCheckingdWithProductID(const QString&)
{
    showHud(HudKind::Spinner, AppLocalizedString(QStringLiteral("正在验证购买...")));
}

void BRRechargeViewController::IAPToolCheckRedundantWithProductID(const QString&)
{
    showHud(HudKind::Info, AppLocalizedString(QStringLiteral("重复验证了")));
}

void BRRechargeViewController::IAPToolBoughtProductSuccessedWithProductID(const QString& productID,
                                                                         const QVariantMap& info,
                                                                         const StoreProduct&)
{
    if (Values::integer(info.value(QStringLiteral("code"))) != 200 || info.isEmpty()) {
        showHud(HudKind::Info, QStringLiteral("充值失败:%1").arg(Values::string(info.value(QStringLiteral("msg")))));
        return;
    }
    showHud(HudKind::Success, QStringLiteral("充值成功"));
    const double count = m_IAPTool->priceOfProduct(productID).toDouble();
    NotificationCenter::defaultCenter().post(QStringLiteral("ADD_COIN_SUCCESSFUL"), {},
                                             {{QStringLiteral("type"), kindOf(productID)},
                                              {QStringLiteral("count"), count}});
    if (NavigationController* navigation = navigationController())
        navigation->popToRootViewController(true);
}
