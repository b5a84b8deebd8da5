#include "wallet/BRMyWalletViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/TOShowLoding.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/kernel/Window.h"
#include "wallet/BRChargeCell.h"
#include "wallet/BRChargeHeaderView.h"
#include "wallet/BRDetailViewController.h"
#include "wallet/BRMyWalletManager.h"
#include "wallet/BRRechargeViewController.h"
#include "wallet/WalletArt.h"

BRMyWalletViewController::BRMyWalletViewController(QObject* parent) : ViewController(parent) {}

BRMyWalletViewController::~BRMyWalletViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void BRMyWalletViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), QColor(245, 245, 245));
    requestBalance();
    m_isUB = true;
    requestHistory(QStringLiteral("1"));

    const double width = Screen::kWidth;
    const double height = Screen::kHeight;
    m_headerView = new BRMyWalletHeaderView(QRectF(0, 0, width, width), view());
    m_headerView->setDelegate(this);
    m_headerView->setPrice(Values::string(m_uBi));

    double top = 0;
    double listHeight = 0;
    if (height > 667) {
        top = width - 44;
        listHeight = height - width + 44;
    } else {
        const double offset = height > 568 ? 40 : 80;
        top = height / 2 + offset;
        listHeight = height - width - offset + 40;
    }
    m_tableView = new TableView(QRectF(0, top, width, listHeight), TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("walletTable"));
    m_tableView->setRowHeight(60);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    Geometry::setBackgroundColor(m_tableView, Qt::transparent);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    m_sectionTip = AppLocalizedString(QStringLiteral("近期U币记录"));

    QPointer<BRMyWalletViewController> self(this);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("ADD_COIN_SUCCESSFUL"),
                                                    [self](const Notification& note) {
                                                        if (self)
                                                            self->refreshBi(note.userInfo);
                                                    });
}

void BRMyWalletViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (Window* window = Window::keyWindow())
        ProgressHUD::hideAllFor(window, false);
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void BRMyWalletViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void BRMyWalletViewController::requestBalance()
{
    QPointer<BRMyWalletViewController> self(this);
    TOBusinessManager::POST(
        QStringLiteral("/chat/getBalance"),
        {{QStringLiteral("lyToken"), UserDefaults::standard().stringForKey(QStringLiteral("lyToken"))},
         {QStringLiteral("userId"), StringExtension::acquireUserId()}},
        {},
        [self](HttpOperation&, const QVariant& reply) {
            if (!self)
                return;
            if (TOBusinessManager::replyCode(reply) != 1) {
                TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("操作失误")));
                return;
            }
            const QVariant data = reply.toMap().value(QStringLiteral("data"));
            if (data.typeId() == QMetaType::QVariantMap) {
                const QVariantMap lyData = data.toMap().value(QStringLiteral("lyData")).toMap();
                self->m_uBi = lyData.value(QStringLiteral("balance"));
                self->m_tongBi = lyData.value(QStringLiteral("balance_tb"));
            } else {
                TOShowLoding::sharedInstance().showText(Values::string(data));
            }
            self->showBalance();
        },
        [self](HttpOperation&, const HttpError&) {
            if (self)
                TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("网络连接失败")));
        });
}

void BRMyWalletViewController::showBalance()
{
    const QVariant balance = m_type == QLatin1String("2") ? m_tongBi : m_uBi;
    m_headerView->setPrice(QString::number(WalletArt::integerPart(balance)));
}

void BRMyWalletViewController::requestHistory(const QString& type)
{
    const int request = ++m_historyRequest;
    QPointer<BRMyWalletViewController> self(this);
    BRMyWalletManager::sharedManager().getWalletHistoryWithType(type, [self, request](int, const QVariant& data) {
        // Only the answer to the latest request fills the list.
        if (!self || request != self->m_historyRequest)
            return;
        const QVariant list =
            data.toMap().value(QStringLiteral("records")).toMap().value(QStringLiteral("data"));
        self->m_history = list.typeId() == QMetaType::QVariantList ? list.toList() : QVariantList();
        self->m_tableView->reloadData();
    });
}

void BRMyWalletViewController::nvTabViewDidSelectedItem(unsigned index, NVTabButton*)
{
    const bool ub = index == 0;
    m_isUB = ub;
    m_type = ub ? QStringLiteral("1") : QStringLiteral("2");
    m_headerView->setTip(AppLocalizedString(ub ? QStringLiteral("U币") : QStringLiteral("通币")));
    m_sectionTip = AppLocalizedString(ub ? QStringLiteral("近期U币记录") : QStringLiteral("近期通币记录"));
    if (m_sectionHeader)
        m_sectionHeader->setTip(m_sectionTip);
    showBalance();
    requestHistory(m_type);
}

void BRMyWalletViewController::chargeViewDidGotoRecharge()
{
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(new BRRechargeViewController, true);
}

void BRMyWalletViewController::chargeViewDidGotoDetail()
{
    auto* detail = new BRDetailViewController;
    detail->setType(m_isUB ? QStringLiteral("1") : QStringLiteral("2"));
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(detail, true);
}

void BRMyWalletViewController::chargeViewDidBack()
{
    if (NavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

void BRMyWalletViewController::refreshBi(const QVariantMap& userInfo)
{
    const bool tb = Values::string(userInfo.value(QStringLiteral("type"))) == QLatin1String("2");
    const qint64 stored = WalletArt::integerPart(tb ? m_tongBi : m_uBi);
    const qint64 count = WalletArt::integerPart(userInfo.value(QStringLiteral("count")));
    m_headerView->setPrice(QString::number(stored + count));
    requestHistory(tb ? QStringLiteral("2") : QStringLiteral("1"));
}

int BRMyWalletViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_history.size());
}

TableViewCell* BRMyWalletViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                        const IndexPath& indexPath)
{
    BRChargeCell* cell = BRChargeCell::cellWithTableView(tableView);
    cell->setDict(m_history.value(indexPath.row).toMap());
    return cell;
}

double BRMyWalletViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

double BRMyWalletViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 44;
}

QWidget* BRMyWalletViewController::tableViewViewForHeaderInSection(TableView*, int)
{
    if (!m_sectionHeader)
        m_sectionHeader = new BRChargeHeaderView;
    m_sectionHeader->setTip(m_sectionTip);
    return m_sectionHeader;
}
