#include "profile/BRSettingViewController.h"

#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/BRLanguagesViewController.h"
#include "app/StringExtension.h"
#include "app/TOShowLoding.h"
#include "contacts/TOBlackListViewController.h"
#include "login/ChangeCodeStepOneVC.h"
#include "messaging/TOMessageListModel.h"
#include "net/TOAccountModel.h"
#include "profile/BRSettingCell.h"
#include "profile/TOAboutUsViewController.h"
#include "profile/TOMyManager.h"
#include "storage/BRClearCache.h"
#include "storage/TOSQDBAccountDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "translation/TKLanguageModel.h"
#include "wallet/SetPayCodeVC.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/kernel/Control.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/ProgressHUD.h"

namespace {

constexpr double kSettingRowHeight = 60;
constexpr int kSettingShowDelayMs = 200;
constexpr int kSettingDoneHudMs = 1200;

QString settingOnOff(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QWidget* settingHudHost()
{
    return Window::keyWindow();
}

}  // namespace

BRSettingViewController::BRSettingViewController(QObject* parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("settingsScreen"));
}

BRSettingViewController::~BRSettingViewController() = default;

void BRSettingViewController::loadView()
{
    m_tableView = new TableView(TableViewStyle::Plain);
    m_tableView->setObjectName(QStringLiteral("settingsTable"));
    setView(m_tableView);
}

void BRSettingViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("系统设置")));
    for (const char* title : {"多语言环境", "翻译显示", "设置支付密码", "修改登录密码", "新消息提醒", "手机号可搜索到我",
                              "通讯录黑名单", "清除缓存", "清除所有聊天记录", "关于我们"})
        m_titles.append(AppLocalizedString(QString::fromUtf8(title)));
    for (int row = 0; row < RowCount; ++row)
        m_types.append(row == NewMessage || row == SearchByPhone);

    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    Geometry::setBackgroundColor(m_tableView, QColor(240, 240, 240));
    m_tableView->setRowHeight(kSettingRowHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    checkVersion();
}

int BRSettingViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_titles.size());
}

double BRSettingViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return kSettingRowHeight;
}

QString BRSettingViewController::languageSubtitle() const
{
    const UserDefaults& defaults = UserDefaults::standard();
    if (defaults.boolForKey(QStringLiteral("is_follewed_language")))
        return AppLocalizedString(QStringLiteral("系统跟随"));
    return TKLanguageModel::queryLanguagesWithAppleCode(defaults.stringForKey(QStringLiteral("current_language")))
        .language_name;
}

TableViewCell* BRSettingViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    BRSettingCell* cell = BRSettingCell::cellWithTableView(tableView);
    const int row = indexPath.row;
    if (row < 0 || row >= m_titles.size())
        return cell;
    cell->setTitle(m_titles.at(row));
    cell->setIsSwitch(m_types.at(row));
    cell->aswitch()->removeAllTargets();
    switch (row) {
    case Languages:
        cell->setSubTitle(languageSubtitle());
        break;
    case ClearCache:
        cell->setSubTitle(BRClearCache::getCacheSize());
        break;
    case NewMessage:
    case SearchByPhone: {
        const TOAccountModel me = TOAccountModel::myself();
        Switch* aswitch = cell->aswitch();
        if (row == NewMessage) {
            m_messageNewSwitch = aswitch;
            aswitch->setOn(me.notificationNew == QLatin1String("1"));
        } else {
            m_searchWithPhoneSwitch = aswitch;
            aswitch->setOn(me.searchMobile == QLatin1String("1"));
        }
        aswitch->addTarget(ControlEventFlag::ValueChanged,
                           [this](Control* sender) { userSetPrivate(qobject_cast<Switch*>(sender)); }, this);
        break;
    }
    default:
        cell->setSubTitle(QString());
        break;
    }
    return cell;
}

void BRSettingViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    NavigationController* navigation = navigationController();
    switch (indexPath.row) {
    case Languages: {
        auto* languages = new BRLanguagesViewController;
        languages->setType(QString::fromLatin1(BRLanguagesViewController::kTypeMultiple));
        if (navigation)
            navigation->pushViewController(languages, true);
        else
            delete languages;
        break;
    }
    case TranslationDisplay: {
        TOShowLoding::sharedInstance().showLoadingWithTitle(AppLocalizedString(QStringLiteral("努力加载中...")));
        // The delay holds the list until it fires; a list no longer shown pushes nothing.
        Retained<BRSettingViewController> self(this);
        Dispatch::after(kSettingShowDelayMs, [self] {
            TOShowLoding::sharedInstance().hiddenLoading();
            if (!self || !self->navigationController())
                return;
            auto* languages = new BRLanguagesViewController;
            languages->setType(QStringLiteral("show"));
            self->navigationController()->pushViewController(languages, true);
        });
        break;
    }
    case PayPassword:
        if (navigation) {
            auto* pay = new SetPayCodeVC;
            pay->setTitle(AppLocalizedString(QStringLiteral("设置支付密码")));
            pay->setNaviTitle(AppLocalizedString(QStringLiteral("设置支付密码")));
            navigation->pushViewController(pay, true);
        }
        break;
    case LoginPassword:
        if (navigation) {
            auto* change = new ChangeCodeStepOneVC;
            change->setNaviTitle(AppLocalizedString(QStringLiteral("修改密码")));
            navigation->pushViewController(change, true);
        }
        break;
    case BlackList:
        if (navigation)
            navigation->pushViewController(new TOBlackListViewController, true);
        break;
    case ClearCache:
        clearCache();
        break;
    case ClearChats:
        clearChatRecords();
        break;
    case AboutUs:
        if (navigation)
            navigation->pushViewController(new TOAboutUsViewController, true);
        break;
    default:
        break;
    }
}

void BRSettingViewController::userSetPrivate(Switch* changed)
{
    if (!m_messageNewSwitch || !m_searchWithPhoneSwitch)
        return;
    const QString newNotification = settingOnOff(m_messageNewSwitch->isOn());
    const QString searchMobile = settingOnOff(m_searchWithPhoneSwitch->isOn());
    QPointer<BRSettingViewController> self(this);
    QPointer<Switch> changedSwitch(changed);
    TOMyManager::userSetPrivateSetting(
        {{QStringLiteral("newNotification"), newNotification}, {QStringLiteral("searchMobile"), searchMobile}},
        [self, changedSwitch, newNotification, searchMobile](int result, const QVariant&) {
            if (result == 1) {
                // The account row and the stored user hold the two switches as the server now does.
                TOSQDBAccountDataModel::sharedInstance().updataStatusToDataBaseNewNotificationNeedAuthSearchMobile(
                    StringExtension::acquireUserId(), newNotification, QString(QLatin1String("")), searchMobile);
                UserDefaults& defaults = UserDefaults::standard();
                QVariantMap myInfo = defaults.dictionaryForKey(QStringLiteral("myInfo"));
                if (!myInfo.isEmpty()) {
                    myInfo.insert(QStringLiteral("newNotification"), newNotification);
                    myInfo.insert(QStringLiteral("searchMobile"), searchMobile);
                    defaults.setObject(myInfo, QStringLiteral("myInfo"));
                    defaults.synchronize();
                }
                TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("设置成功")));
                return;
            }
            // Refused: the switch goes back to what the server still holds.
            if (changedSwitch)
                changedSwitch->setOn(!changedSwitch->isOn(), true);
            TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("设置失败")));
        });
}

void BRSettingViewController::clearCache()
{
    const QString size = BRClearCache::getCacheSize();
    if (BRClearCache::clearCaches())
        TOShowLoding::sharedInstance().showMessage(AppLocalizedString(QStringLiteral("成功清除缓存")) + size);
    else
        TOShowLoding::sharedInstance().showMessage(AppLocalizedString(QStringLiteral("没有缓存")));
    if (auto* cell = qobject_cast<BRSettingCell*>(m_tableView->cellForRowAtIndexPath(IndexPath::forRow(ClearCache, 0))))
        cell->setSubTitle(BRClearCache::getCacheSize());
}

void BRSettingViewController::clearChatRecords()
{
    QWidget* host = settingHudHost();
    ProgressHUD* hud = host ? ProgressHUD::showAddedTo(host, true) : nullptr;
    if (hud) {
        hud->setLabelText(AppLocalizedString(QStringLiteral("正在删除")));
        hud->setRemoveFromSuperviewOnHide(true);
    }
    // From the next HUD on, every HUD of the app dims the screen.
    ProgressHUD::setDefaultMask(ProgressHUD::Mask::Black);
    const auto store = TOSQDBMessageDataModel::sharedInstance();
    store->deleteDataBase();
    const bool deleted = store->lastError().isEmpty();
    if (deleted) {
        for (const auto& row : store->queryDataFromSessionAllList()) {
            if (!row)
                continue;
            row->lastMsg = QString();
            row->messageType = QVariant();
            store->updataStatusToSessionListWithModel(*row);
        }
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));
    }
    if (hud)
        hud->hide(false);
    ProgressHUD* done = host ? ProgressHUD::showAddedTo(host, true) : nullptr;
    if (done) {
        done->setMode(deleted ? ProgressHUD::Mode::Success : ProgressHUD::Mode::Error);
        done->setLabelText(AppLocalizedString(deleted ? QStringLiteral("删除成功") : QStringLiteral("删除失败")));
        done->setRemoveFromSuperviewOnHide(true);
        done->hide(true, kSettingDoneHudMs);
    }
}

void BRSettingViewController::checkVersion()
{
    AppDelegate::sharedInstance().checkVersion();
}
