#pragma once

#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/ListViewCore.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <QSet>

#include <functional>
#include <map>
#include <vector>

class TableViewHeaderFooterView;
class TableViewIndexBar;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewCellSeparatorStyle { None, SingleLine };

// The phone's table, virtualised: the data source gives sections, rows and cells, the
// delegate heights, header and footer views, selection and editing. Row heights are
// asked for every row on reload and kept as cumulative offsets, but only the cells that
// intersect the visible part exist; a cell leaving it goes to a pool by its reuse
// identifier, and dequeueReusableCell() hands it out again. With estimated heights a reload
// asks only the estimates; a row's own height is asked once the row comes into view or is
// scrolled to, and what is on screen stays where it is while rows take their heights.
//
// Plain tables keep the header of the top section pinned while it scrolls (and the footer
// of the bottom one); grouped tables have a grey background and full-width lines at the
// ends of each section. A row swiped to the left shows its actions (or a delete button),
// a tap elsewhere closes them. The section index down the right edge jumps to a section.
class TableView : public ScrollView {
    Q_OBJECT
public:
    static constexpr double kAutomaticDimension = TableViewDelegate::kAutomatic;

    explicit TableView(TableViewStyle style = TableViewStyle::Plain, QWidget* parent = nullptr);
    TableView(const QRectF& frame, TableViewStyle style, QWidget* parent = nullptr);
    ~TableView() override;

    [[nodiscard]] TableViewStyle style() const { return m_style; }
    [[nodiscard]] TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource* dataSource);
    [[nodiscard]] TableViewDelegate* delegate() const { return m_delegate; }
    // Also the scroll delegate.
    void setDelegate(TableViewDelegate* delegate);

    [[nodiscard]] double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    [[nodiscard]] double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height);
    [[nodiscard]] double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height);
    // The height of a row until its own is asked (the delegate's estimate, when it gives one,
    // wins). 0, the default: every row's height is asked on reload.
    [[nodiscard]] double estimatedRowHeight() const { return m_estimatedRowHeight; }
    void setEstimatedRowHeight(double height);
    // Rows whose own height has been asked since the last reload.
    [[nodiscard]] int measuredRowCount() const;

    [[nodiscard]] TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    [[nodiscard]] QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor& color);
    [[nodiscard]] QMarginsF separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const QMarginsF& inset);

    // Views above the first and after the last section, as tall as their frames; the
    // table takes them and gives them its width.
    [[nodiscard]] QWidget* tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(QWidget* view);
    [[nodiscard]] QWidget* tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(QWidget* view);
    // A view filling the table behind the content (an empty-list view, say).
    [[nodiscard]] QWidget* backgroundView() const { return m_backgroundView; }
    void setBackgroundView(QWidget* view);

    // Cells: a factory per reuse identifier, or a cell class taking (style, identifier).
    void registerCellFactory(const QString& identifier, std::function<TableViewCell*()> factory);
    template <class Cell>
    void registerClass(const QString& identifier)
    {
        registerCellFactory(identifier, [identifier] { return new Cell(TableViewCellStyle::Default, identifier); });
    }
    void registerHeaderFooterFactory(const QString& identifier, std::function<TableViewHeaderFooterView*()> factory);
    template <class View>
    void registerHeaderFooterClass(const QString& identifier)
    {
        registerHeaderFooterFactory(identifier, [identifier] { return new View(identifier); });
    }
    // A pooled cell of the identifier (prepared for reuse), a new one from a registered
    // factory, or nullptr.
    [[nodiscard]] TableViewCell* dequeueReusableCell(const QString& identifier);
    // As above, but never nullptr: a default-style cell when nothing is registered.
    [[nodiscard]] TableViewCell* dequeueReusableCell(const QString& identifier, const IndexPath& indexPath);
    [[nodiscard]] TableViewHeaderFooterView* dequeueReusableHeaderFooterView(const QString& identifier);

    // Asks the data source and the delegate again; clears the selection.
    void reloadData();
    void reloadSections(const QList<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void reloadRowsAtIndexPaths(const QList<IndexPath>& indexPaths,
                                TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void insertRowsAtIndexPaths(const QList<IndexPath>& indexPaths,
                                TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteRowsAtIndexPaths(const QList<IndexPath>& indexPaths,
                                TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void insertSections(const QList<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteSections(const QList<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    // endUpdates asks every row height again and moves the rows; cells stay.
    void beginUpdates();
    void endUpdates();

    [[nodiscard]] int numberOfSections() const { return int(m_sections.size()); }
    [[nodiscard]] int numberOfRowsInSection(int section) const;
    [[nodiscard]] QRectF rectForSection(int section) const;
    [[nodiscard]] QRectF rectForRowAtIndexPath(const IndexPath& indexPath) const;
    [[nodiscard]] QRectF rectForHeaderInSection(int section) const;
    [[nodiscard]] QRectF rectForFooterInSection(int section) const;
    // Points are in content coordinates (add contentOffset() to a point of the view).
    [[nodiscard]] IndexPath indexPathForRowAtPoint(const QPointF& point) const;
    [[nodiscard]] IndexPath indexPathForCell(const TableViewCell* cell) const;
    [[nodiscard]] QList<IndexPath> indexPathsForRowsInRect(const QRectF& rect) const;
    // The visible cell of a row, or nullptr.
    [[nodiscard]] TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath) const;
    [[nodiscard]] QList<TableViewCell*> visibleCells() const;
    [[nodiscard]] QList<IndexPath> indexPathsForVisibleRows() const;
    [[nodiscard]] QWidget* headerViewForSection(int section) const;
    [[nodiscard]] QWidget* footerViewForSection(int section) const;

    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);
    void scrollToNearestSelectedRow(TableViewScrollPosition position, bool animated);

    [[nodiscard]] bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    [[nodiscard]] bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    [[nodiscard]] bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool allows) { m_allowsSelectionDuringEditing = allows; }
    // Selection by code tells the delegate nothing, as on the phone.
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    [[nodiscard]] IndexPath indexPathForSelectedRow() const;
    [[nodiscard]] QList<IndexPath> indexPathsForSelectedRows() const;
    // Selects a row as a tap does (highlight, will-select, did-select), scrolling it into view.
    void tapRow(const IndexPath& indexPath);

    [[nodiscard]] bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);

    // The row whose swipe actions are showing (invalid when none) and their buttons.
    [[nodiscard]] IndexPath swipedRow() const { return m_swipeRow; }
    [[nodiscard]] QList<class Button*> swipeActionButtons() const;
    // Opens a row's swipe actions as a full swipe would, or closes the open ones.
    void showSwipeActions(const IndexPath& indexPath, bool animated);
    void hideSwipeActions(bool animated);

    [[nodiscard]] QStringList sectionIndexTitles() const;
    [[nodiscard]] QWidget* sectionIndexView() const;
    void setSectionIndexColor(const QColor& color);
    void setSectionIndexBackgroundColor(const QColor& color);
    void setSectionIndexTrackingBackgroundColor(const QColor& color);
    void setSectionIndexMinimumDisplayRowCount(int count);
    // Called after the index bar scrolled to a section (title and its index).
    void setSectionIndexCallback(std::function<void(const QString& title, int index)> callback);
    // Jumps to the section of index title i, as a touch on the bar does.
    void selectSectionIndex(int index);

    // Cell widgets alive (shown and pooled) and shown.
    [[nodiscard]] int liveCellCount() const { return m_cells.liveCount(); }
    [[nodiscard]] int visibleCellCount() const { return m_cells.visibleCount(); }
    // Lays out the visible rows now.
    void layoutIfNeeded();

protected:
    void contentOffsetChanged(const QPointF& previous) override;
    void boundsSizeChanged() override;
    bool beginsCustomDrag(const QPointF& pressPoint, const QPointF& translation) override;
    void customDragMoved(const QPointF& translation) override;
    void customDragEnded(const QPointF& translation, const QPointF& velocity) override;
    bool swallowsPress(const QPointF& point) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TableViewCell;
    struct Section {
        double top = 0;
        double header = 0;
        double footer = 0;
        std::vector<double> rows{0.0};  // cumulative row offsets from the first row's top
        std::vector<char> measured;     // per row: its own height was asked (else an estimate)
        int unmeasured = 0;
        [[nodiscard]] int count() const { return int(rows.size()) - 1; }
        [[nodiscard]] double rowsTop() const { return top + header; }
        [[nodiscard]] double bottom() const { return top + header + rows.back() + footer; }
    };
    struct SectionView {
        QPointer<QWidget> view;
        bool header = true;
    };

    void rebuildModel();
    // Asks the section's rows again: estimates where there are (own heights of the rows
    // already measured when keepMeasured).
    void rebuildSection(int section, bool keepMeasured = false);
    void rebuildOffsets(int fromSection);
    void updateContentSize();
    [[nodiscard]] double rowHeightAt(const IndexPath& indexPath) const;
    // The estimate of the row, or -1 when it has none (its own height is asked at once).
    [[nodiscard]] double estimatedHeightAt(const IndexPath& indexPath) const;
    // A new row's height: its estimate (measured false) or its own.
    [[nodiscard]] double newRowHeight(const IndexPath& indexPath, bool& measured) const;
    [[nodiscard]] bool hasUnmeasuredRows() const;
    [[nodiscard]] bool isMeasured(const IndexPath& indexPath) const;
    // Asks the own heights of those rows that have only estimates, keeping what is on screen
    // in place; false when the model changed meanwhile (a reload from a height callback).
    bool measureRows(const QList<IndexPath>& rows);
    // Measures until every row in view has its own height.
    void measureRowsInView();
    [[nodiscard]] double scrollTarget(const IndexPath& indexPath, TableViewScrollPosition position) const;
    [[nodiscard]] double headerHeightAt(int section) const;
    [[nodiscard]] double footerHeightAt(int section) const;
    [[nodiscard]] double sanitize(double height) const;
    [[nodiscard]] QRect widgetRect(const QRectF& contentRect) const;
    [[nodiscard]] bool isValid(const IndexPath& indexPath) const;
    [[nodiscard]] int sectionAt(double y) const;

    void layoutRows();
    void layoutSectionViews(double top, double bottom);
    void layoutTableViews();
    void layoutChrome();
    void recycle(TableViewCell* cell);
    void recycleAllCells();
    void discardSectionView(QWidget* view);
    void clearSectionViews();
    TableViewCell* adopt(TableViewCell* cell);
    void configure(TableViewCell* cell, const IndexPath& indexPath);
    [[nodiscard]] QWidget* makeSectionView(int section, bool header);
    void updateRebase();
    [[nodiscard]] bool rowsMatchDataSource(int section, int expected);
    [[nodiscard]] ScrollAnchor scrollAnchor() const;
    void keepAnchor(const ScrollAnchor& anchor, const IndexPath& movedTo);
    void cellMoved(TableViewCell* cell, const IndexPath& indexPath);
    void finishRowChange(const std::map<int, std::vector<int>>& changed, const ScrollAnchor& anchor,
                         const IndexPath& anchorAfter);
    [[nodiscard]] bool isEditable(const IndexPath& indexPath);
    void updateIndex();

    // Touches of cells.
    void cellPressed(TableViewCell* cell);
    void cellReleased(TableViewCell* cell, const QPointF& globalPoint);
    void cellCancelled(TableViewCell* cell);
    IndexPath endTouch();
    void selectByUser(const IndexPath& indexPath);
    void swipeActionTapped(TableViewCell* cell, int index);
    void editingControlTapped(TableViewCell* cell);
    [[nodiscard]] QList<TableViewRowAction> actionsForRow(const IndexPath& indexPath);
    [[nodiscard]] TableViewRowAction deleteAction(const IndexPath& indexPath);
    void animateSwipe(TableViewCell* cell, double to, std::function<void()> done);
    void finishClosingSwipe();

    TableViewStyle m_style;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    double m_rowHeight = 44;
    double m_estimatedRowHeight = 0;
    int m_modelGeneration = 0;  // raised when the sections are rebuilt
    double m_sectionHeaderHeight = kAutomaticDimension;
    double m_sectionFooterHeight = kAutomaticDimension;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    QColor m_separatorColor = QColor(0xc8, 0xc7, 0xcc);
    QMarginsF m_separatorInset{15, 0, 0, 0};

    std::vector<Section> m_sections;
    double m_tableHeaderHeight = 0;
    double m_tableFooterHeight = 0;
    double m_contentHeight = 0;
    QPointer<QWidget> m_tableHeaderView;
    QPointer<QWidget> m_tableFooterView;
    QPointer<QWidget> m_backgroundView;

    ListViewCore<TableViewCell> m_cells{this};
    QHash<QString, std::function<TableViewHeaderFooterView*()>> m_headerFooterFactories;
    QHash<QString, std::vector<TableViewHeaderFooterView*>> m_headerFooterPool;
    std::map<int, QPointer<QWidget>> m_headerViews;
    std::map<int, QPointer<QWidget>> m_footerViews;
    std::vector<QPointer<QWidget>> m_discardedViews;

    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;
    bool m_allowsSelectionDuringEditing = false;
    bool m_editing = false;
    bool m_inLayout = false;
    bool m_needsReload = true;
    bool m_layoutAgain = false;
    int m_updateDepth = 0;

    // A finger on a row. The touch selects the row, not the cell: a reload meanwhile
    // recycles the pressed cell (it still gets the release) and another cell shows the row.
    struct Touch {
        QPointer<TableViewCell> cell;
        IndexPath row;
        bool highlights = false;
    };
    Touch m_touch;

    IndexPath m_swipeRow;
    QPointer<TableViewCell> m_swipeCell;
    double m_swipeStart = 0;
    bool m_swipeDragging = false;

    TableViewIndexBar* m_indexBar = nullptr;
    int m_indexMinimumRows = 0;
    bool m_indexShown = false;
    std::function<void(const QString&, int)> m_indexCallback;
};
