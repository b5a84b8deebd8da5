// The list and collection base screens.
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/BaseCollectionViewController.h"
#include "app/BaseTableViewController.h"
#include "app/RCDNavigationViewController.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/kernel/Window.h"

#include <gtest/gtest.h>

#include <optional>

using namespace testsupport;

namespace {

// Drives the list, collection and plain base screens as a user would: each test shows a screen in
// a navigation stack, lets it settle, then taps, types or calls it and checks the resulting
// widgets and stack. Small subclasses override the screens' hooks and record what reached them, so
// a test reads plain fields after settling. The last two tests share shownStack, which begins with
// a root screen and a second one pushed over it.
class ListScreen final : public BaseTableViewController {
public:
    void creatUI() override { tableSeenInCreatUI = tableView() != nullptr; }
    // Starts true so that the test's EXPECT_FALSE also fails when creatUI is not called at all.
    bool tableSeenInCreatUI = true;
};

TEST(BaseTableViewControllerTest, DefaultsToOneSectionOf24Value1Rows)
{
    AppDelegate::installIntegrations();
    auto* list = new ListScreen;
    showInWindow(new RCDNavigationViewController(list));
    settle();
    EXPECT_FALSE(list->tableSeenInCreatUI) << "creatUI runs before the table exists";
    TableView* table = list->tableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->numberOfSections(), 1);
    // ListScreen overrides no row or section method, so the 24 rows, the single section and the
    // cell style come from the base class.
    EXPECT_EQ(table->numberOfRowsInSection(0), 24);
    EXPECT_EQ(table->style(), TableViewStyle::Plain);
    // Compares sizes alone; where the table sits within the view is not checked.
    EXPECT_EQ(Geometry::frame(table).size(), Geometry::bounds(list->view()).size());
    TableViewCell* cell = table->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->style(), TableViewCellStyle::Value1);
    table->tapRow(IndexPath::forRow(2, 0));
    settle();
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid()) << "a tap deselects the row";
    EXPECT_TRUE(list->dataArray().isEmpty());
    EXPECT_TRUE(list->searchArray().isEmpty());
}

TEST(BaseTableViewControllerTest, NewStyleReplacesTheTable)
{
    AppDelegate::installIntegrations();
    auto* list = new ListScreen;
    showInWindow(new RCDNavigationViewController(list));
    // A QPointer reads null once its object is destroyed, which lets the test see the old table go
    // without touching a dead pointer.
    QPointer<TableView> first = list->tableView();
    // Two calls in a row, with no settling between them, also replace a table that has just been
    // made; a single TableView may be left at the end.
    list->creatWithTableViewStyle(TableViewStyle::Grouped);
    list->creatWithTableViewStyle(TableViewStyle::Grouped);
    settle();
    ASSERT_NE(list->tableView(), nullptr);
    EXPECT_NE(list->tableView(), first.data());
    EXPECT_FALSE(first) << "the old table goes";
    EXPECT_EQ(list->tableView()->style(), TableViewStyle::Grouped);
    EXPECT_EQ(findAllByType<TableView>().size(), 1);
    // Asked for after the replacement, so the search bar has to become the header of the new
    // table.
    list->supportSearchBar();
    EXPECT_NE(list->searchBar(), nullptr);
    EXPECT_EQ(list->tableView()->tableHeaderView(), list->searchBar());
}

class SearchingScreen final : public BaseTableViewController {
public:
    void updateSearchResultsForSearchController(SearchController* searchController) override
    {
        // Keeps the text as it was at the call: cancelling empties the bar later, so reading it
        // afterwards would lose what was typed.
        updates.append(searchController->searchBar()->text());
    }
    void didDismissSearchController(SearchController*) override { ++dismissals; }
    QStringList updates;
    int dismissals = 0;
};

TEST(BaseTableViewControllerTest, SearchBarUpdatesResultsAndDismisses)
{
    AppDelegate::installIntegrations();
    auto* list = new SearchingScreen;
    showInWindow(new RCDNavigationViewController(list));
    settle();
    list->supportSearchBar();
    // A search controller without a results screen; the screen updates the results and is told.
    SearchController* search = list->searchController();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->searchResultsController(), nullptr);
    EXPECT_EQ(search->searchResultsUpdater(), list);
    EXPECT_EQ(search->delegate(), list);
    SearchBar* bar = search->searchBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(list->tableView()->tableHeaderView(), bar);
    EXPECT_TRUE(isShown(bar));
    EXPECT_EQ(bar->width(), list->tableView()->width());
    EXPECT_EQ(bar->height(), SearchBar::kHeight);
    EXPECT_FALSE(search->isActive());
    // Tapping the field is what starts the search here; the test does not activate the controller
    // itself.
    tap(bar->searchField());
    settle();
    EXPECT_TRUE(search->isActive());
    EXPECT_TRUE(bar->showsCancelButton());
    typeText(QStringLiteral("ab"));
    settle();
    // last() needs a non-empty list, hence the ASSERT. Just the final update is compared, so
    // typing "ab" may report once or once per letter.
    ASSERT_FALSE(list->updates.isEmpty());
    EXPECT_EQ(list->updates.last(), QStringLiteral("ab"));
    tap(bar->cancelButton());
    settle();
    EXPECT_FALSE(search->isActive());
    EXPECT_TRUE(bar->text().isEmpty());
    EXPECT_FALSE(bar->showsCancelButton());
    // A count shows a repeated dismissal call as well as a missing one.
    EXPECT_EQ(list->dismissals, 1);
    EXPECT_EQ(list->tableViewStyle(), 0);
}

TEST(BaseTableViewControllerTest, SafeAreaGetsTheAdditionalInsets)
{
    AppDelegate::installIntegrations();
    auto* list = new ListScreen;
    showInWindow(new RCDNavigationViewController(list));
    settle();
    // QMarginsF takes left, top, right, bottom: 10 is added at the top and 34 at the bottom.
    EXPECT_EQ(list->additionalSafeAreaInsets(), QMarginsF(0, 10, 0, 34));
    // The platform's own part (the bars) comes on top.
    EXPECT_GE(list->safeAreaInsets().top(), 10);
    EXPECT_GE(list->safeAreaInsets().bottom(), 34);
    // Asks for zero margins, and the getter must still give 10 and 34: a caller cannot clear these
    // insets through the setter.
    list->setAdditionalSafeAreaInsets(QMarginsF());
    EXPECT_EQ(list->additionalSafeAreaInsets(), QMarginsF(0, 10, 0, 34)) << "every change sets them again";
}

// A base screen that records which alert button was tapped, by the alert's tag.
class AlertingScreen final : public BaseViewController {
public:
    void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) override
    {
        // Appends instead of overwriting, so one tap reported twice leaves two entries and fails
        // the comparison in the test.
        taps.append({alert.tag(), buttonIndex});
    }
    QList<QPair<int, int>> taps;
};

TEST(BaseViewControllerTest, AlertMessagesWithAndWithoutCancel)
{
    AppDelegate::installIntegrations();
    auto* screen = new AlertingScreen;
    showInWindow(new RCDNavigationViewController(screen));
    settle();
    const QString sure = AppLocalizedString(QStringLiteral("确定"));
    const QString cancel = AppLocalizedString(QStringLiteral("取消"));
    // The index of "确定" depends on the cancel button: alone it is 0, but next to "取消", which takes
    // 0, it is 1. A handler therefore has to know which kind of alert it is answering.
    const struct {
        bool isCancel;
        int tag;
        QString tapped;
        int index;
    } cases[] = {
        {false, 7, sure, 0},  // "确定" alone is index 0
        {true, 8, sure, 1},
        {true, 9, cancel, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // One screen serves all the cases. Without this, the second case would compare {7, 0}, {8,
        // 1} with the single entry {8, 1}.
        screen->taps.clear();
        screen->showAlertMessage(QStringLiteral("内容不能为空"), c.isCancel, c.tag);
        settle();
        // Stops the test if no alert came up, since the tap below needs a button to land on.
        ASSERT_NE(findByText(AppLocalizedString(QStringLiteral("温馨提示"))), nullptr);
        EXPECT_NE(findByText(AppLocalizedString(QStringLiteral("内容不能为空"))), nullptr);
        // Comparing the two booleans checks both that "取消" is there when asked for and that it is
        // absent otherwise.
        EXPECT_EQ(findByText(cancel) != nullptr, c.isCancel);
        if (c.tag == 7)
            screenshot(QStringLiteral("shell-alert-message-single-button"));
        tap(findByText(c.tapped));
        settle();
        EXPECT_EQ(screen->taps, (QList<QPair<int, int>>{{c.tag, c.index}}));
        // The title is gone, so the tap closed the alert and the next case starts without one.
        EXPECT_EQ(findByText(AppLocalizedString(QStringLiteral("温馨提示"))), nullptr);
    }
}

// A stack in the key window: first, with second pushed over it.
RCDNavigationViewController* shownStack(BaseViewController* first, ViewController* second)
{
    // Runs after the caller has constructed both screens, but before either is put in a stack or
    // shown.
    AppDelegate::installIntegrations();
    auto* navigation = new RCDNavigationViewController(first);
    showInWindow(navigation);
    navigation->pushViewController(second, false);
    settle();
    return navigation;
}

// A screen the user left while a reply held it has no stack: what its completion pushes is
// deleted unshown instead of staying alive with nothing owning it.
TEST(BaseViewControllerTest, APushFromAScreenOffAnyStackDeletesThePushedScreen)
{
    auto* first = new BaseViewController;
    auto* second = new BaseViewController;
    auto* navigation = shownStack(first, second);
    // The hold keeps second alive after the pop. The optional lets the test drop that hold at a
    // chosen moment with reset().
    std::optional<Retained<BaseViewController>> held(std::in_place, second);
    navigation->popViewController(false);
    settle();
    // Released yet still there to be asked: this is the state a late completion finds its screen
    // in.
    ASSERT_TRUE(second->isReleased());
    QPointer<BaseViewController> pushed(new BaseViewController);
    second->pushViewController(pushed);
    // Checked without settling first, so the pushed screen must be deleted within the push call
    // itself.
    EXPECT_TRUE(pushed.isNull());
    EXPECT_EQ(navigation->viewControllers().size(), 1);

    // From a screen on the stack the push goes through.
    auto* next = new BaseViewController;
    first->pushViewController(next);
    settle();
    EXPECT_EQ(navigation->topViewController(), next);
    QPointer<BaseViewController> gone(second);
    // Dropping the hold lets second be deleted. The wait allows for a deletion that happens a
    // little after reset() returns.
    held.reset();
    EXPECT_TRUE(waitUntil([&] { return gone.isNull(); }));
}

TEST(BaseCollectionViewControllerTest, ImageBackButtonPopsTheScreen)
{
    auto* collection = new BaseCollectionViewController;
    auto* navigation = shownStack(new BaseViewController, collection);
    ASSERT_EQ(navigation->viewControllers().size(), 2);
    ASSERT_NE(collection->collectionView(), nullptr);
    BarButtonItem* left = collection->navigationItem()->leftBarButtonItem();
    ASSERT_NE(left, nullptr);
    // The bar item wraps a Button as its custom view, so the tap goes to that widget and not to
    // the item.
    auto* back = qobject_cast<Button*>(left->customView());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->objectName(), QStringLiteral("backButton"));
    tap(back);
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1);
}

}  // namespace
