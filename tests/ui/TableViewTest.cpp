// TableView: virtualised rows with reuse, variable heights, selection, swipe actions,
// editing, the section index, headers and scrolling.
#include "TestSupport.h"
#include "PixelCheck.h"
#include "UiDriver.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/lists/TableViewIndexBar.h"
#include "platform/ui/controllers/ViewController.h"

#include <gtest/gtest.h>

#include <set>

using namespace testsupport;

namespace {

// A data source and delegate over plain vectors of row heights.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::vector<double>> heights;  // per section
    QStringList indexTitles;
    bool editable = false;
    QList<TableViewRowAction> actions;
    int created = 0;
    QList<IndexPath> selected;
    QList<IndexPath> deselected;
    QList<IndexPath> committed;
    QList<IndexPath> willBeginEditing;
    QList<IndexPath> didEndEditing;
    int scrolls = 0;
    int endedAnimations = 0;
    bool deselectOnSelect = false;
    bool reuseCells = true;

    static Rows uniform(int sections, int rows, double height)
    {
        Rows r;
        r.heights.assign(size_t(sections), std::vector<double>(size_t(rows), height));
        return r;
    }

    int numberOfSectionsInTableView(TableView*) override { return int(heights.size()); }
    int tableViewNumberOfRowsInSection(TableView*, int section) override { return int(heights[size_t(section)].size()); }
    double tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& p) override
    {
        return heights[size_t(p.section)][size_t(p.row)];
    }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& p) override
    {
        const QString identifier = reuseCells ? QStringLiteral("row") : QString();
        TableViewCell* cell = table->dequeueReusableCell(identifier);
        if (!cell) {
            cell = new TableViewCell(TableViewCellStyle::Subtitle, identifier);
            ++created;
        }
        cell->textLabel()->setText(QStringLiteral("Row %1.%2").arg(p.section).arg(p.row));
        cell->detailTextLabel()->setText(QStringLiteral("height %1").arg(heights[size_t(p.section)][size_t(p.row)]));
        return cell;
    }
    QStringList sectionIndexTitlesForTableView(TableView*) override { return indexTitles; }
    bool tableViewCanEditRowAtIndexPath(TableView*, const IndexPath&) override { return editable; }
    void tableViewCommitEditingStyle(TableView*, TableViewCellEditingStyle style, const IndexPath& p) override
    {
        if (style == TableViewCellEditingStyle::Delete)
            committed << p;
    }
    QList<TableViewRowAction> tableViewEditActionsForRowAtIndexPath(TableView*, const IndexPath&) override
    {
        return actions;
    }
    void tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& p) override
    {
        selected << p;
        if (deselectOnSelect)
            table->deselectRowAtIndexPath(p, true);
    }
    void tableViewDidDeselectRowAtIndexPath(TableView*, const IndexPath& p) override { deselected << p; }
    void tableViewWillBeginEditingRowAtIndexPath(TableView*, const IndexPath& p) override { willBeginEditing << p; }
    void tableViewDidEndEditingRowAtIndexPath(TableView*, const IndexPath& p) override { didEndEditing << p; }
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidEndScrollingAnimation(ScrollView*) override { ++endedAnimations; }
};

class TableViewTest : public ::testing::Test {
protected:
    void show(Rows& rows, TableViewStyle style = TableViewStyle::Plain)
    {
        controller = new ViewController;
        controller->setAutomaticallyAdjustsScrollViewInsets(false);
        table = new TableView(style, controller->view());
        Geometry::setFrame(table, Screen::bounds());
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        showInWindow(controller);
        table->reloadData();
    }
    void TearDown() override { resetScreen(); }

    // Every shown cell sits on its row and shows that row's text.
    void expectCellsMatchRows()
    {
        for (const IndexPath& p : table->indexPathsForVisibleRows()) {
            TableViewCell* cell = table->cellForRowAtIndexPath(p);
            ASSERT_TRUE(cell);
            EXPECT_EQ(Geometry::frame(cell).toRect(), table->rectForRowAtIndexPath(p).toRect());
            EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("Row %1.%2").arg(p.section).arg(p.row));
            EXPECT_EQ(cell->objectName(), QStringLiteral("cell-%1-%2").arg(p.section).arg(p.row));
            EXPECT_TRUE(cell->isVisible());
        }
    }

    // A drag with the finger from one screen point to another; the finger rests before
    // it lifts, so nothing flings on.
    static void drag(const QPointF& from, const QPointF& to, int steps = 6)
    {
        touchDown(from);
        for (int i = 1; i <= steps; ++i)
            touchMove(from + (to - from) * (double(i) / steps));
        pump(80);
        touchUp(to);
    }

    ViewController* controller = nullptr;
    TableView* table = nullptr;
};

}  // namespace

TEST_F(TableViewTest, OnlyVisibleRowsHaveCellsAndCellsAreReused)
{
    Rows rows;
    rows.heights.resize(1);
    for (int r = 0; r < 1000; ++r)
        rows.heights[0].push_back(30 + (r % 5) * 10);  // 30 … 70, 50 on average
    show(rows);

    // 667 points at the top hold rows 0… until their offsets pass 667.
    const QList<IndexPath> expected = table->indexPathsForRowsInRect(QRectF(0, 0, 375, 667));
    EXPECT_EQ(table->indexPathsForVisibleRows(), expected);
    EXPECT_GE(expected.size(), 13);
    EXPECT_LE(expected.size(), 23);
    expectCellsMatchRows();
    const int firstScreen = rows.created;
    EXPECT_EQ(firstScreen, int(expected.size()));

    // Offsets accumulate the varying heights exactly.
    double y = 0;
    for (int r = 0; r < 500; ++r)
        y += rows.heights[0][size_t(r)];
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 500}).top(), y);
    EXPECT_DOUBLE_EQ(table->contentSize().height(), 50.0 * 1000);

    // Scrolling through the whole table makes few new cells: the pool feeds the rest.
    for (double offset = 0; offset <= table->maximumContentOffset().y(); offset += 97) {
        table->setContentOffset(QPointF(0, offset));
        expectCellsMatchRows();
        EXPECT_LE(table->liveCellCount(), firstScreen + 8);
    }
    EXPECT_LE(rows.created, firstScreen + 8);
    EXPECT_GE(rows.scrolls, 400);

    // The last row ends the content.
    table->setContentOffset(table->maximumContentOffset());
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 999}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0}));
}

TEST_F(TableViewTest, ReloadingRowsTakesNewHeightsAndMovesTheRowsBelow)
{
    Rows rows = Rows::uniform(2, 20, 44);
    show(rows);
    const double before = table->rectForRowAtIndexPath({1, 0}).top();
    rows.heights[0][3] = 144;
    table->reloadRowsAtIndexPaths({{0, 3}});
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 3}).height(), 144);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 4}).top(), 3 * 44 + 144);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({1, 0}).top(), before + 100);
    expectCellsMatchRows();

    // Heights changed behind the table show after endUpdates, without new cells.
    const int created = rows.created;
    rows.heights[0][0] = 10;
    table->beginUpdates();
    table->endUpdates();
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 1}).top(), 10);
    expectCellsMatchRows();
    EXPECT_EQ(rows.created, created + (table->visibleCellCount() - int(table->indexPathsForVisibleRows().size())));

    // Rows that go away with a reload leave no cells behind.
    rows.heights = {std::vector<double>(3, 44.0)};
    table->reloadData();
    EXPECT_EQ(table->visibleCellCount(), 3);
    expectCellsMatchRows();
}

TEST_F(TableViewTest, DraggingScrollsAndTappingSelects)
{
    Rows rows = Rows::uniform(1, 100, 50);
    rows.deselectOnSelect = true;
    show(rows);

    drag({200, 500}, {200, 200});
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 300);
    EXPECT_FALSE(table->isDragging());
    EXPECT_TRUE(rows.selected.isEmpty()) << "a drag selects nothing";
    expectCellsMatchRows();

    // Row at screen y 125 is content y 425: row 8.
    tapAt({200, 125});
    ASSERT_EQ(rows.selected.size(), 1);
    EXPECT_EQ(rows.selected.first(), (IndexPath{0, 8}));
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid()) << "the delegate deselected it";

    // The top edge resists: dragging down past it and letting go springs back.
    table->setContentOffset({0, 0});
    touchDown({200, 100});
    touchMove({200, 200});
    touchMove({200, 300});
    EXPECT_LT(table->contentOffset().y(), 0);
    EXPECT_GT(table->contentOffset().y(), -200) << "rubber band: less than the finger moved";
    pump(80);
    touchUp({200, 300});
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
}

// A button of a cell takes the taps on it, words drawn on it included, and the row under it is
// neither highlighted nor selected by them; a tap on the cell beside it selects the row.
TEST_F(TableViewTest, ATapAButtonOfACellTakesSelectsNoRow)
{
    class ButtonRows final : public Rows {
    public:
        int taps = 0;
        TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& p) override
        {
            TableViewCell* cell = Rows::tableViewCellForRowAtIndexPath(table, p);
            if (!cell->findChild<Button*>(QStringLiteral("rowButton"))) {
                auto* button = new Button(ButtonType::Custom, cell->contentView());
                button->setObjectName(QStringLiteral("rowButton"));
                Geometry::setFrame(button, QRectF(200, 5, 120, 40));
                auto* words = new Label(QStringLiteral("bubble"), button);
                Geometry::setFrame(words, QRectF(10, 5, 100, 30));
                button->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { ++taps; }, button);
            }
            return cell;
        }
    };
    ButtonRows rows;
    rows.heights.assign(1, std::vector<double>(10, 50));
    show(rows);
    TableViewCell* cell = table->cellForRowAtIndexPath(IndexPath{0, 2});
    ASSERT_TRUE(cell);
    auto* button = cell->findChild<Button*>(QStringLiteral("rowButton"));
    ASSERT_TRUE(button);
    const QPointF onButton = QPointF(button->mapTo(&Screen::main(), QPoint(0, 0))) + QPointF(60, 20);
    touchDown(onButton);
    EXPECT_FALSE(cell->isHighlighted());
    touchUp(onButton);
    pump(0);
    tap(button->findChild<Label*>());
    EXPECT_EQ(rows.taps, 2);
    EXPECT_TRUE(rows.selected.isEmpty());
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());
    tap(cell, QPointF(60, 25));
    EXPECT_EQ(rows.taps, 2);
    ASSERT_EQ(rows.selected.size(), 1);
    EXPECT_EQ(rows.selected.first(), (IndexPath{0, 2}));
}

TEST_F(TableViewTest, SelectionPersistsAcrossReuseUntilReload)
{
    Rows rows = Rows::uniform(1, 200, 44);
    show(rows);
    table->tapRow({0, 2});
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    table->tapRow({0, 5});
    EXPECT_EQ(rows.deselected, QList<IndexPath>{IndexPath({0, 2})});
    EXPECT_EQ(table->indexPathsForSelectedRows(), QList<IndexPath>{IndexPath({0, 5})});

    // Scrolled away and back, the row shows selected again (in whatever cell it gets).
    table->setContentOffset({0, 3000});
    for (TableViewCell* cell : table->visibleCells())
        EXPECT_FALSE(cell->isSelected());
    table->setContentOffset({0, 0});
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 5})->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());

    table->reloadData();
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());

    table->setAllowsMultipleSelection(true);
    table->tapRow({0, 1});
    table->tapRow({0, 3});
    table->tapRow({0, 1});
    EXPECT_EQ(table->indexPathsForSelectedRows(), QList<IndexPath>{IndexPath({0, 3})});
}

// The list may reload (a reply landed) while a finger rests on a row: the row stays
// pressed and the release selects it, if the finger is still over that row.
TEST_F(TableViewTest, ARowReloadedUnderTheFingerIsSelectedOnRelease)
{
    struct Case {
        const char* name;
        bool reuseCells;
        std::function<void(Rows&, TableView*)> meanwhile;
        QPointF releaseAt;
        QList<IndexPath> selects;
    };
    const QPointF row3(200, 175);  // rows are 50 high: row 3 spans 150..200
    const auto reload = [](Rows&, TableView* t) { t->reloadData(); };
    const Case cases[] = {
        {"a reload", true, reload, row3, {IndexPath{0, 3}}},
        {"two reloads, events between", true, [](Rows&, TableView* t) { t->reloadData(); pump(0); t->reloadData(); },
         row3, {IndexPath{0, 3}}},
        {"a reload of cells that are not reused", false, [](Rows&, TableView* t) { t->reloadData(); pump(0); },
         row3, {IndexPath{0, 3}}},
        {"rows added below", true, [](Rows& r, TableView* t) { r.heights[0].resize(40, 50); t->reloadData(); }, row3,
         {IndexPath{0, 3}}},
        {"a reload, released over another row", true, reload, {200, 275}, {}},
        {"the row gone", true, [](Rows& r, TableView* t) { r.heights[0].resize(2); t->reloadData(); }, row3, {}},
        {"the row deleted", true,
         [](Rows& r, TableView* t) { r.heights[0].erase(r.heights[0].begin() + 3); t->deleteRowsAtIndexPaths({{0, 3}}); },
         row3, {}},
        {"a row cancelled by a drag", true, [](Rows&, TableView* t) { t->reloadData(); touchMove({200, 240}); },
         {200, 240}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows rows = Rows::uniform(1, 20, 50);
        rows.reuseCells = c.reuseCells;
        show(rows);
        ASSERT_EQ(table->indexPathForRowAtPoint(row3 + table->contentOffset()), (IndexPath{0, 3}));

        touchDown(row3);
        c.meanwhile(rows, table);
        if (!c.selects.isEmpty()) {
            TableViewCell* pressed = table->cellForRowAtIndexPath({0, 3});
            ASSERT_TRUE(pressed);
            EXPECT_TRUE(pressed->isHighlighted()) << "the row stays pressed under the finger";
        }
        touchUp(c.releaseAt);
        pump(0);

        EXPECT_EQ(rows.selected, c.selects);
        EXPECT_EQ(table->indexPathsForSelectedRows(), c.selects);
        for (const IndexPath& p : table->indexPathsForVisibleRows()) {
            TableViewCell* cell = table->cellForRowAtIndexPath(p);
            ASSERT_TRUE(cell);
            EXPECT_TRUE(cell->isVisible());
            EXPECT_EQ(Geometry::frame(cell).toRect(), table->rectForRowAtIndexPath(p).toRect());
            EXPECT_FALSE(cell->isHighlighted()) << qPrintable(cell->objectName());
        }
        resetScreen();
    }
}

TEST_F(TableViewTest, SwipingARowShowsItsActionsAndAButtonRunsItsHandler)
{
    Rows rows = Rows::uniform(1, 30, 68);
    rows.editable = true;
    QList<QPair<QString, IndexPath>> ran;
    auto del = TableViewRowAction::rowAction(TableViewRowActionStyle::Default, QStringLiteral("删除"),
                                             [&](const TableViewRowAction& a, const IndexPath& p) { ran << qMakePair(a.title, p); });
    auto pin = TableViewRowAction::rowAction(TableViewRowActionStyle::Normal, QStringLiteral("置顶"),
                                             [&](const TableViewRowAction& a, const IndexPath& p) { ran << qMakePair(a.title, p); });
    pin.backgroundColor = QColor(210, 210, 210);
    rows.actions = {del, pin};
    show(rows);

    // Row 2 spans y 136…204: swipe it to the left.
    drag({300, 170}, {100, 170});
    ASSERT_EQ(table->swipedRow(), (IndexPath{0, 2}));
    EXPECT_EQ(rows.willBeginEditing, QList<IndexPath>{IndexPath({0, 2})});
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0) << "a sideways swipe does not scroll";
    const QList<Button*> buttons = table->swipeActionButtons();
    ASSERT_EQ(buttons.size(), 2);
    TableViewCell* cell = table->cellForRowAtIndexPath({0, 2});
    EXPECT_GT(cell->swipeOffset(), 140);
    // The first action sits at the right edge.
    EXPECT_GT(buttons[0]->mapTo(cell, QPoint(0, 0)).x(), buttons[1]->mapTo(cell, QPoint(0, 0)).x());
    EXPECT_EQ(buttons[0]->currentTitle(), QStringLiteral("删除"));
    // The row keeps its title and subtitle where they were, readable beside the actions.
    TableViewCell* below = table->cellForRowAtIndexPath({0, 3});
    ASSERT_TRUE(below);
    const double actionsLeft = std::min(screenArea(buttons[0]).left(), screenArea(buttons[1]).left());
    for (const auto& [swiped, still] : {std::pair{cell->textLabel(), below->textLabel()},
                                        std::pair{cell->detailTextLabel(), below->detailTextLabel()}}) {
        SCOPED_TRACE(swiped->text().toStdString());
        EXPECT_DOUBLE_EQ(screenArea(swiped).left(), screenArea(still).left());
        QRectF shown = screenArea(swiped);
        shown.setRight(std::min(shown.right(), actionsLeft));
        EXPECT_GT(shown.width(), 60);
        EXPECT_GT(checkPixels(shown).differing, 20) << "the swiped row's text is gone";
    }
    screenshot(QStringLiteral("table_swipe_actions"));

    tap(buttons[1]);
    ASSERT_EQ(ran.size(), 1);
    EXPECT_EQ(ran[0].first, QStringLiteral("置顶"));
    EXPECT_EQ(ran[0].second, (IndexPath{0, 2}));
    EXPECT_TRUE(rows.selected.isEmpty());

    // A tap elsewhere only closes the row.
    tapAt({200, 400});
    EXPECT_FALSE(table->swipedRow().isValid());
    EXPECT_EQ(cell->swipeOffset(), 0);
    EXPECT_EQ(rows.didEndEditing, QList<IndexPath>{IndexPath({0, 2})});
    EXPECT_TRUE(rows.selected.isEmpty()) << "the closing tap selects nothing";

    // A short swipe springs back closed; a swipe to the right does nothing.
    drag({300, 306}, {270, 306});
    EXPECT_FALSE(table->swipedRow().isValid());
    drag({100, 306}, {300, 306});
    EXPECT_FALSE(table->swipedRow().isValid());
}

TEST_F(TableViewTest, EditableRowsWithoutActionsOfferDeleteThatCommits)
{
    Rows rows = Rows::uniform(1, 10, 50);
    show(rows);
    drag({300, 75}, {60, 75});
    EXPECT_FALSE(table->swipedRow().isValid()) << "rows that cannot be edited do not swipe";

    rows.editable = true;
    drag({300, 75}, {60, 75});
    ASSERT_EQ(table->swipedRow(), (IndexPath{0, 1}));
    ASSERT_EQ(table->swipeActionButtons().size(), 1);
    EXPECT_EQ(table->swipeActionButtons()[0]->currentTitle(), QStringLiteral("删除"));
    tap(table->swipeActionButtons()[0]);
    EXPECT_EQ(rows.committed, QList<IndexPath>{IndexPath({0, 1})});

    // Editing mode: the red control opens the delete button.
    table->hideSwipeActions(false);
    table->setEditing(true);
    TableViewCell* cell = table->cellForRowAtIndexPath({0, 4});
    QWidget* control = cell->findChild<QWidget*>(QStringLiteral("editingControl"));
    ASSERT_TRUE(control);
    EXPECT_TRUE(control->isVisible());
    EXPECT_GE(Geometry::frame(cell->contentView()).x(), 38);
    tap(control);
    EXPECT_EQ(table->swipedRow(), (IndexPath{0, 4}));
    tap(table->swipeActionButtons()[0]);
    EXPECT_EQ(rows.committed.last(), (IndexPath{0, 4}));
    table->setEditing(false);
    EXPECT_FALSE(control->isVisible());
}

TEST_F(TableViewTest, SectionIndexJumpsToTheSectionAndReportsIt)
{
    Rows rows = Rows::uniform(26, 5, 44);
    for (char c = 'A'; c <= 'Z'; ++c)
        rows.indexTitles << QString(QChar(c));
    show(rows);
    QStringList reported;
    table->setSectionIndexCallback([&](const QString& title, int index) { reported << QStringLiteral("%1%2").arg(title).arg(index); });
    QWidget* bar = table->sectionIndexView();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_NEAR(Geometry::frame(bar).right(), 375, 0.5);

    table->selectSectionIndex(3);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), table->rectForSection(3).top());
    // Touching the bar at the title "J" and sliding to "K".
    auto* index = static_cast<TableViewIndexBar*>(bar);
    const QPointF j = bar->mapTo(&Screen::main(), index->titleRect(9).center().toPoint());
    const QPointF k = bar->mapTo(&Screen::main(), index->titleRect(10).center().toPoint());
    touchDown(j);
    touchMove(k);
    touchUp(k);
    EXPECT_EQ(reported, (QStringList{QStringLiteral("D3"), QStringLiteral("J9"), QStringLiteral("K10")}));
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), table->rectForSection(10).top());
}

TEST_F(TableViewTest, PlainHeadersStayPinnedWhileTheirSectionScrolls)
{
    Rows rows = Rows::uniform(3, 20, 44);
    struct Titled : Rows {
        QString tableViewTitleForHeaderInSection(TableView*, int s) override { return QStringLiteral("Section %1").arg(s); }
    } titled;
    titled.heights = rows.heights;
    show(titled);
    const QRectF section1 = table->rectForSection(1);
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(1).height(), 28);
    table->setContentOffset({0, section1.top() + 300});
    QWidget* header = table->headerViewForSection(1);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->mapTo(table, QPoint(0, 0)).y(), 0) << "pinned at the top";
    // Near the section's end the next header pushes it up: its bottom meets the section's.
    table->setContentOffset({0, section1.bottom() - 10});
    EXPECT_EQ(header->mapTo(table, QPoint(0, 0)).y(), 10 - 28);
    // Headers of sections out of view are gone.
    table->setContentOffset({0, 0});
    EXPECT_FALSE(table->headerViewForSection(2));
}

TEST_F(TableViewTest, GroupedTablesTreatZeroHeightsAsTheDefault)
{
    struct Zero : Rows {
        double tableViewHeightForHeaderInSection(TableView*, int s) override { return s == 0 ? 0 : 0.1; }
    } rows;
    rows.heights = {std::vector<double>(2, 44.0), std::vector<double>(2, 44.0)};
    show(rows, TableViewStyle::Grouped);
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(0).height(), 35);
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(1).height(), 0.1);
    screenshot(QStringLiteral("table_grouped"));
}

TEST_F(TableViewTest, ScrollsRowsToTopMiddleAndBottom)
{
    Rows rows = Rows::uniform(1, 100, 40);
    show(rows);
    table->scrollToRowAtIndexPath({0, 50}, TableViewScrollPosition::Top, false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 2000);
    table->scrollToRowAtIndexPath({0, 50}, TableViewScrollPosition::Bottom, false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 2040 - 667);
    table->scrollToRowAtIndexPath({0, 50}, TableViewScrollPosition::Middle, false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 2020 - 667 / 2.0);
    // Clamped at the ends; the last row to the bottom is the chat screens' scroll.
    table->scrollToRowAtIndexPath({0, 99}, TableViewScrollPosition::Bottom, true);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 4000 - 667);
    EXPECT_EQ(rows.endedAnimations, 1);
    table->scrollToRowAtIndexPath({0, 0}, TableViewScrollPosition::Bottom, false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
    // Nothing happens for rows that do not exist.
    table->scrollToRowAtIndexPath({0, 500}, TableViewScrollPosition::Top, false);
    table->scrollToRowAtIndexPath({3, 0}, TableViewScrollPosition::Top, false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
}

TEST_F(TableViewTest, AnAnimatedScrollTakesItsTimeWhateverTheDistanceAndBuildsOnlyTheEndOfTheWay)
{
    // 10 000 rows of 44 in a 667 high table; rows built while the scroll runs are noted.
    struct Noting : Rows {
        std::set<int> built;
        TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& p) override
        {
            built.insert(p.row);
            return Rows::tableViewCellForRowAtIndexPath(table, p);
        }
    } rows;
    rows.heights = {std::vector<double>(10000, 44.0)};
    show(rows);
    const double screen = 667;
    const double end = 10000 * 44 - screen;
    struct Case {
        const char* what;
        double from;
        int row;
        TableViewScrollPosition position;
        double to;
    };
    const Case cases[] = {
        {"down to the last row", 0, 9999, TableViewScrollPosition::Bottom, end},
        {"up to the first row", end, 0, TableViewScrollPosition::Top, 0},
        {"down a few rows", 0, 20, TableViewScrollPosition::Bottom, 21 * 44 - screen},
        {"up a screen and a half", 2000, 22, TableViewScrollPosition::Top, 22 * 44},
    };
    ManualClock clock;
    Animation::setEnabled(true);
    for (const Case& c : cases) {
        table->setContentOffset({0, c.from});
        rows.built.clear();
        rows.endedAnimations = 0;
        table->scrollToRowAtIndexPath({0, c.row}, c.position, true);
        ASSERT_TRUE(table->isScrollAnimating()) << c.what;
        // A far target is jumped to, a quarter of a screen short; two screens or less are all shown.
        const double start = table->contentOffset().y();
        const bool far = std::abs(c.to - c.from) > 2 * screen;
        EXPECT_DOUBLE_EQ(start, far ? c.to - std::copysign(screen / 4, c.to - c.from) : c.from) << c.what;
        clock.advance(150);
        const double halfway = table->contentOffset().y();
        EXPECT_GT(std::abs(halfway - start), 1) << c.what << ": moving";
        EXPECT_GT(std::abs(c.to - halfway), 1) << c.what << ": not there yet";
        // Past 0.3 s, at the next frame: there, with the row shown and the end reported once.
        clock.advance(166);
        EXPECT_FALSE(table->isScrollAnimating()) << c.what;
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), c.to) << c.what;
        TableViewCell* target = table->cellForRowAtIndexPath({0, c.row});
        ASSERT_TRUE(target) << c.what;
        EXPECT_TRUE(target->isVisible()) << c.what;
        EXPECT_EQ(target->textLabel()->text(), QStringLiteral("Row 0.%1").arg(c.row)) << c.what;
        EXPECT_EQ(rows.endedAnimations, 1) << c.what;
        // The rows built on the way are those the slide showed.
        ASSERT_FALSE(rows.built.empty()) << c.what;
        EXPECT_GT((*rows.built.begin() + 1) * 44.0, std::min(start, c.to)) << c.what;
        EXPECT_LT(*rows.built.rbegin() * 44.0, std::max(start, c.to) + screen) << c.what;
        expectCellsMatchRows();
    }
    Animation::setEnabled(false);
}

TEST_F(TableViewTest, EstimatedRowsTakeTheirHeightsAsTheyComeIntoViewAndWhatIsShownStaysPut)
{
    // 10 000 rows of 30 to 129 points that the table knows as 60 until it asks.
    struct Estimated : Rows {
        std::set<int> asked;
        double tableViewHeightForRowAtIndexPath(TableView* table, const IndexPath& p) override
        {
            asked.insert(p.row);
            return Rows::tableViewHeightForRowAtIndexPath(table, p);
        }
        double tableViewEstimatedHeightForRowAtIndexPath(TableView*, const IndexPath&) override { return 60; }
    } rows;
    rows.heights = {std::vector<double>(10000)};
    for (size_t r = 0; r < 10000; ++r)
        rows.heights[0][r] = 30 + double((r * 37) % 100);
    show(rows);
    const double screen = table->height();
    const int screenful = int(screen / 30) + 2;
    const IndexPath last{0, 9999};
    // The rows in view (and only those) are asked, and drawn in their own heights.
    const auto expectShownInOwnHeights = [&](const char* what) {
        for (const IndexPath& p : table->indexPathsForVisibleRows())
            EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(p).height(), rows.heights[0][size_t(p.row)]) << what << " " << p.row;
        expectCellsMatchRows();
    };
    EXPECT_LE(int(rows.asked.size()), screenful);
    EXPECT_EQ(table->measuredRowCount(), int(rows.asked.size()));
    expectShownInOwnHeights("opened");

    // Scrolled to, with or without animation, the last row ends at the bottom edge.
    ManualClock clock;
    for (const bool animated : {false, true}) {
        table->setContentOffset({0, 0});
        table->reloadData();
        rows.asked.clear();
        Animation::setEnabled(animated);
        table->scrollToRowAtIndexPath(last, TableViewScrollPosition::Bottom, animated);
        clock.advance(400);
        Animation::setEnabled(false);
        const char* what = animated ? "animated" : "at once";
        EXPECT_FALSE(table->isScrollAnimating()) << what;
        EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(last).height(), rows.heights[0][9999]) << what;
        EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(last).bottom(), table->contentOffset().y() + screen) << what;
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), table->maximumContentOffset().y()) << what;
        EXPECT_LE(int(rows.asked.size()), 3 * screenful) << what;
        expectShownInOwnHeights(what);
    }

    // Half a screen up, the rows coming in take their heights above those shown, which move by
    // exactly the half screen.
    for (int step = 0; step < 4; ++step) {
        const double before = table->rectForRowAtIndexPath(last).top() - table->contentOffset().y();
        table->setContentOffset({0, table->contentOffset().y() - screen / 2});
        EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(last).top() - table->contentOffset().y(), before + screen / 2) << step;
        expectShownInOwnHeights("scrolled up");
    }
    EXPECT_LE(table->measuredRowCount(), 6 * screenful);
}

TEST_F(TableViewTest, BadHeightsAndMissingCellsDoNotBreakTheTable)
{
    struct Bad : Rows {
        double tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& p) override
        {
            switch (p.row % 4) {
            case 0:
                return -5;
            case 1:
                return std::numeric_limits<double>::quiet_NaN();
            case 2:
                return std::numeric_limits<double>::infinity();
            default:
                return 30;
            }
        }
        TableViewCell* tableViewCellForRowAtIndexPath(TableView* t, const IndexPath& p) override
        {
            return p.row % 8 == 3 ? nullptr : Rows::tableViewCellForRowAtIndexPath(t, p);
        }
    } rows;
    rows.heights = {std::vector<double>(16, 0.0)};
    show(rows);
    EXPECT_TRUE(std::isfinite(table->contentSize().height()));
    EXPECT_LE(table->contentSize().height(), 4 * (30 + 1.0e6));
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 0);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})) << "an empty cell stands in";
}

TEST_F(TableViewTest, HeaderAndFooterViewsMadeWithoutAFrameTakeNoHeight)
{
    Rows rows = Rows::uniform(1, 3, 44);
    show(rows);
    const QColor tableColour(241, 240, 246);
    Geometry::setBackgroundColor(table, tableColour);
    // Qt gives a widget made with no frame 640 x 480 without a parent and 100 x 30 with one.
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        double height;
    };
    const Case cases[] = {
        {"no frame, no parent", [] { return new QWidget; }, 0},
        {"no frame, a parent", [this] { return new QWidget(controller->view()); }, 0},
        {"kit view, no frame", [] { return new View; }, 0},
        {"empty frame", [] { return new View(QRectF()); }, 0},
        {"a frame", [] { return new View(QRectF(0, 0, 375, 40)); }, 40},
        {"resized", [] {
             auto* w = new QWidget;
             w->resize(375, 25);
             return w;
         }, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* footer = c.make();
        Geometry::setBackgroundColor(footer, Qt::white);
        table->setTableFooterView(footer);
        QWidget* header = c.make();
        table->setTableHeaderView(header);
        EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 0}).top(), c.height);
        EXPECT_DOUBLE_EQ(table->contentSize().height(), 3 * 44 + 2 * c.height);
        table->reloadData();
        EXPECT_DOUBLE_EQ(table->contentSize().height(), 3 * 44 + 2 * c.height) << "a reload keeps the heights";
        table->setTableHeaderView(nullptr);
    }

    // Below the rows and an empty white footer, the table's own colour shows, and nothing scrolls.
    // The table starts below the status bar, as a screen's table would.
    const double top = Screen::main().statusBarHeight();
    Geometry::setFrame(table, Screen::bounds().adjusted(0, top, 0, 0));
    auto* footer = new QWidget;
    Geometry::setBackgroundColor(footer, Qt::white);
    table->setTableFooterView(footer);
    settle();
    screenshot(QStringLiteral("table_empty_footer"));
    for (const double y : {top + 3 * 44 + 20.0, 400.0, 640.0})
        EXPECT_EQ(colourAt(QPointF(187, y)), tableColour) << y;
    EXPECT_DOUBLE_EQ(table->maximumContentOffset().y(), 0);

    // Given a frame later, the footer takes it at the next reload.
    Geometry::setFrame(footer, QRectF(0, 0, 375, 50));
    table->reloadData();
    EXPECT_DOUBLE_EQ(table->contentSize().height(), 3 * 44 + 50);
}
