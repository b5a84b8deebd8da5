// Rows and items that come and go one at a time: no full reload, kept cells move with
// their rows, heights are asked for new rows only, and what the user looks at stays put
// when rows are added or removed above it.
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/controllers/ViewController.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Rows with their own identities, as a chat's messages: a cell shows its row's id.
struct Row {
    int id = 0;
    double height = 44;
};

// Serves as data source and delegate at once. A test edits rows first and then tells the table
// what changed, so the table finds the new state whenever it asks. The counters run from
// construction; a test sets them to zero after the first load to count what one update asks for.
class Chat : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<Row> rows;
    int heightsAsked = 0;
    int cellsAsked = 0;
    // Ids given out later start far above those from the constructor, which reach 199 at most in
    // these tests, so a new row is never mistaken for an old one when looked up by id.
    int nextId = 1000;

    // Heights repeat as 40, 50, 60, 70, 80, so five rows take 300 points and row 10 starts at 600.
    // Because neighbours differ in height, a position worked out from the wrong row comes out
    // wrong and is noticed.
    explicit Chat(int count)
    {
        for (int i = 0; i < count; ++i)
            rows.push_back({i, 40.0 + (i % 5) * 10});
    }
    int tableViewNumberOfRowsInSection(TableView*, int) override { return int(rows.size()); }
    double tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& p) override
    {
        // Counts calls, not rows: asking twice for the same row adds two, so an exact expectation
        // also rules out repeats.
        ++heightsAsked;
        return rows[size_t(p.row)].height;
    }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& p) override
    {
        ++cellsAsked;
        TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("m"), p);
        // The text carries the id and not the row number. A kept cell therefore stays right when
        // its row moves, while a cell left at another message's row is caught.
        cell->textLabel()->setText(QStringLiteral("Message %1").arg(rows[size_t(p.row)].id));
        return cell;
    }
    Row fresh(double height)
    {
        return {nextId++, height};
    }
};

// Holds the controller and table that show() builds for a test. The data source lives in the test
// itself, so each check takes the chat as an argument and compares it with what the table has on
// screen.
class ListUpdatesTest : public ::testing::Test {
protected:
    void show(Chat& chat) { show(chat, chat); }
    void show(TableViewDataSource& source, TableViewDelegate& delegate)
    {
        controller = new ViewController;
        // With no inset added by the controller, offsets in the tests are plain content positions:
        // offset 0 puts the first row at the table's top edge.
        controller->setAutomaticallyAdjustsScrollViewInsets(false);
        table = new TableView(TableViewStyle::Plain, controller->view());
        Geometry::setFrame(table, Screen::bounds());
        table->setDataSource(&source);
        table->setDelegate(&delegate);
        showInWindow(controller);
        // Comes after the data source, the delegate and the frame are set, so this load can ask
        // for rows and heights and knows how many cells fill the screen.
        table->reloadData();
    }
    void TearDown() override { resetScreen(); }

    // The screen position (view coordinates) of the cell showing the message id, or NaN.
    double screenTopOf(const Chat& chat, int id) const
    {
        // Ids are read through chat.rows with the table's row numbers, so the two must agree: call
        // this before a change or after both sides have changed, not in between. Only visible rows
        // are searched.
        for (const IndexPath& p : table->indexPathsForVisibleRows())
            if (chat.rows[size_t(p.row)].id == id)
                return table->rectForRowAtIndexPath(p).top() - table->contentOffset().y();
        // NaN equals nothing, itself included, so EXPECT_DOUBLE_EQ fails when the message has left
        // the screen, even if both the earlier and the later position are missing.
        return std::nan("");
    }
    // Checks content, path, name and place of each visible cell. The ASSERT inside ends only this
    // helper; the calling test goes on.
    void expectCellsShowTheirRows(const Chat& chat) const
    {
        for (const IndexPath& p : table->indexPathsForVisibleRows()) {
            TableViewCell* cell = table->cellForRowAtIndexPath(p);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("Message %1").arg(chat.rows[size_t(p.row)].id));
            EXPECT_EQ(cell->indexPath(), p);
            // The object name contains the row number, so a cell kept through an insert or delete
            // has to be renamed as well as moved.
            EXPECT_EQ(cell->objectName(), QStringLiteral("cell-0-%1").arg(p.row));
            // Both rectangles are rounded to whole points before they are compared, so a fraction
            // lost in placing the widget does not matter.
            EXPECT_EQ(Geometry::frame(cell).toRect(), table->rectForRowAtIndexPath(p).toRect());
        }
    }

    ViewController* controller = nullptr;
    TableView* table = nullptr;
};

}  // namespace

TEST_F(ListUpdatesTest, RowsInsertedAboveKeepTheScreenWhereItWas)
{
    Chat chat(200);
    show(chat);
    // Rows 0 to 29 take 1800 points and rows 30 to 32 another 150, so row 33 spans 1950 to 2020.
    // It is the top row, with its first 50 points scrolled off.
    table->setContentOffset(QPointF(0, 2000));
    table->layoutIfNeeded();
    const IndexPath top = table->indexPathsForVisibleRows().first();
    const int topId = chat.rows[size_t(top.row)].id;
    const double topBefore = screenTopOf(chat, topId);
    const QList<TableViewCell*> cellsBefore = table->visibleCells();
    chat.heightsAsked = 0;
    chat.cellsAsked = 0;

    // History paging: three older messages arrive on top, one lands at the visible row.
    chat.rows.insert(chat.rows.begin(), {chat.fresh(60), chat.fresh(80), chat.fresh(100)});
    // The three rows above have already moved the top message from row 33 to row 36, hence the +
    // 3. Inserting at 36 puts the new row directly above that message, which ends up at row 37.
    chat.rows.insert(chat.rows.begin() + top.row + 3, chat.fresh(50));
    // Paths are given in the numbering after the insert, matching chat.rows as it now stands.
    table->insertRowsAtIndexPaths({{0, 0}, {0, 1}, {0, 2}, {0, top.row + 3}});

    EXPECT_EQ(chat.heightsAsked, 4) << "only the new rows' heights are asked";
    EXPECT_EQ(table->numberOfRowsInSection(0), 204);
    // The new rows add 60 + 80 + 100 + 50 = 290 points above the message, so the offset has to go
    // from 2000 to 2290 for it to stay at -50.
    EXPECT_DOUBLE_EQ(screenTopOf(chat, topId), topBefore) << "the top message stays where it was";
    // Every cell that showed a message still shows it; only the inserted visible row is new.
    int kept = 0;
    for (TableViewCell* cell : cellsBefore)
        kept += table->visibleCells().contains(cell) ? 1 : 0;
    // Compares cell pointers, so a cell that was replaced by another with the same text does not
    // count as kept. One may drop out.
    EXPECT_GE(kept, cellsBefore.size() - 1);
    EXPECT_LE(chat.cellsAsked, 2);
    expectCellsShowTheirRows(chat);
    screenshot(QStringLiteral("list_rows_inserted_above"));
}

TEST_F(ListUpdatesTest, ARowInsertedAtTheTopOfAListAtRestKeepsTheFirstRowInView)
{
    Chat chat(50);
    show(chat);
    const double height = 70;
    chat.rows.insert(chat.rows.begin(), chat.fresh(height));
    table->insertRowsAtIndexPaths({{0, 0}});
    // The list was at offset 0, yet it does not stay there: the offset grows by the new row's 70
    // points, leaving message 0 at the top edge and the new row just above it.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), height);
    EXPECT_DOUBLE_EQ(screenTopOf(chat, 0), 0.0);
    // Scrolling to the top shows the new row.
    table->scrollToRowAtIndexPath({0, 0}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->textLabel()->text(), QStringLiteral("Message %1").arg(chat.rows[0].id));
    expectCellsShowTheirRows(chat);
}

TEST_F(ListUpdatesTest, RowsAppendedAndDeletedBelowLeaveTheOffsetAlone)
{
    Chat chat(30);
    show(chat);
    table->setContentOffset(QPointF(0, 300));
    const QList<TableViewCell*> cellsBefore = table->visibleCells();

    chat.rows.push_back(chat.fresh(44));
    // Path 30 is one past the old last row, 29, which makes this an append.
    table->insertRowsAtIndexPaths({{0, 30}});
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 300.0);

    const IndexPath last = table->indexPathsForVisibleRows().last();
    chat.rows.erase(chat.rows.begin() + last.row);
    // The path was taken before the erase, so it names the row in the old numbering, as a delete
    // requires.
    table->deleteRowsAtIndexPaths({last});
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 300.0);
    EXPECT_EQ(table->numberOfRowsInSection(0), 30);
    // A visible cell is either one from before or sits at or below the deleted row, where later
    // rows moved up and opened room at the bottom.
    for (TableViewCell* cell : table->visibleCells())
        EXPECT_TRUE(cellsBefore.contains(cell) || cell->indexPath().row >= last.row);
    expectCellsShowTheirRows(chat);
}

TEST_F(ListUpdatesTest, DeletingRowsMovesTheCellsAndTheSelection)
{
    Chat chat(40);
    show(chat);
    table->setContentOffset(QPointF(0, 600));
    table->layoutIfNeeded();
    const IndexPath top = table->indexPathsForVisibleRows().first();
    const int topId = chat.rows[size_t(top.row)].id;
    const double topBefore = screenTopOf(chat, topId);
    // Four below the top row, so that the deletions fall on both sides of it: two above, one
    // directly after.
    const IndexPath selected{0, top.row + 4};
    const int selectedId = chat.rows[size_t(selected.row)].id;
    table->selectRowAtIndexPath(selected, false, TableViewScrollPosition::None);
    const int liveBefore = table->liveCellCount();
    chat.heightsAsked = 0;

    // One row far above, the second visible row, and the selected row's neighbour.
    const std::vector<int> gone{2, top.row + 1, top.row + 5};
    // Erasing from the highest index down keeps the lower indices in gone valid. Going upwards,
    // each erase would shift the rows still to be removed.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        chat.rows.erase(chat.rows.begin() + *it);
    // All three paths use the numbering from before any deletion, and they are passed out of order
    // on purpose of the check: the result must not depend on their order.
    table->deleteRowsAtIndexPaths({{0, gone[2]}, {0, gone[0]}, {0, gone[1]}});

    EXPECT_EQ(chat.heightsAsked, 0);
    EXPECT_EQ(table->numberOfRowsInSection(0), 37);
    // Of the deleted rows only row 2 lies above the top message. It was 60 points high, so the
    // offset has to fall from 600 to 540.
    EXPECT_DOUBLE_EQ(screenTopOf(chat, topId), topBefore);
    ASSERT_EQ(table->indexPathsForSelectedRows().size(), 1);
    const IndexPath nowSelected = table->indexPathForSelectedRow();
    // Rows 2 and top.row + 1 were above the selected row, so its path drops by two, from top.row +
    // 4 to top.row + 2. Comparing ids shows that the selection followed the message and not the
    // number.
    EXPECT_EQ(chat.rows[size_t(nowSelected.row)].id, selectedId);
    EXPECT_TRUE(table->cellForRowAtIndexPath(nowSelected)->isSelected());
    // Cells of deleted rows must be reused or released; the margin of two leaves room for a few
    // spares.
    EXPECT_LE(table->liveCellCount(), liveBefore + 2);
    expectCellsShowTheirRows(chat);

    // Deleting the selected row drops the selection.
    chat.rows.erase(chat.rows.begin() + nowSelected.row);
    table->deleteRowsAtIndexPaths({nowSelected});
    EXPECT_TRUE(table->indexPathsForSelectedRows().isEmpty());
    expectCellsShowTheirRows(chat);
}

TEST_F(ListUpdatesTest, ReloadingOneRowAsksForThatRowOnly)
{
    Chat chat(20);
    show(chat);
    chat.heightsAsked = 0;
    chat.cellsAsked = 0;
    chat.rows[3].height = 120;
    // The id changes along with the height, so the text check below fails if the table only
    // resizes the old cell without asking for it again.
    chat.rows[3].id = 777;
    table->reloadRowsAtIndexPaths({{0, 3}});
    EXPECT_EQ(chat.heightsAsked, 1);
    EXPECT_EQ(chat.cellsAsked, 1);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 3}).height(), 120.0);
    expectCellsShowTheirRows(chat);
}

TEST_F(ListUpdatesTest, ChangesThatDoNotAddUpFallBackToAReload)
{
    // A data source that did not change as the call says, and paths out of range: the
    // table asks everything again rather than show wrong rows.
    const struct Case {
        const char* name;
        // Only the sign matters below: a positive value adds one row at the front, a negative one
        // removes the last row.
        int added;  // rows the data source really gained
        QList<IndexPath> inserted;
        QList<IndexPath> deleted;
    } cases[] = {
        {"insert without new rows", 0, {{0, 0}}, {}},
        {"insert of two, one there", 1, {{0, 0}, {0, 1}}, {}},
        {"insert beyond the end", 1, {{0, 40}}, {}},
        {"insert into a missing section", 1, {{3, 0}}, {}},
        {"delete beyond the end", -1, {}, {{0, 25}}},
        {"delete with an invalid path", -1, {}, {{0, -1}}},
    };
    for (const Case& c : cases) {
        Chat chat(20);
        show(chat);
        if (c.added > 0)
            chat.rows.insert(chat.rows.begin(), chat.fresh(44));
        else if (c.added < 0)
            chat.rows.pop_back();
        if (!c.inserted.isEmpty())
            table->insertRowsAtIndexPaths(c.inserted);
        if (!c.deleted.isEmpty())
            table->deleteRowsAtIndexPaths(c.deleted);
        table->layoutIfNeeded();
        // Whatever the call claimed, the table must end with the data source's own count, 21 or 19
        // or an unchanged 20.
        EXPECT_EQ(table->numberOfRowsInSection(0), int(chat.rows.size())) << c.name;
        expectCellsShowTheirRows(chat);
        resetScreen();
    }
}

namespace {

// A feed: one section a post, each with its own row count; a cell shows its post and row.
class SectionFeed : public TableViewDataSource, public TableViewDelegate {
public:
    // One entry per section, holding its row count; the number of entries is the number of
    // sections.
    std::vector<int> rows;
    int heightsAsked = 0;
    int cellsAsked = 0;

    int numberOfSectionsInTableView(TableView*) override { return int(rows.size()); }
    int tableViewNumberOfRowsInSection(TableView*, int section) override { return rows[size_t(section)]; }
    double tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&) override
    {
        ++heightsAsked;
        return 50;
    }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& p) override
    {
        ++cellsAsked;
        TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("post"), p);
        // The text is built from the path, so a kept cell is right only while its section and row
        // numbers stay the same.
        cell->textLabel()->setText(QStringLiteral("Post %1 row %2").arg(p.section).arg(p.row));
        return cell;
    }
};

void expectSectionCellsShowTheirRows(TableView* table)
{
    for (const IndexPath& p : table->indexPathsForVisibleRows()) {
        TableViewCell* cell = table->cellForRowAtIndexPath(p);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("Post %1 row %2").arg(p.section).arg(p.row));
        EXPECT_EQ(Geometry::frame(cell).toRect(), table->rectForRowAtIndexPath(p).toRect());
    }
}

}  // namespace

TEST_F(ListUpdatesTest, SectionsAddedAfterTheLastKeepTheShownCellsAndTheOffset)
{
    SectionFeed feed;
    feed.rows = {3, 1, 4, 2, 5, 3, 2, 4, 1, 3};
    show(feed, feed);
    // The 28 rows of 50 points make 1400, so offset 600 is at row 12 counted over all sections:
    // section 4, row 2.
    table->setContentOffset(QPointF(0, 600));
    table->layoutIfNeeded();
    const QList<TableViewCell*> cellsBefore = table->visibleCells();
    const QList<IndexPath> rowsBefore = table->indexPathsForVisibleRows();
    const double heightBefore = table->contentSize().height();
    feed.heightsAsked = 0;
    feed.cellsAsked = 0;

    // The next page: three posts below the last one, off the screen.
    feed.rows.insert(feed.rows.end(), {2, 3, 1});
    table->insertSections({10, 11, 12}, TableViewRowAnimation::None);

    ASSERT_EQ(table->numberOfSections(), 13);
    for (int s = 0; s < 13; ++s)
        EXPECT_EQ(table->numberOfRowsInSection(s), feed.rows[size_t(s)]) << s;
    EXPECT_EQ(feed.heightsAsked, 6) << "only the new rows' heights are asked";
    EXPECT_EQ(feed.cellsAsked, 0) << "no shown row is drawn again";
    // The lists hold pointers, so equality means the very same cells in the same order.
    EXPECT_EQ(table->visibleCells(), cellsBefore);
    EXPECT_EQ(table->indexPathsForVisibleRows(), rowsBefore);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 600.0);
    EXPECT_DOUBLE_EQ(table->contentSize().height(), heightBefore + 6 * 50);
    expectSectionCellsShowTheirRows(table);

    // The new posts are there when scrolled to.
    table->scrollToRowAtIndexPath({12, 0}, TableViewScrollPosition::Bottom, false);
    table->layoutIfNeeded();
    EXPECT_TRUE(table->indexPathsForVisibleRows().contains(IndexPath{12, 0}));
    expectSectionCellsShowTheirRows(table);
}

TEST_F(ListUpdatesTest, SectionsInsertedElsewhereOrNotAddingUpReload)
{
    const struct Case {
        const char* name;
        // The complete list of row counts after the change; it replaces feed.rows and is not added
        // to it.
        std::vector<int> added;  // where the data source really gained sections (row counts after)
        QList<int> inserted;
    } cases[] = {
        {"in the middle", {0, 3, 4, 2, 1}, {1}},
        {"at the top", {5, 3, 4, 2}, {0}},
        {"more said than added", {3, 4, 2, 6}, {3, 4}},
        {"added but not said", {3, 4, 2, 6, 1}, {3}},
        {"a gap", {3, 4, 2, 6, 1}, {4}},
    };
    for (const Case& c : cases) {
        SectionFeed feed;
        feed.rows = {3, 4, 2};
        show(feed, feed);
        feed.rows = c.added;
        // The first two cases insert before existing sections, so shown cells would carry old
        // section numbers. In the others the named sections do not match the growth: in the last,
        // section 4 is named but section 3 is not.
        table->insertSections(c.inserted, TableViewRowAnimation::None);
        table->layoutIfNeeded();
        ASSERT_EQ(table->numberOfSections(), int(feed.rows.size())) << c.name;
        for (int s = 0; s < table->numberOfSections(); ++s)
            EXPECT_EQ(table->numberOfRowsInSection(s), feed.rows[size_t(s)]) << c.name << " section " << s;
        expectSectionCellsShowTheirRows(table);
        resetScreen();
    }
}

namespace {

class Tile : public CollectionViewCell {
public:
    Tile()
    {
        label = new Label(contentView());
        Geometry::setBackgroundColor(this, QColor(0x3a, 0x8e, 0xe6));
    }
    Label* label = nullptr;
};

class Album : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
public:
    std::vector<int> ids;
    int cellsAsked = 0;
    int nextId = 1000;

    explicit Album(int count)
    {
        for (int i = 0; i < count; ++i)
            ids.push_back(i);
    }
    int collectionViewNumberOfItemsInSection(CollectionView*, int) override { return int(ids.size()); }
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView* cv, const IndexPath& p) override
    {
        ++cellsAsked;
        // The cast holds because the test registers Tile under this same identifier.
        auto* cell = static_cast<Tile*>(cv->dequeueReusableCell(QStringLiteral("t"), p));
        cell->label->setText(QString::number(ids[size_t(p.item())]));
        return cell;
    }
};

}  // namespace

TEST(CollectionUpdates, ItemsInsertedAndDeletedKeepTheirCellsAndTheView)
{
    auto* controller = new ViewController;
    controller->setAutomaticallyAdjustsScrollViewInsets(false);
    auto* layout = new CollectionViewFlowLayout;
    layout->setItemSize(QSizeF(115, 115));
    layout->setMinimumInteritemSpacing(5);
    layout->setMinimumLineSpacing(5);
    auto* collection = new CollectionView(layout, controller->view());
    Geometry::setFrame(collection, Screen::bounds());
    Geometry::setBackgroundColor(collection, Qt::white);
    collection->registerClass<Tile>(QStringLiteral("t"));
    Album album(300);
    collection->setDataSource(&album);
    collection->setDelegate(&album);
    showInWindow(controller);
    collection->reloadData();
    collection->setContentOffset(QPointF(0, 1200));
    collection->layoutIfNeeded();

    // Captures by reference, so each call compares against album.ids as it is at that moment and
    // the same check serves after both changes.
    const auto expectTilesShowTheirItems = [&] {
        for (const IndexPath& p : collection->indexPathsForVisibleItems()) {
            auto* cell = static_cast<Tile*>(collection->cellForItemAtIndexPath(p));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->label->text(), QString::number(album.ids[size_t(p.item())]));
            EXPECT_EQ(Geometry::frame(cell), collection->frameForItemAtIndexPath(p));
            EXPECT_EQ(cell->objectName(), QStringLiteral("item-0-%1").arg(p.item()));
        }
    };
    const IndexPath first = collection->indexPathsForVisibleItems().first();
    const int firstId = album.ids[size_t(first.item())];
    const double firstOnScreen = collection->frameForItemAtIndexPath(first).top() - collection->contentOffset().y();
    const QList<CollectionViewCell*> before = collection->visibleCells();
    album.cellsAsked = 0;

    // A whole line of three inserted at the top: everything on screen stays.
    album.ids.insert(album.ids.begin(), {album.nextId, album.nextId + 1, album.nextId + 2});
    collection->insertItemsAtIndexPaths({{0, 0}, {0, 1}, {0, 2}});
    // A full line above shifts every item by three places, so each keeps its column and only moves
    // down by 120 points. One or two items would have reflowed every line.
    const IndexPath moved{0, first.item() + 3};
    EXPECT_EQ(album.ids[size_t(moved.item())], firstId);
    EXPECT_DOUBLE_EQ(collection->frameForItemAtIndexPath(moved).top() - collection->contentOffset().y(), firstOnScreen);
    EXPECT_EQ(album.cellsAsked, 0);
    EXPECT_EQ(collection->visibleCells().size(), before.size());
    for (CollectionViewCell* cell : before)
        EXPECT_TRUE(collection->visibleCells().contains(cell));
    expectTilesShowTheirItems();

    // One item deleted in view: the items after it reflow; the new last visible ones are asked.
    const IndexPath gone{0, moved.item() + 1};
    album.ids.erase(album.ids.begin() + gone.item());
    collection->deleteItemsAtIndexPaths({gone});
    EXPECT_EQ(collection->numberOfItemsInSection(0), 302);
    EXPECT_DOUBLE_EQ(collection->frameForItemAtIndexPath(moved).top() - collection->contentOffset().y(), firstOnScreen);
    expectTilesShowTheirItems();
    screenshot(QStringLiteral("list_collection_items_changed"));
    // This test has no fixture and so no TearDown() to do it.
    resetScreen();
}
