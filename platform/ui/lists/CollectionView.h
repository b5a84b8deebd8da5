/*
 * Declares a scrolling view that shows the items of numbered sections, built from three helpers: a
 * flow layout it owns, a data source that gives counts and views, and a delegate that decides on
 * and hears about selection and display. The computed frames sit in m_sections, apart from the
 * views, which exist for the visible part only. Factories registered by identifier make the cells
 * and section views that the dequeue methods hand out. Cells report presses and releases back
 * through private methods open to them as a friend.
 */
#pragma once

#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/lists/CollectionViewDataSource.h"
#include "platform/ui/lists/CollectionViewDelegate.h"
#include "platform/ui/lists/CollectionViewFlowLayout.h"
#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/ListViewCore.h"
#include "platform/ui/lists/ScrollView.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Three values name a place along the vertical axis and three along the horizontal one; None names
// no place.
enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

// The phone's collection view with a flow layout, virtualised like TableView: item
// frames are computed for all items on reload, but only the items and section views
// that intersect the visible part have views, reused by identifier. Cells and
// supplementary views must be registered before they are dequeued. The background is
// black until set, as on the phone.
class CollectionView : public ScrollView {
    Q_OBJECT
public:
    // Passed as kind to the data source and used as the first part of the factory key. Being
    // inline, both strings can be defined in the header without clashing between the sources that
    // include it.
    static inline const QString kElementKindSectionHeader = QStringLiteral("CollectionElementKindSectionHeader");
    static inline const QString kElementKindSectionFooter = QStringLiteral("CollectionElementKindSectionFooter");

    explicit CollectionView(CollectionViewFlowLayout* layout = nullptr, QWidget* parent = nullptr);
    CollectionView(const QRectF& frame, CollectionViewFlowLayout* layout, QWidget* parent = nullptr);
    ~CollectionView() override;

    // The collection view owns its layout; a new one replaces it.
    [[nodiscard]] CollectionViewFlowLayout* collectionViewLayout() const { return m_layout.get(); }
    // Pointers obtained earlier from collectionViewLayout() must not be used after a replacement,
    // because the owner deletes the former layout. For the same reason one layout object cannot be
    // given to two collection views.
    void setCollectionViewLayout(CollectionViewFlowLayout* layout);

    [[nodiscard]] CollectionViewDataSource* dataSource() const { return m_dataSource; }
    // Kept as a plain pointer that does not turn null when the object dies, so a data source has
    // to outlive the view or be replaced before it is destroyed. The same holds for the delegate.
    void setDataSource(CollectionViewDataSource* dataSource);
    [[nodiscard]] CollectionViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(CollectionViewDelegate* delegate);

    void registerCellFactory(const QString& identifier, std::function<CollectionViewCell*()> factory);
    template <class Cell>
    void registerClass(const QString& identifier)
    {
        // Cell needs a constructor that can be called without arguments and must derive from
        // CollectionViewCell, or the lambda does not convert to the factory type.
        registerCellFactory(identifier, [] { return new Cell(); });
    }
    // The kind is part of the key, so a header and a footer can share the identifier "title" and
    // still come from different factories.
    void registerSupplementaryFactory(const QString& kind, const QString& identifier,
                                      std::function<CollectionReusableView*()> factory);
    template <class View>
    void registerSupplementaryClass(const QString& kind, const QString& identifier)
    {
        registerSupplementaryFactory(kind, identifier, [] { return new View(); });
    }
    // A pooled or new cell of a registered identifier; a plain cell for an unknown one.
    [[nodiscard]] CollectionViewCell* dequeueReusableCell(const QString& identifier, const IndexPath& indexPath);
    [[nodiscard]] CollectionReusableView* dequeueReusableSupplementaryView(const QString& kind, const QString& identifier,
                                                                          const IndexPath& indexPath);

    void reloadData();
    void reloadSections(const QList<int>& sections);
    void reloadItemsAtIndexPaths(const QList<IndexPath>& indexPaths);
    void insertItemsAtIndexPaths(const QList<IndexPath>& indexPaths);
    void deleteItemsAtIndexPaths(const QList<IndexPath>& indexPaths);
    void insertSections(const QList<int>& sections);
    void deleteSections(const QList<int>& sections);

    // Counts the sections of the stored model and does not ask the data source. With 3 sections
    // stored it returns 3, even if the data source would by now answer 4.
    [[nodiscard]] int numberOfSections() const { return int(m_sections.size()); }
    [[nodiscard]] int numberOfItemsInSection(int section) const;
    // Content coordinates.
    [[nodiscard]] QRectF frameForItemAtIndexPath(const IndexPath& indexPath) const;
    [[nodiscard]] QRectF frameForSupplementaryView(const QString& kind, int section) const;
    [[nodiscard]] IndexPath indexPathForItemAtPoint(const QPointF& point) const;
    [[nodiscard]] IndexPath indexPathForCell(const CollectionViewCell* cell) const;
    [[nodiscard]] QList<IndexPath> indexPathsForItemsInRect(const QRectF& rect) const;
    // An existing item outside the visible part has a frame but no view, so callers cannot count
    // on getting a cell for each valid index path.
    [[nodiscard]] CollectionViewCell* cellForItemAtIndexPath(const IndexPath& indexPath) const;
    [[nodiscard]] QList<CollectionViewCell*> visibleCells() const;
    [[nodiscard]] QList<IndexPath> indexPathsForVisibleItems() const;
    [[nodiscard]] CollectionReusableView* supplementaryViewForElementKind(const QString& kind, int section) const;

    void scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);

    [[nodiscard]] bool allowsSelection() const { return m_allowsSelection; }
    // Only stores the flag: items selected before the call stay selected.
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    [[nodiscard]] bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    // Only stores the flag. Turning it off while three items are selected does not deselect any of
    // them here.
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated, CollectionViewScrollPosition position);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    [[nodiscard]] QList<IndexPath> indexPathsForSelectedItems() const;
    // Selects an item as a tap does.
    void tapItem(const IndexPath& indexPath);

    [[nodiscard]] int liveCellCount() const { return m_cells.liveCount(); }
    void layoutIfNeeded();

protected:
    void contentOffsetChanged(const QPointF& previous) override;
    void boundsSizeChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The cell's mouse and touch-cancel handlers call the private cellPressed and cellReleased.
    friend class CollectionViewCell;
    // A run of neighbouring items in one section: first 4 and count 3 stand for items 4, 5 and 6.
    // With start 10 and extent 50 the line ends at 60.
    struct Line {
        int first = 0;
        int count = 0;
        double start = 0;   // along the scroll direction
        double extent = 0;
    };
    // The frames of one section, with items indexed by item number. Lines refer to items by index
    // rather than by pointer, so the two vectors must be kept in step. A header or footer that is
    // never set stays an empty rectangle.
    struct Section {
        QRectF header;
        QRectF footer;
        std::vector<QRectF> items;
        std::vector<Line> lines;
        double start = 0;
        double end = 0;
    };

    void rebuildModel();
    [[nodiscard]] Section layoutSection(int section, double along);
    void relayoutSections(const std::vector<int>& sections);
    void updateContentSize();
    [[nodiscard]] double leading(const QRectF& frame) const;
    [[nodiscard]] ScrollAnchor scrollAnchor() const;
    void keepAnchor(const ScrollAnchor& anchor, const IndexPath& movedTo);
    [[nodiscard]] bool itemsMatchDataSource(const std::map<int, std::vector<int>>& changed, int sign);
    void placeCell(CollectionViewCell* cell, const IndexPath& indexPath);
    void layoutItems();
    void recycle(CollectionViewCell* cell);
    void recycleAll();
    void discardSupplementary(CollectionReusableView* view);
    CollectionViewCell* adopt(CollectionViewCell* cell);
    [[nodiscard]] bool vertical() const;
    [[nodiscard]] bool isValid(const IndexPath& indexPath) const;
    void cellPressed(CollectionViewCell* cell);
    // inside is false for a release outside the cell and also for a cancelled touch, so false can
    // arrive without the finger having left the cell.
    void cellReleased(CollectionViewCell* cell, bool inside);
    void selectByUser(const IndexPath& indexPath);

    std::unique_ptr<CollectionViewFlowLayout> m_layout;
    CollectionViewDataSource* m_dataSource = nullptr;
    CollectionViewDelegate* m_delegate = nullptr;
    // Receives this while the members declared below are not yet initialised, so its constructor
    // must not read them.
    ListViewCore<CollectionViewCell> m_cells{this};
    QHash<QString, std::function<CollectionReusableView*()>> m_supplementaryFactories;  // kind + "/" + identifier
    // Plain pointers, unlike the QPointer values of m_supplementary: a view deleted elsewhere
    // would leave a dangling entry here.
    QHash<QString, std::vector<CollectionReusableView*>> m_supplementaryPool;
    // The footer of section 2 has the key (1, 2). The map's order puts every header before the
    // first footer. A value turns null when its view is deleted, so test it before use.
    std::map<std::pair<int, int>, QPointer<CollectionReusableView>> m_supplementary;  // (header 0 / footer 1, section)
    std::vector<Section> m_sections;
    // Starts as QSizeF's invalid -1 by -1, which equals no real size.
    QSizeF m_laidOutSize;
    // Starts true, so a new view counts as not yet loaded.
    bool m_needsReload = true;
    // Data source and delegate methods receive this view as an argument, so they can call back
    // into it while a layout is running.
    bool m_inLayout = false;
    bool m_layoutAgain = false;
    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;
};
