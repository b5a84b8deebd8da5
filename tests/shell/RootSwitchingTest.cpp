// The launch counter, the root switches, the tab shell and the drawer shell.
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/BRHelper.h"
#include "app/BRSideBarTableViewCell.h"
#include "app/BRSideViewController.h"
#include "app/BRleftSideViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOTabBarController.h"
#include "contacts/TOContactsViewController.h"
#include "conversations/TOMessageViewController.h"
#include "discover/BRDiscoveryViewController.h"
#include "login/RCDLoginViewController.h"
#include "net/NetIntegration.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/gestures/PanGesture.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/kernel/Window.h"
#include "profile/TOMyViewController.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Sets up the integrations and a fixed language for the tests of the launch counter, the root
// switches and the tab shell; the drawer tests inherit it.
class RootSwitchingTest : public testing::Test {
protected:
    void SetUp() override
    {
        AppDelegate::installIntegrations();
        // The tab and menu titles are compared as Chinese text, so the language must be stored
        // before a shell is built.
        UserDefaults::standard().setString(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
    }
    // Reads the root afresh on each call, because a switch replaces it. A missing window gives
    // null, which lets a test check the state before the first switch.
    static ViewController* root()
    {
        Window* window = AppDelegate::sharedInstance().window();
        return window ? window->rootViewController() : nullptr;
    }
};

TEST_F(RootSwitchingTest, OpenTimesCountsLaunches)
{
    // A missing entry counts as zero. The test relies on starting with empty defaults.
    EXPECT_EQ(BRHelper::appOpenTimes(), 0);
    BRHelper::recordAppOpenTimes();
    EXPECT_EQ(BRHelper::appOpenTimes(), 1);
    BRHelper::recordAppOpenTimes();
    BRHelper::recordAppOpenTimes();
    EXPECT_EQ(BRHelper::appOpenTimes(), 3);
    EXPECT_EQ(&BRHelper::sharedManager(), &BRHelper::sharedManager());
}

TEST_F(RootSwitchingTest, OpenTimesReadsAStoredTextAndIgnoresGarbage)
{
    // The counter may be stored as text. "4" reads as 4, and the next launch makes it 5.
    UserDefaults::standard().setString(QStringLiteral("4"), QStringLiteral("opentimes"));
    EXPECT_EQ(BRHelper::appOpenTimes(), 4);
    BRHelper::recordAppOpenTimes();
    EXPECT_EQ(BRHelper::appOpenTimes(), 5);
    UserDefaults::standard().setString(QStringLiteral("many"), QStringLiteral("opentimes"));
    // "many" is no number and counts as 0, so recording one launch gives 1 instead of failing or
    // keeping the earlier 5.
    BRHelper::recordAppOpenTimes();
    EXPECT_EQ(BRHelper::appOpenTimes(), 1);
}

TEST_F(RootSwitchingTest, SwitchesWaitForTheMainQueue)
{
    BRHelper::goToLoginPage();
    // settle() has not run yet, so the queued switch must not have touched the window. A caller
    // can finish its work on the old screen first.
    EXPECT_EQ(root(), nullptr) << "the switch runs after the caller's current work";
    settle();
    ASSERT_NE(root(), nullptr);
}

TEST_F(RootSwitchingTest, TwoLoginPagesInARowLeaveOne)
{
    BRHelper::goToLoginPage();
    // Both switches are queued before either runs, so the second one meets the result of the first
    // within a single settle().
    BRHelper::goToLoginPage();
    settle();
    auto* navigation = qobject_cast<RCDNavigationViewController*>(root());
    ASSERT_NE(navigation, nullptr);
    ASSERT_EQ(navigation->viewControllers().size(), 1);
    EXPECT_NE(qobject_cast<RCDLoginViewController*>(navigation->topViewController()), nullptr);
    EXPECT_TRUE(AppDelegate::sharedInstance().window()->isKeyWindow());
    EXPECT_EQ(findAllByType<RCDLoginViewController>().size(), 0) << "controllers are not widgets";
}

TEST_F(RootSwitchingTest, ForcedReLoginPageSitsInAPlainNavigationController)
{
    BRHelper::goToLoginPage();
    settle();
    // Nothing waits after this call: unlike goToLoginPage(), it has to replace the root before it
    // returns.
    NetIntegration::instance().showLoginScreen();
    auto* navigation = qobject_cast<NavigationController*>(root());
    ASSERT_NE(navigation, nullptr);
    // The cast has to fail. The app's own navigation controller is a subclass, so the cast to
    // NavigationController above would accept it as well.
    EXPECT_EQ(qobject_cast<RCDNavigationViewController*>(navigation), nullptr);
    EXPECT_NE(qobject_cast<RCDLoginViewController*>(navigation->topViewController()), nullptr);
    EXPECT_TRUE(AppDelegate::sharedInstance().window()->isKeyWindow());
}

TEST_F(RootSwitchingTest, TabbarPageIsATabShellInsideANavigationController)
{
    BRHelper::goToTabbarPage();
    settle();
    auto* navigation = qobject_cast<RCDNavigationViewController*>(root());
    ASSERT_NE(navigation, nullptr);
    // The tab shell is the top screen of an outer navigation controller, while each tab holds
    // another one. Code that walks up from a tab's screen meets the inner controller first.
    EXPECT_NE(qobject_cast<TOTabBarController*>(navigation->topViewController()), nullptr);
}

TEST_F(RootSwitchingTest, TwoDrawerShellsInARowKeepOnlyTheSecond)
{
    BRHelper::goToSideBarPage();
    settle();
    // A QPointer, because the second switch may delete the first shell. It would then read null,
    // whereas a raw pointer could by chance equal the address of the new shell.
    QPointer<BRSideViewController> first = BRHelper::sharedManager().sideController();
    ASSERT_TRUE(first);
    BRHelper::goToSideBarPage();
    settle();
    BRHelper& helper = BRHelper::sharedManager();
    auto* second = qobject_cast<BRSideViewController*>(root());
    ASSERT_NE(second, nullptr);
    // The helper's record must move along with the window's root, otherwise later code would talk
    // to a drawer that is no longer shown.
    EXPECT_EQ(helper.sideController(), second);
    EXPECT_NE(first.data(), second);
    EXPECT_EQ(helper.centerVc(), second->centerViewController());
    EXPECT_FALSE(second->showsShadow());
    EXPECT_DOUBLE_EQ(second->animationVelocity(), 1200);
    EXPECT_DOUBLE_EQ(second->maximumLeftDrawerWidth(), 280);
    EXPECT_EQ(second->openDrawerGestureModeMask(), 30);
    EXPECT_EQ(second->closeDrawerGestureModeMask(), 254);
    EXPECT_NE(qobject_cast<TOMessageViewController*>(helper.centerVc()->topViewController()), nullptr);
    EXPECT_NE(qobject_cast<BRleftSideViewController*>(second->leftDrawerViewController()), nullptr);
}

// ---- tab shell

TEST_F(RootSwitchingTest, TabShellHasFourLoadedTabsInOrder)
{
    auto* tabs = new TOTabBarController;
    showInWindow(tabs);
    settle();
    const QList<ViewController*> controllers = tabs->viewControllers();
    ASSERT_EQ(controllers.size(), 4);
    const QStringList titles{QStringLiteral("消息"), QStringLiteral("联系人"), QStringLiteral("发现"), QStringLiteral("我的")};
    for (int i = 0; i < 4; ++i) {
        auto* navigation = qobject_cast<RCDNavigationViewController*>(controllers.at(i));
        ASSERT_NE(navigation, nullptr) << i;
        // value(0) gives null for an empty stack where at(0) would assert, so a tab without a
        // screen ends in a readable test failure.
        ViewController* screen = navigation->viewControllers().value(0);
        ASSERT_NE(screen, nullptr);
        // Only one tab is on show, yet all four views must be loaded. Work that a screen does on
        // loading has thus been done before its tab is first chosen.
        EXPECT_TRUE(screen->isViewLoaded()) << i;
        // Tab roots keep the flag off; with it on, the tab bar would vanish on the tabs
        // themselves.
        EXPECT_FALSE(screen->hidesBottomBarWhenPushed()) << i;
        EXPECT_EQ(screen->tabBarItem()->title(), titles.at(i));
        EXPECT_FALSE(screen->tabBarItem()->image().isNull()) << i;
        EXPECT_FALSE(screen->tabBarItem()->selectedImage().isNull()) << i;
        EXPECT_EQ(screen->tabBarItem()->titleStyle(true).color, QColor(0, 175, 240));
        EXPECT_EQ(screen->tabBarItem()->titleStyle(false).color, QColor(146, 146, 146));
    }
    EXPECT_NE(qobject_cast<TOMessageViewController*>(tabs->viewControllers().at(0)->childViewControllers().value(0)), nullptr);
    EXPECT_NE(qobject_cast<BRDiscoveryViewController*>(tabs->groupListViewController()), nullptr);
    EXPECT_FALSE(tabs->tabBar()->isTranslucent());
    screenshot(QStringLiteral("shell-tabs"));
}

TEST_F(RootSwitchingTest, DiscoverBadgeFollowsTheUnreadNotices)
{
    // One stored unread count and the badge that a new shell must show for it, before any notice
    // arrives.
    struct Case {
        QVariant stored;
        QString onLoad;
    };
    // An invalid QVariant stands for a missing key. Missing and 0 both give no badge, while the
    // number 5 and the text "12" are both accepted as counts.
    const Case cases[] = {{QVariant(), QString()}, {0, QString()}, {5, QStringLiteral("5")}, {QStringLiteral("12"), QStringLiteral("12")}};
    for (const Case& c : cases) {
        if (c.stored.isValid())
            UserDefaults::standard().setObject(c.stored, QStringLiteral("BRUnReadMessageCount"));
        else
            UserDefaults::standard().removeObjectForKey(QStringLiteral("BRUnReadMessageCount"));
        // A new shell for each case, since the stored count is taken when the shell loads.
        auto* tabs = new TOTabBarController;
        showInWindow(tabs);
        ViewController* discover = tabs->groupListViewController();
        ASSERT_NE(discover, nullptr);
        EXPECT_EQ(discover->tabBarItem()->badgeValue(), c.onLoad) << c.stored.toString().toStdString();
        // Checked without settle() in between, so the notice must reach the shell and change the
        // badge within the post() call. The value in the notice replaces the stored count and is
        // not added to it.
        NotificationCenter::defaultCenter().post(QStringLiteral("DiscoveryBadgeNumber"), QStringLiteral("3"));
        EXPECT_EQ(discover->tabBarItem()->badgeValue(), QStringLiteral("3"));
        NotificationCenter::defaultCenter().post(QStringLiteral("DiscoveryBadgeNumber"), QStringLiteral("0"));
        // QString compares null and empty as equal, so this accepts either form of "no badge".
        EXPECT_EQ(discover->tabBarItem()->badgeValue(), QString());
        // The same notice carries a number here and a text above; both forms must be understood.
        NotificationCenter::defaultCenter().post(QStringLiteral("DiscoveryBadgeNumber"), 7);
        EXPECT_EQ(discover->tabBarItem()->badgeValue(), QStringLiteral("7"));
        NotificationCenter::defaultCenter().post(QStringLiteral("DiscoveryBadgeNumber"));
        EXPECT_EQ(discover->tabBarItem()->badgeValue(), QString()) << "a missing object clears the badge";
        // Releases the shell before the next pass. Otherwise the old one would go on receiving the
        // notices, and the observer count after the loop would not be 0.
        resetScreen();
        settle();
    }
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(QStringLiteral("DiscoveryBadgeNumber")), 0)
        << "a released shell stops observing";
}

TEST_F(RootSwitchingTest, PushedScreenHidesTheTabBarAndTabRootsKeepIt)
{
    auto* tabs = new TOTabBarController;
    showInWindow(tabs);
    settle();
    EXPECT_TRUE(tabs->isTabBarShown());
    auto* contacts = qobject_cast<BaseViewController*>(
        qobject_cast<NavigationController*>(tabs->viewControllers().at(1))->topViewController());
    ASSERT_NE(contacts, nullptr);
    // The push below happens inside the second tab, so that tab has to be selected first for the
    // tab bar to react to it.
    tabs->setSelectedIndex(1);
    settle();
    // Goes through the screen's own push helper, as app code does, and not through the navigation
    // controller.
    contacts->pushViewController(new TOMyViewController);
    settle();
    EXPECT_FALSE(tabs->isTabBarShown());
    // The pop leaves the tab's root on top, whose flag is off, so the bar has to come back.
    contacts->navigationController()->popViewController(false);
    settle();
    EXPECT_TRUE(tabs->isTabBarShown());
}

// ---- drawer shell

TEST(DrawerMenuTest, BadgeTextOfTheUnreadTotal)
{
    // The edges matter here: 99 is the last count shown as it is and 100 the first shown as "99+".
    // Exactly 10086 gives no text, but 10087 and 20172 (twice 10086) are treated like any large
    // count. Negative totals are printed unchanged.
    const std::pair<qint64, const char*> cases[] = {
        {0, ""}, {-3, "-3"}, {1, "1"}, {7, "7"}, {99, "99"}, {100, "99+"}, {10086, ""}, {10087, "99+"}, {20172, "99+"}};
    for (const auto& [unread, badge] : cases)
        EXPECT_EQ(BRleftSideViewController::badgeText(unread), QString::fromUtf8(badge)) << unread;
}

// Adds access to the drawer and its menu. Deriving from the other fixture brings its SetUp() and
// root() along.
class DrawerShellTest : public RootSwitchingTest {
protected:
    // Switches to the drawer shell and waits, because the switch is queued. Data that the menu
    // should read while it is being built must be stored before this call.
    BRSideViewController* showDrawer()
    {
        BRHelper::goToSideBarPage();
        settle();
        auto* side = qobject_cast<BRSideViewController*>(root());
        // ASSERT_NE contains a plain return and does not compile in a function with a result. A
        // failure is recorded here and null is returned, so each caller asserts again before using
        // the pointer.
        EXPECT_NE(side, nullptr);
        return side;
    }
    // Gives null when the left drawer is missing or of another class.
    static BRleftSideViewController* menuOf(BRSideViewController* side)
    {
        return qobject_cast<BRleftSideViewController*>(side->leftDrawerViewController());
    }
};

TEST_F(DrawerShellTest, MenuListsFourDestinationsMadeOnLoad)
{
    // The user's data is in place before the shell exists, so the menu finds it on its first load.
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("name"), QStringLiteral("陈安娜")},
                                                   {QStringLiteral("headUrl"), QString()}},
                                       QStringLiteral("myInfo"));
    BRSideViewController* side = showDrawer();
    ASSERT_NE(side, nullptr);
    BRleftSideViewController* menu = menuOf(side);
    ASSERT_NE(menu, nullptr);
    // Asking for the view loads it. The drawer is still closed, and the rows and destinations are
    // made on load, so the checks below must not depend on someone having opened it.
    menu->view();
    ASSERT_EQ(menu->dataSource().size(), 4);
    const QStringList titles{QStringLiteral("消息"), QStringLiteral("联系人"), QStringLiteral("发现"), QStringLiteral("设置")};
    const QStringList images{QStringLiteral("chat"), QStringLiteral("Contact person"), QStringLiteral("Find"),
                             QStringLiteral("setting")};
    for (int i = 0; i < 4; ++i) {
        // Each entry is a list with the title first and the image name second; value() gives an
        // empty result for an entry that is too short.
        EXPECT_EQ(menu->dataSource().at(i).value(0), titles.at(i));
        EXPECT_EQ(menu->dataSource().at(i).value(1), images.at(i));
    }
    const QList<RCDNavigationViewController*> controllers = menu->controllers();
    ASSERT_EQ(controllers.size(), 4);
    EXPECT_NE(qobject_cast<TOMessageViewController*>(controllers.at(0)->topViewController()), nullptr);
    EXPECT_NE(qobject_cast<TOContactsViewController*>(controllers.at(1)->topViewController()), nullptr);
    EXPECT_NE(qobject_cast<BRDiscoveryViewController*>(controllers.at(2)->topViewController()), nullptr);
    EXPECT_NE(qobject_cast<TOMyViewController*>(controllers.at(3)->topViewController()), nullptr);
    // The helper's first centre and the menu's own messages destination are different objects, so
    // a change to one does not show up in the other.
    EXPECT_NE(controllers.at(0), BRHelper::sharedManager().centerVc()) << "two separate message screens";
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("isMainVC")));
    // Five empty texts although the menu has four rows. Nothing is unread here, so the first one
    // is empty too.
    EXPECT_EQ(menu->badgeValueData(), (QStringList{QString(), QString(), QString(), QString(), QString()}));
}

TEST_F(DrawerShellTest, OpensShowsTheUserAndClosesWithATap)
{
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("name"), QStringLiteral("陈安娜")}},
                                       QStringLiteral("myInfo"));
    BRSideViewController* side = showDrawer();
    ASSERT_NE(side, nullptr);
    // A new shell starts closed, with the centre fully uncovered.
    EXPECT_EQ(side->openSide(), DrawerController::Side::None);
    side->openDrawerSide(DrawerController::Side::Left, true);
    settle();
    EXPECT_EQ(side->openSide(), DrawerController::Side::Left);
    QWidget* name = findByText(QStringLiteral("陈安娜"));
    ASSERT_NE(name, nullptr) << "the menu header shows the user's name";
    EXPECT_NE(findByText(QStringLiteral("联系人")), nullptr);
    screenshot(QStringLiteral("shell-drawer-open"));
    // A tap on the uncovered part of the centre closes it.
    tapAt(QPointF(330, 400));
    settle();
    EXPECT_EQ(side->openSide(), DrawerController::Side::None);
    screenshot(QStringLiteral("shell-drawer-closed"));
}

TEST_F(DrawerShellTest, ChoosingARowShowsItsDestinationAndKeepsIt)
{
    BRSideViewController* side = showDrawer();
    ASSERT_NE(side, nullptr);
    BRleftSideViewController* menu = menuOf(side);
    side->openDrawerSide(DrawerController::Side::Left, false);
    settle();
    // Declared before the observer, so the counter the handler writes to outlives it.
    int stops = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("NOTIFICATION_STOPLEFTITEM_ANIMATION"),
                                                    [&](const Notification&) { ++stops; });
    // Row 1 is contacts. Choosing it swaps the centre, closes the drawer and clears isMainVC, but
    // sends no stop notice.
    menu->tableview()->tapRow(IndexPath::forRow(1, 0));
    settle();
    EXPECT_EQ(side->centerViewController(), menu->controllers().at(1));
    EXPECT_EQ(side->openSide(), DrawerController::Side::None);
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("isMainVC")));
    EXPECT_EQ(stops, 0);
    // Both are watched across the next switch, which takes one out of the centre. If the drawer
    // owned its centre alone, the replaced controller would be deleted there.
    QPointer<RCDNavigationViewController> contacts = menu->controllers().at(1);
    QPointer<RCDNavigationViewController> initial = BRHelper::sharedManager().centerVc();

    menu->tableview()->tapRow(IndexPath::forRow(0, 0));
    settle();
    EXPECT_EQ(side->centerViewController(), menu->controllers().at(0));
    // Row 0 is messages. Going there sends the stop notice once and sets isMainVC again, the
    // reverse of what row 1 did.
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("isMainVC")));
    EXPECT_TRUE(contacts) << "destinations live as long as the menu";
    EXPECT_TRUE(initial) << "the first centre stays with the helper";
}

TEST_F(DrawerShellTest, UnreadNoticeReloadsTheBadgeWithoutAnimation)
{
    BRSideViewController* side = showDrawer();
    ASSERT_NE(side, nullptr);
    BRleftSideViewController* menu = menuOf(side);
    side->openDrawerSide(DrawerController::Side::Left, false);
    settle();
    // The flag becomes true when the last row is shown, which is why the drawer is opened and
    // settled first.
    EXPECT_TRUE(menu->isShowRefreshAnimation()) << "after the last row was first shown";
    // The notice has no object: it tells the menu to count again and does not carry the count
    // itself.
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_UNREADCOUNT_MESSAGE"));
    settle();
    EXPECT_TRUE(menu->isShowRefreshAnimation()) << "the reload showed the rows again";
    menu->RefreshUnReadMessageCount();
    // No conversation was stored in this test, so the fresh count is 0 and its badge text is
    // empty.
    EXPECT_EQ(menu->badgeValueData().value(0), QString());
}

TEST_F(DrawerShellTest, OpeningTheDrawerShowsTheUnreadCountOnTheMessagesRowOnly)
{
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), QStringLiteral("10001")},
                                                   {QStringLiteral("name"), QStringLiteral("陈安娜")}},
                                       QStringLiteral("userInfo"));
    auto store = TOSQDBMessageDataModel::sharedInstance();
    ASSERT_TRUE(store);
    // The unread count is stored as the text "7". The row is in the store before the shell opens,
    // so the badge must appear without any notice.
    store->upDataToSessionListWithDic({{"fromType", 1}, {"destId", 10002}, {"lastTime", 5}, {"name", "李博文"},
                                       {"lastMsg", "hi"}, {"messageType", 2}, {"unReadMessageNum", "7"}});
    BRSideViewController* side = showDrawer();
    ASSERT_NE(side, nullptr);
    BRleftSideViewController* menu = menuOf(side);
    side->openDrawerSide(DrawerController::Side::Left, false);
    settle();
    EXPECT_EQ(menu->badgeValueData().value(0), QStringLiteral("7"));
    // A cell is found only for a row the table currently has; the cast gives null for a missing
    // cell or one of another class, and the assertions stop the test there.
    auto* messages = dynamic_cast<BRSideBarTableViewCell*>(menu->tableview()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    auto* contacts = dynamic_cast<BRSideBarTableViewCell*>(menu->tableview()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_NE(messages, nullptr);
    ASSERT_NE(contacts, nullptr);
    EXPECT_TRUE(messages->badgeValueLabel()->isVisible());
    EXPECT_EQ(messages->badgeValueLabel()->text(), QStringLiteral("7"));
    // Contacts has no count of its own, so its label must stay hidden and not merely be empty.
    EXPECT_FALSE(contacts->badgeValueLabel()->isVisible());
    screenshot(QStringLiteral("shell-drawer-badge"));

    // More than 99 reads "99+" once the unread notice reloads the menu.
    store->upDataToSessionListWithDic({{"fromType", 1}, {"destId", 10003}, {"lastTime", 6}, {"name", "王芳"},
                                       {"lastMsg", "hi"}, {"messageType", 2}, {"unReadMessageNum", "95"}});
    // The two conversations now add up to 7 + 95 = 102, which badgeText() turns into "99+".
    // Storing the row is not relied on to refresh the menu; the notice does that.
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_UNREADCOUNT_MESSAGE"));
    settle();
    // Fetched again, as the reload may have put another cell in this row and the earlier pointer
    // may be stale.
    messages = dynamic_cast<BRSideBarTableViewCell*>(menu->tableview()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(messages->badgeValueLabel()->text(), QStringLiteral("99+"));
}

// A muted conversation's unread mark counts nothing on the menu, as on the tab of the list:
// one muted row and one unread message elsewhere read "1", never "99+".
TEST_F(DrawerShellTest, MutedConversationsAddNothingToTheBadge)
{
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), QStringLiteral("10001")}}, QStringLiteral("userInfo"));
    auto store = TOSQDBMessageDataModel::sharedInstance();
    ASSERT_TRUE(store);
    // The muted row carries 10086 as its unread mark and "0" as its disturbFlag; the rows in the
    // other tests set no such flag.
    store->upDataToSessionListWithDic({{"fromType", 1}, {"destId", 10002}, {"lastTime", 5}, {"name", "李博文"},
                                       {"lastMsg", "hi"}, {"messageType", 2}, {"unReadMessageNum", "10086"},
                                       {"disturbFlag", "0"}});
    BRSideViewController* side = showDrawer();
    ASSERT_NE(side, nullptr);
    BRleftSideViewController* menu = menuOf(side);
    side->openDrawerSide(DrawerController::Side::Left, false);
    settle();
    EXPECT_EQ(menu->badgeValueData().value(0), QString()) << "the muted row alone";
    // Adding everything up would give 10086 + 1 = 10087, which badgeText() shows as "99+". The
    // expected "1" therefore requires muted rows to be left out of the sum, not just blanked
    // afterwards.
    store->upDataToSessionListWithDic({{"fromType", 1}, {"destId", 10003}, {"lastTime", 6}, {"name", "王芳"},
                                       {"lastMsg", "hi"}, {"messageType", 2}, {"unReadMessageNum", "1"}});
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_UNREADCOUNT_MESSAGE"));
    settle();
    EXPECT_EQ(menu->badgeValueData().value(0), QStringLiteral("1"));
    auto* messages = dynamic_cast<BRSideBarTableViewCell*>(menu->tableview()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(messages->badgeValueLabel()->text(), QStringLiteral("1"));
    screenshot(QStringLiteral("shell-drawer-badge-muted"));
}

TEST_F(DrawerShellTest, PanRunsTogetherOnlyWhenMostlyLeftward)
{
    BRSideViewController* side = showDrawer();
    ASSERT_NE(side, nullptr);
    // Declared before the gestures so that it is destroyed after them. In the other order, a Qt
    // parent would delete children that live on the stack.
    QWidget host;
    PanGesture pan(&host);
    TapGesture tap(&host);
    // The answer is true when the movement goes left and further sideways than up or down. (-5,
    // -4) passes since 5 > 4, (-10, 10) fails since the two are equal, and (-5, 30) fails as
    // mostly vertical. No movement counts as no.
    const std::pair<QPointF, bool> cases[] = {
        {QPointF(-30, 5), true},  {QPointF(-5, -4), true},  {QPointF(0, 0), false},  {QPointF(30, 5), false},
        {QPointF(5, 30), false},  {QPointF(-5, 30), false}, {QPointF(0, 12), false}, {QPointF(-10, 10), false},
    };
    for (const auto& [translation, together] : cases) {
        // The translation is set directly, so no touch events are needed and each case starts from
        // an exact value.
        pan.setTranslation(translation, &host);
        EXPECT_EQ(side->gestureShouldRecognizeSimultaneously(pan, tap), together)
            << translation.x() << "," << translation.y();
    }
    // The order of the arguments matters: the first gesture is the one being judged. The pan still
    // holds (-10, 10), which was refused in the loop, yet with the tap first the answer is yes.
    EXPECT_TRUE(side->gestureShouldRecognizeSimultaneously(tap, pan)) << "other gestures always run together";
}

}  // namespace
