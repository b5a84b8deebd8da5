// CollectionView with a flow layout: line filling and spacing, headers and footers,
// per-item sizes, the horizontal direction, virtualisation and selection.
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/controllers/ViewController.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A cell with one label over its whole area. The label shows the item number, which lets a test
// tell whether a reused cell was filled again for its new item.
class NumberCell : public CollectionViewCell {
public:
    NumberCell()
    {
        label = new Label(contentView());
        label->setTextAlignment(TextAlignment::Center);
        Geometry::setBackgroundColor(this, QColor(0x3a, 0x8e, 0xe6));
        label->setTextColor(Qt::white);
    }
    void layoutSubviews() override
    {
        // The base class lays out first, and the label then takes the cell's current size. Setting
        // the frame here rather than in the constructor keeps it right when a reused cell gets
        // another size.
        CollectionViewCell::layoutSubviews();
        Geometry::setFrame(label, QRectF(rect()));
    }
    Label* label = nullptr;
};

// Data source and flow delegate in one. A test changes the counts or sizes and reloads, and reads
// the selections back from the list that the delegate call fills.
class Items : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
public:
    std::vector<int> counts{10};
    // While unset, no size is returned and the layout's own item size applies.
    std::function<std::optional<QSizeF>(const IndexPath&)> sizeFor;
    QList<IndexPath> selected;
    int created = 0;

    int numberOfSectionsInCollectionView(CollectionView*) override { return int(counts.size()); }
    int collectionViewNumberOfItemsInSection(CollectionView*, int s) override { return counts[size_t(s)]; }
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView* cv, const IndexPath& p) override
    {
        // The cast holds because show() registers NumberCell under this identifier.
        auto* cell = static_cast<NumberCell*>(cv->dequeueReusableCell(QStringLiteral("n"), p));
        cell->label->setText(QString::number(p.item()));
        return cell;
    }
    CollectionReusableView* collectionViewViewForSupplementaryElementOfKindAtIndexPath(CollectionView* cv,
                                                                                      const QString& kind,
                                                                                      const IndexPath& p) override
    {
        // Both kinds share the identifier "h" but are registered separately, so the kind has to be
        // passed along; here it also picks the grey.
        auto* view = cv->dequeueReusableSupplementaryView(kind, QStringLiteral("h"), p);
        Geometry::setBackgroundColor(view, kind == CollectionView::kElementKindSectionHeader ? QColor(0xee, 0xee, 0xee)
                                                                                            : QColor(0xcc, 0xcc, 0xcc));
        return view;
    }
    std::optional<QSizeF> collectionViewLayoutSizeForItemAtIndexPath(CollectionView*, CollectionViewFlowLayout*,
                                                                     const IndexPath& p) override
    {
        return sizeFor ? sizeFor(p) : std::nullopt;
    }
    void collectionViewDidSelectItemAtIndexPath(CollectionView*, const IndexPath& p) override { selected << p; }
};

class CollectionViewTest : public ::testing::Test {
protected:
    // Builds the screen in the order the view needs: classes are registered before the data source
    // is set, and the reload comes last, once the view is in a window. Automatic insets are off,
    // so content starts at y 0 and the expected frames can be written as plain sums.
    void show(Items& items, CollectionViewFlowLayout* layout)
    {
        controller = new ViewController;
        controller->setAutomaticallyAdjustsScrollViewInsets(false);
        collection = new CollectionView(layout, controller->view());
        Geometry::setFrame(collection, Screen::bounds());
        Geometry::setBackgroundColor(collection, Qt::white);
        collection->registerClass<NumberCell>(QStringLiteral("n"));
        collection->registerSupplementaryClass<CollectionReusableView>(CollectionView::kElementKindSectionHeader,
                                                                       QStringLiteral("h"));
        collection->registerSupplementaryClass<CollectionReusableView>(CollectionView::kElementKindSectionFooter,
                                                                       QStringLiteral("h"));
        collection->setDataSource(&items);
        collection->setDelegate(&items);
        showInWindow(controller);
        collection->reloadData();
    }
    void TearDown() override { resetScreen(); }

    // Compares each live cell with the layout: its real frame, its number and its object name must
    // all belong to the index path it is listed under. After scrolling this catches a cell that
    // was reused without being moved or refilled.
    void expectCellsOnTheirFrames()
    {
        for (const IndexPath& p : collection->indexPathsForVisibleItems()) {
            auto* cell = static_cast<NumberCell*>(collection->cellForItemAtIndexPath(p));
            ASSERT_TRUE(cell);
            EXPECT_EQ(Geometry::frame(cell), collection->frameForItemAtIndexPath(p));
            EXPECT_EQ(cell->label->text(), QString::number(p.item()));
            EXPECT_EQ(cell->objectName(), QStringLiteral("item-%1-%2").arg(p.section).arg(p.item()));
        }
    }

    ViewController* controller = nullptr;
    CollectionView* collection = nullptr;
};

}  // namespace

TEST_F(CollectionViewTest, FullLinesReachBothInsetsAndTheLastLineKeepsTheColumns)
{
    Items items;
    items.counts = {10, 3};
    auto* layout = new CollectionViewFlowLayout;
    layout->setItemSize({80, 80});
    layout->setMinimumInteritemSpacing(10);
    layout->setMinimumLineSpacing(12);
    layout->setSectionInset(QMarginsF(10, 5, 10, 5));
    // With vertical scrolling only the height counts. The width of 0 is ignored and the frames
    // below span all 375 points.
    layout->setHeaderReferenceSize({0, 30});
    layout->setFooterReferenceSize({0, 20});
    show(items, layout);

    // 355 points across hold four items of 80 with gaps of (355 - 320) / 3.
    const double gap = 35.0 / 3.0;
    // Four items need 320 + 3 * 10 = 350 of the 355 points, five would need 440. The spare room
    // widens the gaps to about 11.67, so the items start near 10, 101.67, 193.33 and 285, and the
    // last ends at 365, the right inset.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(collection->frameForItemAtIndexPath({0, i}).x(), 10 + i * (80 + gap), 1e-9) << i;
    EXPECT_DOUBLE_EQ(collection->frameForItemAtIndexPath({0, 0}).y(), 30 + 5);
    EXPECT_DOUBLE_EQ(collection->frameForItemAtIndexPath({0, 4}).y(), 35 + 80 + 12);
    // Items 8 and 9 sit under items 0 and 1.
    EXPECT_DOUBLE_EQ(collection->frameForItemAtIndexPath({0, 9}).x(), collection->frameForItemAtIndexPath({0, 1}).x());
    const double sectionEnd = 35 + 3 * 80 + 2 * 12 + 5 + 20;
    EXPECT_EQ(collection->frameForSupplementaryView(CollectionView::kElementKindSectionFooter, 0),
              QRectF(0, sectionEnd - 20, 375, 20));
    EXPECT_EQ(collection->frameForSupplementaryView(CollectionView::kElementKindSectionHeader, 1),
              QRectF(0, sectionEnd, 375, 30));
    // The second section has one line, so the total is 324 + 140 = 464. That fits the screen,
    // which is why its header must have a live view.
    EXPECT_DOUBLE_EQ(collection->contentSize().height(), sectionEnd + 30 + 5 + 80 + 5 + 20);
    ASSERT_TRUE(collection->supplementaryViewForElementKind(CollectionView::kElementKindSectionHeader, 1));
    expectCellsOnTheirFrames();
    screenshot(QStringLiteral("collection_flow"));
}

TEST_F(CollectionViewTest, ItemsOfDifferentSizesShareCentredLines)
{
    Items items;
    items.counts = {5};
    items.sizeFor = [](const IndexPath& p) { return QSizeF(100, p.item() == 1 ? 60 : 40); };
    auto* layout = new CollectionViewFlowLayout;
    layout->setMinimumInteritemSpacing(5);
    show(items, layout);
    // Three of 100 fit in 375 with gaps; the line is 60 high and the 40s are centred on it.
    EXPECT_DOUBLE_EQ(collection->frameForItemAtIndexPath({0, 0}).y(), 10);
    EXPECT_DOUBLE_EQ(collection->frameForItemAtIndexPath({0, 1}).y(), 0);
    EXPECT_DOUBLE_EQ(collection->frameForItemAtIndexPath({0, 2}).right(), 375);
    // No line spacing was set, so the layout's default of 10 separates the lines.
    EXPECT_DOUBLE_EQ(collection->frameForItemAtIndexPath({0, 3}).y(), 60 + 10);
    // An item wider than the view gets a line of its own.
    items.sizeFor = [](const IndexPath& p) { return QSizeF(p.item() == 2 ? 500 : 100, 40); };
    // The lines are now {0, 1}, {2} and {3, 4}, each 40 high and 10 apart, so they start at 0, 50
    // and 100. The reload makes the layout ask for the sizes again.
    collection->reloadData();
    EXPECT_DOUBLE_EQ(collection->frameForItemAtIndexPath({0, 2}).x(), 0);
    EXPECT_DOUBLE_EQ(collection->frameForItemAtIndexPath({0, 2}).y(), 50);
    EXPECT_DOUBLE_EQ(collection->frameForItemAtIndexPath({0, 3}).y(), 100);
}

TEST_F(CollectionViewTest, HorizontalLayoutsFillColumnsAndScrollSideways)
{
    Items items;
    items.counts = {40};
    auto* layout = new CollectionViewFlowLayout;
    layout->setScrollDirection(CollectionViewFlowLayout::ScrollDirection::Horizontal);
    layout->setItemSize({100, 200});
    // In a horizontal layout the line spacing lies between columns and the interitem spacing
    // between the items of a column.
    layout->setMinimumLineSpacing(10);
    layout->setMinimumInteritemSpacing(0);
    show(items, layout);
    // 667 high holds three items a column, spread to the edges: gaps of (667 - 600) / 2.
    EXPECT_EQ(collection->frameForItemAtIndexPath({0, 2}).topLeft(), QPointF(0, 2 * (200 + 33.5)));
    EXPECT_DOUBLE_EQ(collection->frameForItemAtIndexPath({0, 3}).x(), 110);
    // 40 items at three a column fill 13 columns and leave one item for a fourteenth: 1400 + 130 =
    // 1530 points.
    EXPECT_DOUBLE_EQ(collection->contentSize().width(), 14 * 100 + 13 * 10);
    EXPECT_DOUBLE_EQ(collection->contentSize().height(), 667);
    // Item 39 stands alone in the last column, so bringing its right edge to the view's right edge
    // means scrolling to the very end.
    collection->scrollToItemAtIndexPath({0, 39}, CollectionViewScrollPosition::Right, false);
    EXPECT_EQ(collection->contentOffset(), collection->maximumContentOffset());
    EXPECT_TRUE(collection->cellForItemAtIndexPath({0, 39}));
    expectCellsOnTheirFrames();
}

TEST_F(CollectionViewTest, OnlyVisibleItemsHaveCellsAndTapsSelect)
{
    Items items;
    items.counts = {10000};
    auto* layout = new CollectionViewFlowLayout;
    layout->setItemSize({90, 90});
    // Four items of 90 and three gaps of 5 are exactly 375, so no gap is widened and the columns
    // start at 0, 95, 190 and 285.
    layout->setMinimumInteritemSpacing(5);
    layout->setMinimumLineSpacing(5);
    show(items, layout);
    const int first = collection->liveCellCount();
    EXPECT_EQ(first, int(collection->indexPathsForItemsInRect(QRectF(0, 0, 375, 667)).size()));
    // Lines are 95 apart, and the eighth starts at 665, just inside the 667 points of the screen.
    // At most 4 * 8 cells are therefore needed for the 10000 items.
    EXPECT_LE(first, 4 * 8);
    // 311 is no multiple of the 95-point line pitch, so the stops cut the lines at changing
    // places. Cells are checked at every stop, as each one may have been reused.
    for (double y = 0; y < 50000; y += 311) {
        collection->setContentOffset({0, y});
        expectCellsOnTheirFrames();
    }
    // The count may exceed the first screen by two lines of four, but must not grow with the
    // distance scrolled.
    EXPECT_LE(collection->liveCellCount(), first + 8);

    // Item 5 has a cell to tap only while it is on screen, so the list goes back to the top first.
    collection->setContentOffset({0, 0});
    tap(collection->cellForItemAtIndexPath({0, 5}));
    EXPECT_EQ(items.selected, QList<IndexPath>{IndexPath({0, 5})});
    EXPECT_TRUE(collection->cellForItemAtIndexPath({0, 5})->isSelected());
    // Selecting item 6 drops item 5: a single selection is in force.
    collection->tapItem({0, 6});
    EXPECT_EQ(collection->indexPathsForSelectedItems(), QList<IndexPath>{IndexPath({0, 6})});
    // x 100 falls in the second column, from 95 to 185, while x 92 lies between the first column's
    // end at 90 and the second's start.
    EXPECT_EQ(collection->indexPathForItemAtPoint({100, 10}), (IndexPath{0, 1}));
    EXPECT_FALSE(collection->indexPathForItemAtPoint({92, 10}).isValid()) << "the gap between items";
}
