#include "app/TOTabBarController.h"

#include "app/AppLocalizedString.h"
#include "app/RCDNavigationViewController.h"
#include "contacts/TOContactsViewController.h"
#include "conversations/TOMessageViewController.h"
#include "discover/BRDiscoveryViewController.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "profile/TOMyViewController.h"

namespace {
const QString kDiscoveryBadgeNumber = QStringLiteral("DiscoveryBadgeNumber");
}  // namespace

TOTabBarController::TOTabBarController(QObject* parent) : TabBarController(parent) {}

TOTabBarController::~TOTabBarController()
{
    NotificationCenter::defaultCenter().removeObserver(this, kDiscoveryBadgeNumber);
}

void TOTabBarController::viewDidLoad()
{
    TabBarController::viewDidLoad();
    TOSocketManager::sharedInstance().connect();

    TabBar* bar = tabBar();
    bar->setBarTintColor(Color::rgb(247, 247, 247));
    auto* background = new QWidget(bar);
    background->setObjectName(QStringLiteral("tabBarBackground"));
    Geometry::setFrame(background, QRectF(0, 0, Screen::bounds().width(), TabBar::kHeight));
    Geometry::setBackgroundColor(background, Color::rgb(247, 247, 247, 1));
    background->lower();
    background->show();
    bar->setTranslucent(false);

    auto* messages = new TOMessageViewController;
    addChildViewController(messages, AppLocalizedString(QStringLiteral("消息")), QStringLiteral("chat"),
                           QStringLiteral("chat_a"));
    if (messages->tableView())
        messages->tableView()->reloadData();

    addChildViewController(new TOContactsViewController, AppLocalizedString(QStringLiteral("联系人")),
                           QStringLiteral("contact"), QStringLiteral("contact_a"));
    auto* discovery = new BRDiscoveryViewController;
    addChildViewController(discovery, AppLocalizedString(QStringLiteral("发现")), QStringLiteral("find"),
                           QStringLiteral("find_a"));

    const qint64 unread = UserDefaults::standard().integerForKey(QStringLiteral("BRUnReadMessageCount"));
    const QString badge = QString::number(unread);
    discovery->tabBarItem()->setBadgeValue(badge == QLatin1String("0") ? QString() : badge);
    m_groupListViewController = discovery;

    addChildViewController(new TOMyViewController, AppLocalizedString(QStringLiteral("我的")), QStringLiteral("mine"),
                           QStringLiteral("mine_a"));

    NotificationCenter::defaultCenter().addObserver(this, kDiscoveryBadgeNumber, [this](const Notification& note) {
        discoveryNumberChanged(note.object);
    });
}

void TOTabBarController::addChildViewController(ViewController* controller, const QString& title,
                                                const QString& imageName, const QString& selectedImageName)
{
    TabBarItem* item = controller->tabBarItem();
    item->setTitle(title);
    item->setTitlePositionAdjustment(QPointF(0, -3));
    item->setImage(Images::named(imageName));
    item->setSelectedImage(Images::named(selectedImageName));
    item->setTitleStyle(false, {Fonts::systemFont(10), Color::rgb(146, 146, 146)});
    item->setTitleStyle(true, {Fonts::systemFont(10), Color::rgb(0, 175, 240)});
    // Loads the screen's view now, so every tab sets itself up with the shell.
    Geometry::setBackgroundColor(controller->view(), Color::rgb(247, 247, 247));
    controller->setHidesBottomBarWhenPushed(false);
    TabBarController::addChildViewController(new RCDNavigationViewController(controller));
}

void TOTabBarController::discoveryNumberChanged(const QVariant& badge)
{
    if (!m_groupListViewController)
        return;
    // The object is the count as text; anything else is shown as its text form.
    const QString text = badge.isValid() ? Values::string(badge) : QString();
    m_groupListViewController->tabBarItem()->setBadgeValue(text == QLatin1String("0") ? QString() : text);
}
