#include "profile/TOMyViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/TOShowBalanceNotEnoughView.h"
#include "app/TOShowLoding.h"
#include "discover/TOMyQrCodeViewController.h"
#include "moments/BRPhotoListViewController.h"
#include "net/TOAccountModel.h"
#include "net/TOBusinessManager.h"
#include "profile/BRSettingViewController.h"
#include "profile/TOAboutUsViewController.h"
#include "profile/TOFirstMyCell.h"
#include "profile/TOMyManager.h"
#include "wallet/BRMyWalletViewController.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/DrawerController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Control.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace {

constexpr double kMeHeaderHeight = 87;
constexpr double kMeRowHeight = 55;
constexpr double kMeSectionHeader = 10;
constexpr double kMeNoFooter = 0.01;
const QColor kMeBackground(247, 247, 247);

QString g_meVersionForTesting;
std::function<bool(const QUrl&)> g_meUrlOpener;

QVariantMap meRow(const char* icon, const char* name)
{
    return {{QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("name"), AppLocalizedString(QString::fromUtf8(name))}};
}

// The dotted numbers of a version text ("2.1.3" → 2, 1, 3); empty when it starts with none.
QList<int> meVersionParts(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*[vV]?(\\d+(?:\\.\\d+)*)"));
    const QRegularExpressionMatch match = pattern.match(text);
    QList<int> parts;
    if (!match.hasMatch())
        return parts;
    for (const QString& part : match.captured(1).split(QLatin1Char('.')))
        parts.append(part.left(9).toInt());
    return parts;
}

bool meOpenUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return g_meUrlOpener ? g_meUrlOpener(url) : QDesktopServices::openUrl(url);
}

}  // namespace

TOMyViewController::TOMyViewController(QObject* parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("meScreen"));
}

TOMyViewController::~TOMyViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_showalter)
        m_showalter->deleteLater();
}

bool TOMyViewController::isNewerVersion(const QString& newest, const QString& current)
{
    QList<int> a = meVersionParts(newest);
    QList<int> b = meVersionParts(current);
    if (a.isEmpty() || b.isEmpty())
        return false;
    while (a.size() < b.size())
        a.append(0);
    while (b.size() < a.size())
        b.append(0);
    return a > b;
}

void TOMyViewController::setCurrentVersionForTesting(const QString& version)
{
    g_meVersionForTesting = version;
}

void TOMyViewController::setUrlOpener(std::function<bool(const QUrl&)> opener)
{
    g_meUrlOpener = std::move(opener);
}

void TOMyViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("我的")));
    addDataToDataSourceArray();
    dealWithTableView();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("REFRESH_HEADIMAGE"),
                                                    [this](const Notification&) { refreshHeadImage(); });
    m_quitBtn = new Button(ButtonType::Custom, view());
    m_quitBtn->setObjectName(QStringLiteral("quitBtn"));
    m_quitBtn->setTitle(AppLocalizedString(QStringLiteral("退出登录")));
    Geometry::setFrame(m_quitBtn, QRectF(10, Geometry::bounds(view()).height() - 64, Geometry::bounds(view()).width() - 20, 44));
    m_quitBtn->setCornerRadius(22);
    m_quitBtn->setClipsToBounds(true);
    m_quitBtn->hide();
}

void TOMyViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Set again at each appearance: the shell gives every screen a back button after it loaded.
    setUpBarItems();
}

void TOMyViewController::setUpBarItems()
{
    navigationItem()->setHidesBackButton(true);
    if (!m_codeItem) {
        auto* codeButton = new Button(ButtonType::Custom);
        codeButton->setObjectName(QStringLiteral("meCodeButton"));
        codeButton->setBackgroundImage(Images::named(QStringLiteral("qr_P")));
        Geometry::setFrame(codeButton, QRectF(0, 0, 18, 18));
        codeButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapNavigationBarOne(); }, this);
        m_codeItem = new BarButtonItem(codeButton, navigationItem());
    }
    navigationItem()->setRightBarButtonItem(m_codeItem);

    static const QStringList tabLanguages{QStringLiteral("zh-Hans"), QStringLiteral("ko"), QStringLiteral("zh-Hant-HK"),
                                          QStringLiteral("zh-Hant"), QStringLiteral("ja")};
    if (tabLanguages.contains(UserDefaults::standard().stringForKey(QStringLiteral("appLanguage")))) {
        navigationItem()->setLeftBarButtonItem(nullptr);
        return;
    }
    if (!m_menuItem) {
        m_menuItem = new BarButtonItem(Images::named(QStringLiteral("menu_Icon")), BarButtonItem::Style::Plain,
                                       [this](BarButtonItem&) { returnButtonOnClick(); }, navigationItem());
        m_menuItem->setObjectName(QStringLiteral("drawerButton"));
    }
    navigationItem()->setLeftBarButtonItem(m_menuItem);
}

void TOMyViewController::addDataToDataSourceArray()
{
    m_dataSourceArray.clear();
    m_dataSourceArray.append(QVariant(QVariantList{}));
    m_dataSourceArray.append(QVariant(QVariantList{meRow("purse", "我的钱包")}));
    m_dataSourceArray.append(QVariant(QVariantList{meRow("my_album", "我的相册")}));
    m_dataSourceArray.append(QVariant(QVariantList{meRow("system_settings", "系统设置")}));
    m_dataSourceArray.append(QVariant(QVariantList{meRow("about_us", "关于我们")}));
    m_dataSourceArray.append(QVariant(QVariantList{}));
}

void TOMyViewController::dealWithTableView()
{
    m_tableView = new TableView(Geometry::bounds(view()), TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("meTable"));
    Geometry::setBackgroundColor(m_tableView, kMeBackground);
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

int TOMyViewController::numberOfSectionsInTableView(TableView*)
{
    return int(m_dataSourceArray.size());
}

int TOMyViewController::tableViewNumberOfRowsInSection(TableView*, int section)
{
    if (section == 0 || section == m_dataSourceArray.size() - 1)
        return 1;
    return int(m_dataSourceArray.value(section).toList().size());
}

double TOMyViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    return indexPath.section == 0 ? kMeHeaderHeight : kMeRowHeight;
}

double TOMyViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return kMeSectionHeader;
}

double TOMyViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return kMeNoFooter;
}

void TOMyViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell, const IndexPath&)
{
    cell->setSeparatorInset(QMarginsF(10, 0, 0, 0));
    cell->setLayoutMargins(QMarginsF(10, 0, 0, 0));
}

TableViewCell* TOMyViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        auto* cell = qobject_cast<TOFirstMyCell*>(tableView->dequeueReusableCell(QString::fromLatin1(TOFirstMyCell::kIdentifier)));
        if (!cell)
            cell = new TOFirstMyCell;
        cell->setDict(dict);
        const TOAccountModel me = TOAccountModel::myself();
        cell->nameLabel()->setText(me.name);
        cell->idLabel()->setText(QStringLiteral("%1:%2").arg(AppLocalizedString(QStringLiteral("用户名")), me.account));
        cell->codeImageView()->setDelegate(this);
        cell->codeImageView()->setTag(QStringLiteral("touchimage"));
        return cell;
    }
    // Plain rows are few and fixed: each is made anew.
    auto* cell = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("secondMyCell"));
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    if (indexPath.section == m_dataSourceArray.size() - 1) {
        auto* background = new View;
        Geometry::setBackgroundColor(background, Geometry::backgroundColor(view()));
        cell->setBackgroundView(background);
        Geometry::setBackgroundColor(cell->contentView(), Qt::transparent);
        // On the cell, not its content view: the chevron narrows that, and the button keeps its width.
        auto* button = new Button(ButtonType::Custom, cell);
        button->setObjectName(QStringLiteral("logoutButton"));
        Geometry::setBackgroundColor(button, Qt::white);
        button->setTitle(AppLocalizedString(QStringLiteral("退出登录")));
        button->setTitleColor(QColor(255, 80, 63));
        button->titleLabel()->setFont(Fonts::systemFont(15));
        Geometry::setFrame(button, QRectF(10, 10, Geometry::bounds(view()).width() - 20, 44));
        button->setCornerRadius(22);
        button->setClipsToBounds(true);
        button->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { quit(); }, this);
        m_logoutButton = button;
        return cell;
    }
    const QVariantMap record = m_dataSourceArray.value(indexPath.section).toList().value(indexPath.row).toMap();
    cell->textLabel()->setText(record.value(QStringLiteral("name")).toString());
    cell->imageView()->setImage(Images::named(record.value(QStringLiteral("icon")).toString()));
    return cell;
}

void TOMyViewController::push(ViewController* screen)
{
    screen->setHidesBottomBarWhenPushed(true);
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(screen, true);
    else
        screen->deleteLater();
}

void TOMyViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    switch (indexPath.section) {
    case 0:
        if (indexPath.row == 0) {
            auto* editor = new ToPersonnalInfoVc;
            editor->delegate = this;
            editor->country = country;
            push(editor);
        }
        break;
    case 1:
        push(new BRMyWalletViewController);
        break;
    case 2: {
        auto* album = new BRPhotoListViewController;
        album->setFriendId(StringExtension::acquireUserId());
        push(album);
        break;
    }
    case 3:
        push(new BRSettingViewController);
        break;
    case 4:
        push(new TOAboutUsViewController);
        break;
    default:
        break;
    }
}

void TOMyViewController::tapNavigationBarOne()
{
    auto* code = new TOMyQrCodeViewController;
    if (!dict.isEmpty()) {
        QVariantMap record = dict.value(QStringLiteral("userInfo")).toMap();
        record.insert(QStringLiteral("base64QrCode"), dict.value(QStringLiteral("base64QrCode")));
        code->setMyCodeDic(record);
    }
    push(code);
}

void TOMyViewController::imageTouchViewDidSelected(ImageTouchView* touched)
{
    if (touched && touched->tag() == QLatin1String("touchimage"))
        push(new TOMyQrCodeViewController);
}

void TOMyViewController::toPersonnalInfoVcNameChangeWithSelf(ToPersonnalInfoVc*, const TOAccountModel&)
{
    if (m_tableView)
        m_tableView->reloadData();
}

void TOMyViewController::nameChangeWithSelf(TOMyInfoViewController*, const TOAccountModel&)
{
    if (m_tableView)
        m_tableView->reloadData();
}

void TOMyViewController::returnButtonOnClick()
{
    if (DrawerController* drawer = drawerController())
        drawer->toggleDrawerSide(DrawerController::Side::Left, true);
}

void TOMyViewController::refreshHeadImage()
{
    if (m_tableView)
        m_tableView->reloadData();
}

void TOMyViewController::quit()
{
    auto* alert = new AlertController(AppLocalizedString(QStringLiteral("小提示")), QStringLiteral("确定要退出登录吗？"),
                                      AlertController::Style::Alert);
    alert->addAction(AppLocalizedString(QStringLiteral("取消")), AlertAction::Style::Cancel);
    alert->addAction(AppLocalizedString(QStringLiteral("确定")), AlertAction::Style::Default,
                     [](AlertAction&) { TOBusinessManager::userLogOut(); });
    presentViewController(alert, true);
}

void TOMyViewController::checkVersion()
{
    QPointer<TOMyViewController> self(this);
    TOMyManager::checkVersionCompleted([self](int result, const QVariant& data) {
        // The toasts are the window's; only the prompt needs the screen.
        const QVariantMap reply = data.toMap();
        if (result != 1) {
            // A failed check says so; it is no proof of being up to date.
            TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("检查更新失败")));
            return;
        }
        const QString current =
            g_meVersionForTesting.isEmpty() ? StringExtension::acquireCurrentVersion() : g_meVersionForTesting;
        if (!isNewerVersion(reply.value(QStringLiteral("versions")).toString(), current)) {
            TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("当前已是最新版本")));
            return;
        }
        if (!self)
            return;
        self->m_updateVersionsUrl = reply.value(QStringLiteral("url")).toString();
        if (self->m_showalter)
            self->m_showalter->deleteLater();
        auto* panel = new TOShowBalanceNotEnoughView;
        panel->setObjectName(QStringLiteral("updatePanel"));
        panel->setTitleText(AppLocalizedString(QStringLiteral("版本更新")), AppLocalizedString(QStringLiteral("有可用的新版本")),
                            AppLocalizedString(QStringLiteral("取消")), AppLocalizedString(QStringLiteral("更新")));
        panel->sureBtn()->addTarget(
            ControlEventFlag::TouchUpInside,
            [self](Control*) {
                if (self)
                    self->Updatesoftware();
            },
            self);
        self->m_showalter = panel;
        panel->showInView(self->view());
    });
}

void TOMyViewController::Updatesoftware()
{
    if (m_showalter)
        m_showalter->hide();
    // The store page is configuration; the announced download address is the fallback.
    QUrl url(Config::string(QStringLiteral("profile/storeUrl")));
    if (!meOpenUrl(url))
        meOpenUrl(QUrl(m_updateVersionsUrl));
}
