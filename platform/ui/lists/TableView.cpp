/*
 * Lays out a scrolling list of sections and rows while holding cells for the rows in view. Row
 * heights, real or estimated, are kept in m_sections as running offsets, which the lookups by
 * point and rectangle search. layoutRows() ties it together: it rebuilds a stale model, measures
 * rows in view, syncs m_cells with them and then places headers, footers and the index bar. Data
 * changes, resizes and scrolling lead there. Delegate and data source calls can reload or destroy
 * the table, so m_layoutAgain, m_modelGeneration and QPointer guards tell running code when to
 * stop.
 */
#include "platform/ui/lists/TableView.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/lists/TableViewHeaderFooterView.h"
#include "platform/ui/lists/TableViewIndexBar.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

constexpr double kRebaseStep = 4.0e6;  // move the content view's origin in steps this big
constexpr double kRebaseAbove = 8.0e6;  // content taller than this is rebased
// Upper limit for a single row, header or footer, applied to real heights and estimates alike.
constexpr double kMaxRowHeight = 1.0e6;
constexpr int kSwipeMs = 250;
constexpr int kMeasureRounds = 64;  // rows in view measured at most this many times a layout
// Section views without a reuse identifier that are kept hidden before the oldest is let go.
constexpr size_t kDiscardedKept = 64;

const QColor kGroupedBackground(0xef, 0xef, 0xf4);

// The height a table header or footer view takes: its frame's, and none for a view made
// with no frame (an empty footer only ends the separators, as on the phone).
double tableViewHeight(const QWidget* view)
{
    return Geometry::isUnsized(view) ? 0.0 : Geometry::frame(view).height();
}

}  // namespace

TableView::TableView(TableViewStyle style, QWidget* parent) : ScrollView(parent), m_style(style)
{
    setObjectName(QStringLiteral("TableView"));
    m_indexBar = new TableViewIndexBar(this);
    markChrome(m_indexBar);
    m_indexBar->hide();
    m_indexBar->setOnSelect([this](int index) { selectSectionIndex(index); });
    // Automatic heights make headerHeightAt() and footerHeightAt() fall back to the grouped
    // spacing, so sections without titles are still set apart.
    if (style == TableViewStyle::Grouped) {
        m_sectionHeaderHeight = kAutomaticDimension;
        m_sectionFooterHeight = kAutomaticDimension;
    }
}

TableView::TableView(const QRectF& frame, TableViewStyle style, QWidget* parent) : TableView(style, parent)
{
    Geometry::setFrame(this, frame);
}

TableView::~TableView()
{
    // Children go after this; nothing may call out or look at the pools any more.
    m_cells.forgetAll();
    m_dataSource = nullptr;
    m_delegate = nullptr;
    setScrollDelegate(nullptr);
}

// Marks the model stale and asks nothing yet. The next layoutRows() does the rebuild, so several
// setters in a row cost one reload.
void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    m_needsReload = true;
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_delegate = delegate;
    // The same object also hears the scroll callbacks, because the table's delegate is a scroll
    // view delegate too.
    setScrollDelegate(delegate);
    m_needsReload = true;
}

void TableView::setRowHeight(double height)
{
    m_rowHeight = std::max(0.0, height);
    m_needsReload = true;
}

void TableView::setEstimatedRowHeight(double height)
{
    // Zero stands for "no estimate": a NaN, infinite, zero or negative height ends up there, and
    // estimatedHeightAt() then reports that rows need their real heights at once.
    m_estimatedRowHeight = std::isfinite(height) && height > 0 ? std::min(height, kMaxRowHeight) : 0.0;
    m_needsReload = true;
}

void TableView::setSectionHeaderHeight(double height)
{
    m_sectionHeaderHeight = height;
    m_needsReload = true;
}

void TableView::setSectionFooterHeight(double height)
{
    m_sectionFooterHeight = height;
    m_needsReload = true;
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    // Cells that come into view later get the new style from configure() during layout, so just
    // the present ones need a visit.
    for (const auto& [path, cell] : m_cells.visible())
        configure(cell, path);
}

void TableView::setSeparatorColor(const QColor& color)
{
    m_separatorColor = color;
    for (const auto& [path, cell] : m_cells.visible())
        configure(cell, path);
}

void TableView::setSeparatorInset(const QMarginsF& inset)
{
    m_separatorInset = inset;
    for (const auto& [path, cell] : m_cells.visible())
        configure(cell, path);
}

// The old view is hidden but not deleted, and it stays a child of the content view. A new height
// moves the sections below it, so offsets are rebuilt from section 0.
void TableView::setTableHeaderView(QWidget* view)
{
    if (m_tableHeaderView == view)
        return;
    if (m_tableHeaderView)
        m_tableHeaderView->hide();
    m_tableHeaderView = view;
    if (view) {
        view->setParent(contentView());
        view->show();
    }
    m_tableHeaderHeight = view ? tableViewHeight(view) : 0.0;
    rebuildOffsets(0);
    layoutRows();
}

void TableView::setTableFooterView(QWidget* view)
{
    if (m_tableFooterView == view)
        return;
    if (m_tableFooterView)
        m_tableFooterView->hide();
    m_tableFooterView = view;
    if (view) {
        view->setParent(contentView());
        view->show();
    }
    m_tableFooterHeight = view ? tableViewHeight(view) : 0.0;
    // The footer lies after the last section, so no section moves and the content size alone
    // changes.
    updateContentSize();
    layoutRows();
}

void TableView::setBackgroundView(QWidget* view)
{
    if (m_backgroundView == view)
        return;
    // Unlike a table header or footer view, a replaced background view is deleted.
    if (m_backgroundView)
        m_backgroundView->deleteLater();
    m_backgroundView = view;
    if (view) {
        markChrome(view);
        // Reparented before stackUnder(), which orders widgets that share a parent. It stays fixed
        // behind the content because its geometry is the table's own rect.
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
        view->stackUnder(contentView());
    }
}

void TableView::registerCellFactory(const QString& identifier, std::function<TableViewCell*()> factory)
{
    m_cells.registerFactory(identifier, std::move(factory));
}

void TableView::registerHeaderFooterFactory(const QString& identifier,
                                            std::function<TableViewHeaderFooterView*()> factory)
{
    m_headerFooterFactories.insert(identifier, std::move(factory));
}

// A pooled cell goes first, then one from the registered factory. Null means neither was there and
// the caller has to make the cell itself.
TableViewCell* TableView::dequeueReusableCell(const QString& identifier)
{
    if (TableViewCell* cell = m_cells.takePooled(identifier))
        return cell;
    if (auto factory = m_cells.factory(identifier)) {
        TableViewCell* cell = factory();
        return cell ? adopt(cell) : nullptr;
    }
    return nullptr;
}

// With an index path the result is never null: a default cell carrying the identifier stands in,
// so it can be pooled under that identifier later. The path itself plays no part.
TableViewCell* TableView::dequeueReusableCell(const QString& identifier, const IndexPath&)
{
    if (TableViewCell* cell = dequeueReusableCell(identifier))
        return cell;
    return adopt(new TableViewCell(TableViewCellStyle::Default, identifier));
}

// Views get into this pool through discardSectionView(). prepareForReuse() runs on pooled views
// and not on fresh ones from a factory, which come back hidden until makeSectionView() shows them.
TableViewHeaderFooterView* TableView::dequeueReusableHeaderFooterView(const QString& identifier)
{
    auto it = m_headerFooterPool.find(identifier);
    if (it != m_headerFooterPool.end() && !it->empty()) {
        TableViewHeaderFooterView* view = it->back();
        it->pop_back();
        view->prepareForReuse();
        return view;
    }
    if (auto factory = m_headerFooterFactories.value(identifier)) {
        TableViewHeaderFooterView* view = factory();
        if (view) {
            view->setParent(contentView());
            view->hide();
        }
        return view;
    }
    return nullptr;
}

// Can run twice for one cell: when a factory cell is dequeued, and again when the data source
// hands that cell to layoutRows().
TableViewCell* TableView::adopt(TableViewCell* cell)
{
    return m_cells.adopt(cell, contentView());
}

// ---- the model: sections, heights and offsets ----

double TableView::sanitize(double height) const
{
    // The running offsets must not decrease, or the binary searches over them would fail. A NaN,
    // infinite or negative height therefore counts as 0.
    if (!std::isfinite(height) || height < 0)
        return 0;
    return std::min(height, kMaxRowHeight);
}

// The delegate is asked first, and its automatic answer falls back to the table's row height. This
// calls out to the screen, so callers that hold state across it must allow for a reload.
double TableView::rowHeightAt(const IndexPath& indexPath) const
{
    double h = m_delegate ? m_delegate->tableViewHeightForRowAtIndexPath(const_cast<TableView*>(this), indexPath)
                          : kAutomaticDimension;
    if (h == kAutomaticDimension)
        h = m_rowHeight;
    return sanitize(h);
}

double TableView::estimatedHeightAt(const IndexPath& indexPath) const
{
    double h = m_delegate ? m_delegate->tableViewEstimatedHeightForRowAtIndexPath(const_cast<TableView*>(this), indexPath)
                          : kAutomaticDimension;
    if (h == kAutomaticDimension)
        h = m_estimatedRowHeight;
    // Below zero marks a row without an estimate; newRowHeight() tests for that. A usable estimate
    // is positive and capped like a real height.
    return std::isfinite(h) && h > 0 ? std::min(h, kMaxRowHeight) : -1.0;
}

// Chooses between asking now and asking later. With an estimate of 44 the row takes 44, measured
// turns false and the real height waits until the row nears the view. Without one the real height
// is asked here and measured turns true.
double TableView::newRowHeight(const IndexPath& indexPath, bool& measured) const
{
    const double estimate = estimatedHeightAt(indexPath);
    measured = estimate < 0;
    return measured ? rowHeightAt(indexPath) : estimate;
}

bool TableView::hasUnmeasuredRows() const
{
    return std::any_of(m_sections.begin(), m_sections.end(), [](const Section& s) { return s.unmeasured > 0; });
}

// An invalid path counts as measured, so code that waits for a set of rows to be measured is not
// held up by a path that can't be.
bool TableView::isMeasured(const IndexPath& p) const
{
    return !isValid(p) || m_sections[size_t(p.section)].measured[size_t(p.row)] != 0;
}

int TableView::measuredRowCount() const
{
    int count = 0;
    for (const Section& s : m_sections)
        count += s.count() - s.unmeasured;
    return count;
}

// Goes from the delegate's answer to the table's setting and then to the style's default. An
// untitled plain section gets 0 and so no header view; an untitled grouped one gets 35 when it is
// the first and 17.5 after that.
double TableView::headerHeightAt(int section) const
{
    auto* self = const_cast<TableView*>(this);
    double h = m_delegate ? m_delegate->tableViewHeightForHeaderInSection(self, section) : kAutomaticDimension;
    // A grouped table takes 0 as "the default", as the phone does; screens give 0.1.
    if (h == kAutomaticDimension || (m_style == TableViewStyle::Grouped && h == 0))
        h = m_sectionHeaderHeight;
    if (h == kAutomaticDimension) {
        const bool titled = m_dataSource && !m_dataSource->tableViewTitleForHeaderInSection(self, section).isEmpty();
        if (m_style == TableViewStyle::Plain)
            h = titled ? 28 : 0;
        else
            h = titled ? 38 : (section == 0 ? 35 : 17.5);
    }
    return sanitize(h);
}

// Resolves in the same order as headerHeightAt(), but an untitled grouped footer is 17.5 in the
// first section as well.
double TableView::footerHeightAt(int section) const
{
    auto* self = const_cast<TableView*>(this);
    double h = m_delegate ? m_delegate->tableViewHeightForFooterInSection(self, section) : kAutomaticDimension;
    if (h == kAutomaticDimension || (m_style == TableViewStyle::Grouped && h == 0))
        h = m_sectionFooterHeight;
    if (h == kAutomaticDimension) {
        const bool titled = m_dataSource && !m_dataSource->tableViewTitleForFooterInSection(self, section).isEmpty();
        if (m_style == TableViewStyle::Plain)
            h = titled ? 28 : 0;
        else
            h = titled ? 38 : 17.5;
    }
    return sanitize(h);
}

// Asks the row count and heights of one section anew. The section's top is left as it was, so
// callers must run rebuildOffsets() afterwards. With keepMeasured, rows that had their real height
// get it asked again and do not drop back to an estimate.
void TableView::rebuildSection(int s, bool keepMeasured)
{
    Section& section = m_sections[size_t(s)];
    const int rows = m_dataSource ? std::max(0, m_dataSource->tableViewNumberOfRowsInSection(this, s)) : 0;
    section.header = headerHeightAt(s);
    section.footer = footerHeightAt(s);
    std::vector<char> wasMeasured = std::move(section.measured);
    // Flags for another number of rows can't be matched to the new rows, so they are dropped.
    if (!keepMeasured || int(wasMeasured.size()) != rows)
        wasMeasured.assign(size_t(rows), 0);
    // One entry more than there are rows: row r runs from rows[r] to rows[r + 1], counted from the
    // section's first row. Heights 44 and 60 give 0, 44, 104. The array is never empty, so back()
    // is the total even without rows.
    section.rows.assign(size_t(rows) + 1, 0.0);
    section.measured.assign(size_t(rows), 1);
    section.unmeasured = 0;
    double y = 0;
    for (int r = 0; r < rows; ++r) {
        const IndexPath p{s, r};
        bool measured = true;
        y += wasMeasured[size_t(r)] ? rowHeightAt(p) : newRowHeight(p, measured);
        section.rows[size_t(r) + 1] = y;
        if (!measured) {
            section.measured[size_t(r)] = 0;
            ++section.unmeasured;
        }
    }
}

void TableView::rebuildModel()
{
    // Cleared before the callbacks run, so a reload asked for by one of them during a layout sets
    // it again and layoutRows() starts over.
    m_needsReload = false;
    // measureRows() compares this counter to learn that the sections it was working on have been
    // replaced.
    ++m_modelGeneration;
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInTableView(this)) : 0;
    m_sections.assign(size_t(count), Section());
    for (int s = 0; s < count; ++s)
        rebuildSection(s);
    // The frames of the header and footer views are read again, so a screen that resized one sees
    // the change after a reload.
    if (m_tableHeaderView)
        m_tableHeaderHeight = tableViewHeight(m_tableHeaderView);
    if (m_tableFooterView)
        m_tableFooterHeight = tableViewHeight(m_tableFooterView);
    rebuildOffsets(0);
    updateIndex();
}

// Stacks the sections from the given one down, starting at the bottom of the section before it or
// below the table header. With a header of 50 and sections 100 and 80 high, the tops are 50 and
// 150. Sections above the given one must already have correct tops.
void TableView::rebuildOffsets(int from)
{
    double y = from > 0 && size_t(from) <= m_sections.size() ? m_sections[size_t(from) - 1].bottom() : m_tableHeaderHeight;
    for (size_t s = size_t(std::max(0, from)); s < m_sections.size(); ++s) {
        m_sections[s].top = y;
        y = m_sections[s].bottom();
    }
    updateContentSize();
}

void TableView::updateContentSize()
{
    const double sectionsBottom = m_sections.empty() ? m_tableHeaderHeight : m_sections.back().bottom();
    m_contentHeight = sectionsBottom + m_tableFooterHeight;
    setContentSize(QSizeF(width(), m_contentHeight));
    // The rebase depends on the content height just set, so it follows it.
    updateRebase();
}

// Keeps the integer coordinates of child widgets small in very tall content. Content up to
// kRebaseAbove needs no shift.
void TableView::updateRebase()
{
    if (m_contentHeight <= kRebaseAbove) {
        setContentBase(QPointF(0, 0));
        return;
    }
    // The base lies half a step before the step that holds the offset. Offset 9.0e6 falls in the
    // step from 8.0e6, so the base is 6.0e6 and a row at the top of the view sits at 3.0e6. The
    // top of the view thus stays within 6.0e6 of the base, and the base moves just once per step.
    const double desired = std::max(0.0, std::floor(contentOffset().y() / kRebaseStep) * kRebaseStep - kRebaseStep / 2);
    setContentBase(QPointF(0, desired));
}

// Model rectangles are in content coordinates, while child widgets are placed relative to the
// moving base. Cells, section views and table views go through here; the background view and index
// bar do not, as they don't scroll.
QRect TableView::widgetRect(const QRectF& r) const
{
    return Geometry::pixelRect(r.translated(-contentBase()));
}

// Answers from the model, which may differ from the data source until the next reload. An unknown
// section has 0 rows.
int TableView::numberOfRowsInSection(int section) const
{
    if (section < 0 || size_t(section) >= m_sections.size())
        return 0;
    return m_sections[size_t(section)].count();
}

bool TableView::isValid(const IndexPath& p) const
{
    return p.section >= 0 && size_t(p.section) < m_sections.size() && p.row >= 0
           && p.row < m_sections[size_t(p.section)].count();
}

QRectF TableView::rectForSection(int section) const
{
    if (section < 0 || size_t(section) >= m_sections.size())
        return {};
    const Section& s = m_sections[size_t(section)];
    return QRectF(0, s.top, width(), s.bottom() - s.top);
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath& p) const
{
    if (!isValid(p))
        return {};
    const Section& s = m_sections[size_t(p.section)];
    const double top = s.rowsTop() + s.rows[size_t(p.row)];
    return QRectF(0, top, width(), s.rows[size_t(p.row) + 1] - s.rows[size_t(p.row)]);
}

// The header's resting place. A plain table may draw it lower while it is pinned to the top of the
// view.
QRectF TableView::rectForHeaderInSection(int section) const
{
    if (section < 0 || size_t(section) >= m_sections.size())
        return {};
    const Section& s = m_sections[size_t(section)];
    return QRectF(0, s.top, width(), s.header);
}

QRectF TableView::rectForFooterInSection(int section) const
{
    if (section < 0 || size_t(section) >= m_sections.size())
        return {};
    const Section& s = m_sections[size_t(section)];
    // The resting place again; layoutSectionViews() may pin a plain footer higher up.
    return QRectF(0, s.bottom() - s.footer, width(), s.footer);
}

// A y inside the table header gives section 0, since that is the first one to end below it, and a
// y past the last section gives -1. Sections of no height are passed over, as their bottom equals
// the one before.
int TableView::sectionAt(double y) const
{
    // First section whose bottom lies below y.
    auto it = std::upper_bound(m_sections.begin(), m_sections.end(), y,
                               [](double value, const Section& s) { return value < s.bottom(); });
    if (it == m_sections.end())
        return -1;
    return int(it - m_sections.begin());
}

IndexPath TableView::indexPathForRowAtPoint(const QPointF& point) const
{
    const int s = sectionAt(point.y());
    if (s < 0 || point.x() < 0 || point.x() > width())
        return {};
    const Section& section = m_sections[size_t(s)];
    // Measured from the first row. A point in the header comes out negative and one in the footer
    // reaches the total, and neither is a row.
    const double y = point.y() - section.rowsTop();
    if (y < 0 || y >= section.rows.back())
        return {};
    // Finds the first offset above y; the row is the one before it. With offsets 0, 44, 104, y 44
    // finds 104 and gives row 1. With 0, 44, 44, 100 the same y gives row 2, passing over the row
    // of no height.
    const auto it = std::upper_bound(section.rows.begin(), section.rows.end(), y);
    const int row = int(it - section.rows.begin()) - 1;
    if (row < 0 || row >= section.count())
        return {};
    return IndexPath{s, row};
}

IndexPath TableView::indexPathForCell(const TableViewCell* cell) const
{
    return m_cells.pathOf(cell);
}

// Collects the rows that overlap the rectangle, in table order. Rows that merely touch its edge
// and rows of no height are left out, so layoutRows() makes no cell for them.
QList<IndexPath> TableView::indexPathsForRowsInRect(const QRectF& rect) const
{
    QList<IndexPath> paths;
    int s = sectionAt(rect.top());
    if (s < 0)
        return paths;
    for (; size_t(s) < m_sections.size(); ++s) {
        const Section& section = m_sections[size_t(s)];
        if (section.top >= rect.bottom())
            break;
        const double from = rect.top() - section.rowsTop();
        auto it = std::upper_bound(section.rows.begin(), section.rows.end(), from);
        // When the rectangle starts above the first row the search yields -1, which max turns into
        // row 0. When it starts below the last row this equals the count and the inner loop does
        // not run.
        int row = std::max(0, int(it - section.rows.begin()) - 1);
        for (; row < section.count(); ++row) {
            const double top = section.rowsTop() + section.rows[size_t(row)];
            const double bottom = section.rowsTop() + section.rows[size_t(row) + 1];
            if (top >= rect.bottom())
                break;
            if (bottom > rect.top() && bottom > top)
                paths << IndexPath{s, row};
        }
    }
    return paths;
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const
{
    return m_cells.cellAt(indexPath);
}

QList<TableViewCell*> TableView::visibleCells() const
{
    return m_cells.visibleCells();
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    return m_cells.visiblePaths();
}

QWidget* TableView::headerViewForSection(int section) const
{
    auto it = m_headerViews.find(section);
    return it == m_headerViews.end() ? nullptr : it->second.data();
}

QWidget* TableView::footerViewForSection(int section) const
{
    auto it = m_footerViews.find(section);
    return it == m_footerViews.end() ? nullptr : it->second.data();
}

// ---- reloading ----

void TableView::reloadData()
{
    hideSwipeActions(false);
    m_cells.selected().clear();
    m_needsReload = true;
    // During a layout the cells are in the middle of being synced, so nothing is torn down here.
    // The two flags make layoutRows() go round again and do the reload itself.
    if (m_inLayout) {
        m_layoutAgain = true;
        return;
    }
    recycleAllCells();
    clearSectionViews();
    rebuildModel();
    layoutRows();
}

void TableView::reloadSections(const QList<int>& sections, TableViewRowAnimation)
{
    if (m_needsReload || m_inLayout) {
        reloadData();
        return;
    }
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInTableView(this)) : 0;
    // Section numbers can't be matched once the count has changed, so a partial reload is not
    // possible.
    if (size_t(count) != m_sections.size()) {
        reloadData();
        return;
    }
    hideSwipeActions(false);
    // The count stands for "nothing valid yet". Offsets are later rebuilt from the lowest section
    // that was reloaded.
    int first = count;
    for (int s : sections) {
        if (s < 0 || s >= count)
            continue;
        first = std::min(first, s);
        m_cells.dropWhere([s](const IndexPath& p) { return p.section != s; },
                          [this](TableViewCell* cell) { recycle(cell); });
        for (auto* views : {&m_headerViews, &m_footerViews}) {
            auto it = views->find(s);
            if (it != views->end()) {
                discardSectionView(it->second);
                views->erase(it);
            }
        }
        rebuildSection(s);
    }
    ++m_modelGeneration;
    if (first < count)
        rebuildOffsets(first);
    layoutRows();
}

// Works in two passes: the first checks the paths and takes the cells away, the second patches the
// heights. Layout then asks the data source for new cells, because the rows in view have none.
void TableView::reloadRowsAtIndexPaths(const QList<IndexPath>& indexPaths, TableViewRowAnimation)
{
    if (m_needsReload || m_inLayout) {
        reloadData();
        return;
    }
    hideSwipeActions(false);
    int first = int(m_sections.size());
    for (const IndexPath& p : indexPaths) {
        if (!isValid(p))
            continue;
        // The row count may have changed behind our back: then everything is asked again.
        if (m_dataSource && m_dataSource->tableViewNumberOfRowsInSection(this, p.section) != numberOfRowsInSection(p.section)) {
            reloadData();
            return;
        }
        first = std::min(first, p.section);
        if (TableViewCell* cell = m_cells.take(p))
            recycle(cell);
    }
    for (const IndexPath& p : indexPaths) {
        if (!isValid(p))
            continue;
        Section& s = m_sections[size_t(p.section)];
        // The difference in height moves every later offset of the section. For offsets 0, 44, 88,
        // 132, a row 1 that grows from 44 to 60 gives 0, 44, 104, 148.
        const double old = s.rows[size_t(p.row) + 1] - s.rows[size_t(p.row)];
        const double delta = rowHeightAt(p) - old;
        // The row now has its real height. Testing the flag first keeps the unmeasured count right
        // when a path is listed twice.
        if (!s.measured[size_t(p.row)]) {
            s.measured[size_t(p.row)] = 1;
            --s.unmeasured;
        }
        if (delta != 0)
            for (size_t r = size_t(p.row) + 1; r < s.rows.size(); ++r)
                s.rows[r] += delta;
    }
    if (size_t(first) < m_sections.size())
        rebuildOffsets(first);
    layoutRows();
}


// Tells whether the data source already holds the row count that a change should lead to. If not,
// the callers reload rather than patch a model that disagrees with it.
bool TableView::rowsMatchDataSource(int section, int expected)
{
    return m_dataSource && m_dataSource->tableViewNumberOfRowsInSection(this, section) == expected;
}

// Remembers the first row below the top inset and where it starts, so that keepAnchor() can hold
// it still after heights above it change. Without rows there is no anchor.
ScrollAnchor TableView::scrollAnchor() const
{
    const double top = contentOffset().y() + adjustedContentInset().top();
    // At least one point high, so a table that has no height yet can still find a row.
    const QList<IndexPath> rows = indexPathsForRowsInRect(QRectF(0, top, width(), std::max(1.0, double(height()))));
    if (rows.isEmpty())
        return {};
    return {rows.first(), rectForRowAtIndexPath(rows.first()).top()};
}

// Scrolls by as much as the row moved. A row that started at 440 and starts at 528 after two rows
// of 44 went in above it moves the offset by 88. Section offsets must be rebuilt before this call.
void TableView::keepAnchor(const ScrollAnchor& anchor, const IndexPath& movedTo)
{
    if (!anchor.isValid() || !isValid(movedTo))
        return;
    const double delta = rectForRowAtIndexPath(movedTo).top() - anchor.start;
    if (delta != 0)
        shiftContentOffset(QPointF(0, delta));
}

void TableView::cellMoved(TableViewCell* cell, const IndexPath& indexPath)
{
    cell->attach(this, indexPath);
    // Separators depend on the row number, so a renumbered cell is configured again.
    configure(cell, indexPath);
}

// Rows come and go one by one: heights are asked for the new rows only, the kept cells
// stay (moved to their new rows), and rows added or removed above the first visible row
// leave what is on screen where it is.
void TableView::insertRowsAtIndexPaths(const QList<IndexPath>& indexPaths, TableViewRowAnimation)
{
    std::map<int, std::vector<int>> inserted;
    if (m_needsReload || m_inLayout || m_updateDepth > 0 || !rowsBySection(indexPaths, &inserted)) {
        reloadData();
        return;
    }
    // Sections are checked before the first one is changed, so a mismatch reloads from a model
    // that is still whole. The row numbers are places after the insertion, which is why they are
    // held against the new count.
    for (const auto& [section, rows] : inserted) {
        if (size_t(section) >= m_sections.size()) {
            reloadData();
            return;
        }
        const int count = m_sections[size_t(section)].count() + int(rows.size());
        if (rows.back() >= count || !rowsMatchDataSource(section, count)) {
            reloadData();
            return;
        }
    }
    hideSwipeActions(false);
    const ScrollAnchor anchor = scrollAnchor();
    IndexPath anchorAfter = anchor.row;
    for (const auto& [section, rows] : inserted) {
        Section& s = m_sections[size_t(section)];
        std::vector<double> offsets(s.rows.size() + rows.size());
        std::vector<char> measured(offsets.size() - 1);
        size_t old = 0;
        size_t next = 0;
        double y = 0;
        // Walks the new row numbers and merges the two sources. Inserting 1 and 4 into three rows
        // gives old 0, new, old 1, old 2, new. Kept rows take over their height and measured flag,
        // so the delegate is not asked about them.
        for (int r = 0; size_t(r) + 1 < offsets.size(); ++r) {
            if (next < rows.size() && rows[next] == r) {
                bool own = true;
                y += newRowHeight(IndexPath{section, r}, own);
                measured[size_t(r)] = own;
                if (!own)
                    ++s.unmeasured;
                ++next;
            } else {
                y += s.rows[old + 1] - s.rows[old];
                measured[size_t(r)] = s.measured[old];
                ++old;
            }
            offsets[size_t(r) + 1] = y;
        }
        s.rows = std::move(offsets);
        s.measured = std::move(measured);
        // The rows are ascending, so each step compares with a number that already counts the
        // earlier insertions. For row 2 and insertions at 1 and 3 it becomes 3 and then 4.
        if (anchorAfter.section == section)
            for (int row : rows)
                if (row <= anchorAfter.row)
                    ++anchorAfter.row;
        // The touched row is renumbered the same way, so that lifting the finger selects the row
        // that was pressed.
        if (m_touch.row.section == section)
            for (int row : rows)
                if (row <= m_touch.row.row)
                    ++m_touch.row.row;
        m_cells.rowsInserted(section, rows, [this](TableViewCell* cell, const IndexPath& p) { cellMoved(cell, p); });
    }
    finishRowChange(inserted, anchor, anchorAfter);
}

void TableView::deleteRowsAtIndexPaths(const QList<IndexPath>& indexPaths, TableViewRowAnimation)
{
    std::map<int, std::vector<int>> deleted;
    if (m_needsReload || m_inLayout || m_updateDepth > 0 || !rowsBySection(indexPaths, &deleted)) {
        reloadData();
        return;
    }
    // Here the row numbers are places before the deletion. They must fit the present count, and
    // the data source must already be without those rows.
    for (const auto& [section, rows] : deleted) {
        if (size_t(section) >= m_sections.size()) {
            reloadData();
            return;
        }
        const int count = m_sections[size_t(section)].count();
        if (rows.back() >= count || !rowsMatchDataSource(section, count - int(rows.size()))) {
            reloadData();
            return;
        }
    }
    hideSwipeActions(false);
    ScrollAnchor anchor = scrollAnchor();
    IndexPath anchorAfter = anchor.row;
    // An invalid anchor makes keepAnchor() do nothing later, so the offset stays as it is.
    if (anchor.isValid()) {
        auto it = deleted.find(anchor.row.section);
        if (it != deleted.end() && std::binary_search(it->second.begin(), it->second.end(), anchor.row.row))
            anchor = {};  // the row on top goes: the rows below close up
    }
    for (const auto& [section, rows] : deleted) {
        // A surviving touched row moves up by the number of deleted rows before it: row 5 with
        // rows 1 and 3 deleted becomes row 3.
        if (m_touch.row.section == section) {
            if (std::binary_search(rows.begin(), rows.end(), m_touch.row.row))
                endTouch();  // the row under the finger went
            else
                m_touch.row.row -= int(std::lower_bound(rows.begin(), rows.end(), m_touch.row.row) - rows.begin());
        }
        // Done before the remaining cells are renumbered, while the paths still name the old rows.
        // The delegate hears of each cell leaving under its old path.
        for (int row : rows)
            if (TableViewCell* cell = m_cells.take(IndexPath{section, row}))
                recycle(cell);
        Section& s = m_sections[size_t(section)];
        std::vector<double> offsets(s.rows.size() - rows.size());
        std::vector<char> measured(offsets.size() - 1);
        size_t next = 0;
        size_t out = 0;
        double y = 0;
        // Packs the surviving rows together, with out trailing r. Heights 44, 60, 44 without the
        // middle one leave the offsets 0, 44, 88. A deleted row that was never measured also
        // leaves the unmeasured count.
        for (size_t r = 0; r + 1 < s.rows.size(); ++r) {
            if (next < rows.size() && size_t(rows[next]) == r) {
                if (!s.measured[r])
                    --s.unmeasured;
                ++next;
                continue;
            }
            y += s.rows[r + 1] - s.rows[r];
            measured[out] = s.measured[r];
            offsets[++out] = y;
        }
        s.rows = std::move(offsets);
        s.measured = std::move(measured);
        if (anchorAfter.section == section)
            anchorAfter.row -= int(std::lower_bound(rows.begin(), rows.end(), anchorAfter.row) - rows.begin());
        m_cells.rowsDeleted(section, rows, [this](TableViewCell* cell, const IndexPath& p) { cellMoved(cell, p); });
    }
    finishRowChange(deleted, anchor, anchorAfter);
}

// Shared end of row insertion and deletion; changed must not be empty. The order matters:
// keepAnchor() reads the rebuilt offsets, and layoutRows() has to see the corrected scroll
// position.
void TableView::finishRowChange(const std::map<int, std::vector<int>>& changed, const ScrollAnchor& anchor,
                                const IndexPath& anchorAfter)
{
    ++m_modelGeneration;
    // Grouped sections draw their first and last rows' lines differently.
    if (m_style == TableViewStyle::Grouped)
        for (const auto& [path, cell] : m_cells.visible())
            if (changed.count(path.section))
                configure(cell, path);
    rebuildOffsets(changed.begin()->first);
    // The number of rows decides whether the index bar is shown, so it is looked at again.
    updateIndex();
    keepAnchor(anchor, anchorAfter);
    layoutRows();
}

// Sections added after the last one are measured alone: the sections above keep their cells
// and the screen stays where it is. Any other insertion reloads.
void TableView::insertSections(const QList<int>& sections, TableViewRowAnimation)
{
    const int old = int(m_sections.size());
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInTableView(this)) : 0;
    QList<int> added = sections;
    std::sort(added.begin(), added.end());
    // Holds when the new numbers are exactly the ones after the last section and the data source
    // agrees. With three sections, adding 3 and 4 for a count of 5 is an append; adding 0 is not.
    bool appended = !m_needsReload && !m_inLayout && m_updateDepth == 0 && !added.isEmpty()
                    && count == old + int(added.size());
    for (int i = 0; appended && i < added.size(); ++i)
        appended = added.at(i) == old + i;
    if (!appended) {
        reloadData();
        return;
    }
    hideSwipeActions(false);
    // Existing sections keep their offsets and measured heights, and just the new ones are asked
    // about.
    m_sections.resize(size_t(count));
    for (int s = old; s < count; ++s)
        rebuildSection(s);
    ++m_modelGeneration;
    rebuildOffsets(old);
    updateIndex();
    layoutRows();
}

void TableView::deleteSections(const QList<int>&, TableViewRowAnimation)
{
    reloadData();
}

// Counts nested batches. While one is open, inserting or deleting rows takes the full reload path
// and does not patch the model.
void TableView::beginUpdates()
{
    ++m_updateDepth;
}

// Acts when the outermost batch closes. If section and row counts still match, it asks the heights
// again and keeps the cells, so an empty batch is a way to apply changed row heights without
// reloading.
void TableView::endUpdates()
{
    if (m_updateDepth > 0 && --m_updateDepth > 0)
        return;
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInTableView(this)) : 0;
    bool sameShape = size_t(count) == m_sections.size();
    for (int s = 0; sameShape && s < count; ++s)
        sameShape = m_dataSource->tableViewNumberOfRowsInSection(this, s) == m_sections[size_t(s)].count();
    if (!sameShape) {
        // Rows came or went: cells of other rows may now show other data.
        reloadData();
        return;
    }
    // Measured rows stay measured, so what is on screen does not fall back to estimates.
    for (int s = 0; s < count; ++s)
        rebuildSection(s, true);
    ++m_modelGeneration;
    rebuildOffsets(0);
    layoutRows();
}

// Decides whether a row shows its editing control: the table must be editing, the data source must
// allow it and the style must be Delete, which is assumed without a delegate. Swiping goes by
// actionsForRow() and not by this.
bool TableView::isEditable(const IndexPath& p)
{
    return m_editing && m_dataSource && m_dataSource->tableViewCanEditRowAtIndexPath(this, p)
           && (!m_delegate || m_delegate->tableViewEditingStyleForRowAtIndexPath(this, p) == TableViewCellEditingStyle::Delete);
}

// ---- rows measured as they come into view ----

bool TableView::measureRows(const QList<IndexPath>& rows)
{
    // Replaces the estimates of the given rows with real heights and holds the view still. False
    // means the table was destroyed or its model rebuilt on the way; callers then have to stop.
    std::map<int, std::map<int, double>> heights;  // section -> row -> own height
    QList<IndexPath> wanted;
    for (const IndexPath& p : rows)
        if (!isMeasured(p))
            wanted << p;
    if (wanted.isEmpty())
        return true;
    // What stays put: the first row in view that had its own height already, else the first
    // row in view (the rows measured are at and below it).
    const QList<IndexPath> inView = indexPathsForRowsInRect(visibleRect());
    ScrollAnchor anchor;
    for (const IndexPath& p : inView) {
        if (isMeasured(p) && !wanted.contains(p)) {
            anchor = {p, rectForRowAtIndexPath(p).top()};
            break;
        }
    }
    if (!anchor.isValid() && !inView.isEmpty())
        anchor = {inView.first(), rectForRowAtIndexPath(inView.first()).top()};
    // Heights are collected before any is written. A callback that rebuilds the model or destroys
    // the table is noticed here, and no stale section number is used afterwards.
    const int generation = m_modelGeneration;
    QPointer<TableView> self(this);
    for (const IndexPath& p : std::as_const(wanted)) {
        const double h = rowHeightAt(p);
        if (!self || generation != m_modelGeneration)
            return false;
        heights[p.section][p.row] = h;
    }
    for (const auto& [section, own] : heights) {
        Section& sec = m_sections[size_t(section)];
        // One pass handles several rows by carrying the height gained so far. With offsets 0, 44,
        // 88, 132 and row 1 measured at 60, shift becomes 16, that row ends at 104 and the next
        // one at 148.
        double shift = 0;
        auto next = own.begin();
        for (size_t r = size_t(own.begin()->first); r < sec.measured.size(); ++r) {
            // Already corrected by the round before, as that one wrote this entry as its bottom.
            const double top = sec.rows[r];
            double bottom = sec.rows[r + 1] + shift;
            if (next != own.end() && size_t(next->first) == r) {
                const double h = next->second;
                shift += top + h - bottom;
                bottom = top + h;
                sec.measured[r] = 1;
                --sec.unmeasured;
                ++next;
            }
            sec.rows[r + 1] = bottom;
        }
    }
    rebuildOffsets(heights.begin()->first);
    if (anchor.isValid())
        keepAnchor(anchor, anchor.row);
    return true;
}

// Real heights change which rows are in view, and shorter ones let more rows in, so this repeats
// until the visible rows are measured. The limit on rounds makes a layout end in any case.
void TableView::measureRowsInView()
{
    bool measured = false;
    for (int round = 0; round < kMeasureRounds && hasUnmeasuredRows(); ++round) {
        const QList<IndexPath> rows = indexPathsForRowsInRect(visibleRect());
        if (std::all_of(rows.begin(), rows.end(), [this](const IndexPath& p) { return isMeasured(p); }))
            break;
        // The table may be gone, so no member is touched after a false.
        if (!measureRows(rows))
            return;
        measured = true;
    }
    // Rows that came out shorter than their estimates may have brought an end of the content
    // into view: a table at rest does not stay past it.
    if (measured && !isTracking() && !isDragging() && !isScrollAnimating()) {
        // Skipped during a drag or a scroll animation, which may hold the offset beyond the ends
        // for a while.
        const double y = std::clamp(contentOffset().y(), minimumContentOffset().y(), maximumContentOffset().y());
        if (y != contentOffset().y())
            setContentOffset(QPointF(contentOffset().x(), y), false);
    }
}

// ---- layout ----

void TableView::layoutIfNeeded()
{
    layoutRows();
}

void TableView::contentOffsetChanged(const QPointF&)
{
    // A finger scrolling the list closes an open row, while an offset set by code leaves it open.
    if (m_swipeRow.isValid() && isDragging())
        hideSwipeActions(true);
    // The base must be current before layout, because widgetRect() subtracts it from each
    // position.
    updateRebase();
    layoutRows();
}

void TableView::boundsSizeChanged()
{
    // A resize keeps the content height: row heights are not asked again here, and the cells just
    // take the new width.
    setContentSize(QSizeF(width(), m_contentHeight));
    for (const auto& [path, cell] : m_cells.visible())
        cell->setGeometry(widgetRect(cell->frameForSlot(rectForRowAtIndexPath(path))));
    layoutRows();
}

void TableView::recycle(TableViewCell* cell)
{
    // Read before the cell is detached, so the delegate can be told which row it leaves.
    const IndexPath path = cell->indexPath();
    // A cell must not carry a running swipe into its next row. The swipe state is dropped directly
    // here, without telling the delegate that editing ended.
    if (m_swipeCell == cell) {
        Animation::removeAllAnimations(cell);
        m_swipeCell = nullptr;
        m_swipeRow = IndexPath();
    }
    cell->setHighlighted(false);
    cell->detach();
    cell->hide();
    if (m_delegate && path.isValid())
        m_delegate->tableViewDidEndDisplayingCellForRowAtIndexPath(this, cell, path);
    // Cells with an identifier wait in the pool. Others are deleted once control returns to the
    // event loop, except a pressed one, which endTouch() takes care of.
    if (!cell->reuseIdentifier().isEmpty())
        m_cells.pool(cell, cell->reuseIdentifier());
    else if (cell != m_touch.cell)  // a pressed one goes when its touch ends
        cell->deleteLater();
}

void TableView::recycleAllCells()
{
    for (const auto& [path, cell] : m_cells.takeAll())
        recycle(cell);
}

void TableView::discardSectionView(QWidget* view)
{
    if (!view)
        return;
    view->hide();
    // Views with an identifier go back to the pool that dequeueReusableHeaderFooterView() draws
    // from, and that pool is not trimmed.
    if (auto* reusable = dynamic_cast<TableViewHeaderFooterView*>(view); reusable && !reusable->reuseIdentifier().isEmpty()) {
        m_headerFooterPool[reusable->reuseIdentifier()].push_back(reusable);
        return;
    }
    // Screens may hand the same view again later: keep the last few, hidden.
    m_discardedViews.push_back(view);
    while (m_discardedViews.size() > kDiscardedKept) {
        QPointer<QWidget> old = m_discardedViews.front();
        m_discardedViews.erase(m_discardedViews.begin());
        // A view that has been put on show again since is in use and is left alone. The pointer is
        // null if the view was destroyed elsewhere.
        if (old && old->isHidden())
            old->deleteLater();
    }
}

void TableView::clearSectionViews()
{
    for (auto* views : {&m_headerViews, &m_footerViews}) {
        for (auto& [section, view] : *views)
            discardSectionView(view);
        views->clear();
    }
}

// Sets what depends on a cell's place and the table's look. It has to run again when a row becomes
// the first or last of its section, or when the separator settings change.
void TableView::configure(TableViewCell* cell, const IndexPath& p)
{
    TableViewCell::Separator separator;
    separator.color = m_separatorColor;
    separator.left = m_separatorInset.left();
    separator.right = m_separatorInset.right();
    if (m_separatorStyle == TableViewCellSeparatorStyle::SingleLine) {
        separator.bottom = true;
        if (m_style == TableViewStyle::Grouped) {
            // In a grouped section of three rows, row 0 also gets a line on top and row 2 a bottom
            // line over the full width; row 1 has just the inset bottom line.
            separator.top = p.row == 0;
            separator.bottomFullWidth = p.row == numberOfRowsInSection(p.section) - 1;
        }
    }
    cell->setSeparator(separator);
    cell->setTrailingInset(m_indexShown ? TableViewIndexBar::kWidth : 0.0);
}

// The delegate's view wins, then a label with the data source's title. Null means the section
// shows nothing there, even if height was set aside for it.
QWidget* TableView::makeSectionView(int section, bool header)
{
    QWidget* view = nullptr;
    if (m_delegate)
        view = header ? m_delegate->tableViewViewForHeaderInSection(this, section)
                      : m_delegate->tableViewViewForFooterInSection(this, section);
    if (!view && m_dataSource) {
        const QString title = header ? m_dataSource->tableViewTitleForHeaderInSection(this, section)
                                     : m_dataSource->tableViewTitleForFooterInSection(this, section);
        if (!title.isEmpty()) {
            auto* titled = new TableViewHeaderFooterView();
            titled->setLook(m_style == TableViewStyle::Plain ? TableViewHeaderFooterView::Look::Plain
                            : header                          ? TableViewHeaderFooterView::Look::GroupedHeader
                                                              : TableViewHeaderFooterView::Look::GroupedFooter);
            titled->textLabel()->setText(title);
            view = titled;
        }
    }
    if (!view)
        return nullptr;
    // The screen may return a view that was discarded earlier. It is in use again, so it leaves
    // the list of views waiting to be deleted.
    std::erase_if(m_discardedViews, [view](const QPointer<QWidget>& v) { return v == view; });
    view->setParent(contentView());
    // A name given by the screen is kept. An empty name or one starting with "section" is written
    // anew, because a reused view would still bear the number of its old section.
    view->setObjectName(view->objectName().isEmpty() || view->objectName().startsWith(QLatin1String("section"))
                            ? QStringLiteral("section%1-%2").arg(header ? QStringLiteral("Header") : QStringLiteral("Footer")).arg(section)
                            : view->objectName());
    view->show();
    return view;
}

// Gives the sections between top and bottom their header and footer views and drops those of the
// others. Plain tables pin both to the edges of the view; grouped ones leave them in place.
void TableView::layoutSectionViews(double top, double bottom)
{
    const bool plain = m_style == TableViewStyle::Plain;
    const QMarginsF inset = adjustedContentInset();
    const double pinTop = contentOffset().y() + inset.top();
    const double pinBottom = contentOffset().y() + height() - inset.bottom();
    std::set<int> wanted;
    // When top lies past the last section this is -1, the set stays empty and the existing views
    // are discarded.
    int s = sectionAt(top);
    for (; s >= 0 && size_t(s) < m_sections.size() && m_sections[size_t(s)].top < bottom; ++s)
        wanted.insert(s);
    for (auto* views : {&m_headerViews, &m_footerViews}) {
        for (auto it = views->begin(); it != views->end();) {
            if (!wanted.count(it->first) || !it->second) {
                discardSectionView(it->second);
                it = views->erase(it);
            } else {
                ++it;
            }
        }
    }
    for (int section : wanted) {
        const Section& sec = m_sections[size_t(section)];
        if (sec.header > 0) {
            auto& slot = m_headerViews[section];
            // Asked when the section comes into view and not on each scroll step. If there was no
            // view to be had, the next layout asks again.
            if (!slot) {
                slot = makeSectionView(section, true);
                if (slot && m_delegate)
                    m_delegate->tableViewWillDisplayHeaderViewForSection(this, slot, section);
            }
            if (slot) {
                double y = sec.top;
                // The header follows the top of the view but stays inside its section. For a
                // section from 100 to 500 with a header of 28 and no footer, a view top of 300
                // puts it at 300, while 490 gives 472, so the next section pushes it out.
                if (plain)
                    y = std::clamp(pinTop, sec.top, std::max(sec.top, sec.bottom() - sec.header - sec.footer));
                slot->setGeometry(widgetRect(QRectF(0, y, width(), sec.header)));
                slot->raise();
            }
        }
        if (sec.footer > 0) {
            auto& slot = m_footerViews[section];
            if (!slot)
                slot = makeSectionView(section, false);
            if (slot) {
                double y = sec.bottom() - sec.footer;
                // The footer sticks to the bottom edge until its resting place comes into view.
                // With rows from 128, a resting place of 472 and a footer of 28, a view bottom of
                // 400 puts it at 372. It does not rise above the first row.
                if (plain)
                    y = std::clamp(pinBottom - sec.footer, sec.rowsTop(), y);
                slot->setGeometry(widgetRect(QRectF(0, y, width(), sec.footer)));
                slot->raise();
            }
        }
    }
}

// Both scroll with the content: the header starts at 0 and the footer takes the last stretch of
// the content height.
void TableView::layoutTableViews()
{
    if (m_tableHeaderView)
        m_tableHeaderView->setGeometry(widgetRect(QRectF(0, 0, width(), m_tableHeaderHeight)));
    if (m_tableFooterView) {
        const double top = m_contentHeight - m_tableFooterHeight;
        m_tableFooterView->setGeometry(widgetRect(QRectF(0, top, width(), m_tableFooterHeight)));
    }
}

void TableView::layoutChrome()
{
    if (m_backgroundView)
        m_backgroundView->setGeometry(rect());
    const QStringList titles = m_indexBar->titles();
    int rows = 0;
    for (const Section& s : m_sections)
        rows += s.count();
    // The index needs titles and enough rows in the whole table, so short lists go without one.
    const bool shown = !titles.isEmpty() && rows >= m_indexMinimumRows;
    m_indexBar->setVisible(shown);
    // Cells on screen make room or take it back just when the bar comes or goes; new cells learn
    // of it in configure().
    if (shown != m_indexShown) {
        m_indexShown = shown;
        for (const auto& [path, cell] : m_cells.visible())
            cell->setTrailingInset(shown ? TableViewIndexBar::kWidth : 0.0);
    }
    if (shown) {
        const QMarginsF inset = adjustedContentInset();
        // In the table's own coordinates, between the insets, so the bar stays put while the
        // content scrolls.
        Geometry::setFrame(m_indexBar, QRectF(width() - TableViewIndexBar::kWidth, inset.top(), TableViewIndexBar::kWidth,
                                              std::max(0.0, height() - inset.top() - inset.bottom())));
        m_indexBar->raise();
    }
}

// Brings the cells and section views in line with the scroll offset and the model, reloading first
// if the model is stale. Callbacks can change things midway, so it repeats while m_layoutAgain is
// set, for at most eight passes.
void TableView::layoutRows()
{
    // A nested call, such as one caused by an offset change while measuring, just asks the running
    // layout for another pass. Two layouts at once would work on the same cells.
    if (m_inLayout) {
        m_layoutAgain = true;
        return;
    }
    m_inLayout = true;
    QPointer<TableView> self(this);
    int rounds = 0;
    do {
        m_layoutAgain = false;
        if (m_needsReload) {
            recycleAllCells();
            clearSectionViews();
            rebuildModel();
        }
        measureRowsInView();
        // A callback destroyed the table: leave without touching a member, not even m_inLayout.
        if (!self)
            return;
        // continue goes to the loop condition, which holds because reloadData() set m_layoutAgain
        // as well.
        if (m_needsReload)
            continue;  // a height callback reloaded: again from the start
        m_layoutAgain = false;  // the offset moved by measuring is read below
        const double top = contentOffset().y();
        const double bottom = top + height();
        const QList<IndexPath> wanted = indexPathsForRowsInRect(QRectF(0, top, width(), bottom - top));
        m_cells.sync(
            wanted, [this](TableViewCell* cell) { recycle(cell); },
            [this, &self](const IndexPath& p) {
                // Once another pass is due the remaining rows would be filled from outdated paths,
                // so no more cells are asked for.
                if (m_layoutAgain)
                    return false;
                TableViewCell* cell = m_dataSource ? m_dataSource->tableViewCellForRowAtIndexPath(this, p) : nullptr;
                if (!self || m_layoutAgain)
                    return false;
                // Without a cell from the data source a blank one fills the row. Its empty
                // identifier means it is deleted later and not pooled.
                if (!cell)
                    cell = new TableViewCell(TableViewCellStyle::Default, QString());
                adopt(cell);
                cell->attach(this, p);
                configure(cell, p);
                // Selection is kept by path and not in the cell, so a row that scrolled away while
                // selected looks selected again when it returns.
                cell->setSelected(m_cells.selected().contains(p));
                // A row whose cell was replaced under the finger goes on looking pressed.
                if (m_touch.cell && m_touch.highlights && m_touch.row == p)
                    cell->setHighlighted(true);
                cell->setEditing(m_editing);
                cell->setShowsEditingControl(isEditable(p));
                cell->setGeometry(widgetRect(cell->frameForSlot(rectForRowAtIndexPath(p))));
                // Registered before the delegate is told, so that it can already look the cell up
                // by its path.
                m_cells.show(p, cell);
                if (m_delegate)
                    m_delegate->tableViewWillDisplayCellForRowAtIndexPath(this, cell, p);
                if (!self)
                    return false;
                // The delegate may have caused this cell to be recycled in that call; it is shown
                // only if it still stands for the row.
                if (cellForRowAtIndexPath(p) == cell)
                    cell->show();
                return true;
            },
            [this](const IndexPath& p, TableViewCell* cell) {
                cell->setGeometry(widgetRect(cell->frameForSlot(rectForRowAtIndexPath(p))));
            });
        if (!self)
            return;
        // Section views are raised above the cells, so they come last, and just after a pass that
        // nothing interrupted.
        if (!m_layoutAgain) {
            layoutSectionViews(top, bottom);
            layoutTableViews();
            layoutChrome();
        }
    } while (m_layoutAgain && ++rounds < 8);
    m_inLayout = false;
}

void TableView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A colour set on the widget wins over the style's default. A fully transparent one paints
    // nothing and lets what is behind show through.
    QColor background = Decoration::backgroundColor(this);
    if (!background.isValid())
        background = m_style == TableViewStyle::Grouped ? kGroupedBackground : QColor(Qt::white);
    if (background.alpha() > 0)
        p.fillRect(rect(), background);
}

// ---- selection ----

void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position)
{
    // Selecting from code does not ask or tell the delegate, unlike selectByUser(). An invalid
    // path clears the selection, and in a table with single selection the old row goes first.
    if (!isValid(indexPath) || !m_allowsMultipleSelection) {
        for (const IndexPath& p : std::as_const(m_cells.selected()))
            if (TableViewCell* cell = cellForRowAtIndexPath(p))
                cell->setSelected(false, animated);
        m_cells.selected().clear();
        if (!isValid(indexPath))
            return;
    }
    // The row may be out of view. It is remembered here, and its cell takes on the look when
    // layout makes one.
    m_cells.selected().insert(indexPath);
    if (TableViewCell* cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated)
{
    m_cells.selected().remove(indexPath);
    if (TableViewCell* cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
}

IndexPath TableView::indexPathForSelectedRow() const
{
    // With several rows selected this gives the first in sorted order, not the one chosen last.
    const QList<IndexPath> selected = m_cells.selectedSorted();
    return selected.isEmpty() ? IndexPath() : selected.first();
}

QList<IndexPath> TableView::indexPathsForSelectedRows() const
{
    return m_cells.selectedSorted();
}

void TableView::cellPressed(TableViewCell* cell)
{
    endTouch();  // one whose release went elsewhere
    const IndexPath p = cell->indexPath();
    if (!p.isValid() || !m_allowsSelection || (m_editing && !m_allowsSelectionDuringEditing))
        return;
    // The delegate may reload or destroy cells while it answers, so the cell is checked before it
    // is used again.
    QPointer<TableViewCell> guard(cell);
    const bool highlights = !m_delegate || m_delegate->tableViewShouldHighlightRowAtIndexPath(this, p);
    if (!guard)
        return;
    // Remembered even when the row may not highlight: that answer steers the look, while the
    // release still selects.
    m_touch = {guard, p, highlights};
    if (highlights)
        cell->setHighlighted(true);
}

void TableView::cellReleased(TableViewCell* cell, const QPointF& globalPoint)
{
    cell->setHighlighted(false);
    if (cell != m_touch.cell)
        return;
    // This is the row as it is numbered now, since insertions and deletions during the touch have
    // kept it up to date.
    const IndexPath row = endTouch();
    // Whichever cell shows the row now, the finger must still be on it, where that cell lies (a
    // cell may place itself off its slot).
    const QPointF point = QPointF(contentView()->mapFromGlobal(globalPoint)) + contentBase();
    const TableViewCell* shown = isValid(row) ? cellForRowAtIndexPath(row) : nullptr;
    const QRectF where = shown ? shown->frameForSlot(rectForRowAtIndexPath(row)) : rectForRowAtIndexPath(row);
    if (isValid(row) && where.contains(point))
        selectByUser(row);
}

void TableView::cellCancelled(TableViewCell* cell)
{
    cell->setHighlighted(false);
    if (cell == m_touch.cell)
        endTouch();
}

// Forgets the touch and returns its row: nothing looks pressed any more, and a pressed cell
// without a reuse identifier that no row shows goes now.
IndexPath TableView::endTouch()
{
    // Emptied before the cells are changed, so the table already counts as untouched while they
    // update.
    const Touch touch = std::exchange(m_touch, Touch{});
    if (TableViewCell* shown = cellForRowAtIndexPath(touch.row))
        shown->setHighlighted(false);
    if (TableViewCell* pressed = touch.cell) {
        pressed->setHighlighted(false);
        // This completes recycle(), which leaves a pressed cell without an identifier alive until
        // its touch ends.
        if (pressed->reuseIdentifier().isEmpty() && !m_cells.pathOf(pressed).isValid())
            pressed->deleteLater();
    }
    return touch.row;
}

// The path of a real tap, with the delegate asked before and told after. Settings that forbid
// selection end it here as well as in cellPressed(), as it is also called for a row that has no
// cell.
void TableView::selectByUser(const IndexPath& indexPath)
{
    if (!isValid(indexPath) || !m_allowsSelection || (m_editing && !m_allowsSelectionDuringEditing))
        return;
    QPointer<TableView> self(this);
    // The delegate may send the selection to another row or refuse it with an invalid path. It may
    // also destroy the table.
    IndexPath target = m_delegate ? m_delegate->tableViewWillSelectRowAtIndexPath(this, indexPath) : indexPath;
    if (!self || !isValid(target))
        return;
    const auto deselect = [this, &self](const IndexPath& p) {
        deselectRowAtIndexPath(p, false);
        if (m_delegate)
            m_delegate->tableViewDidDeselectRowAtIndexPath(this, p);
        // False tells the selection code that the table is gone and it must not go on to the next
        // row.
        return !self.isNull();
    };
    if (!m_cells.selectByUser(target, m_allowsMultipleSelection, deselect))
        return;
    if (TableViewCell* cell = cellForRowAtIndexPath(target))
        cell->setSelected(true);
    if (m_delegate)
        m_delegate->tableViewDidSelectRowAtIndexPath(this, target);
}

// Selects a row as a finger would, by way of the same press checks and delegate calls, after
// bringing the row into view.
void TableView::tapRow(const IndexPath& indexPath)
{
    if (!isValid(indexPath))
        return;
    scrollToRowAtIndexPath(indexPath, TableViewScrollPosition::None, false);
    if (TableViewCell* cell = cellForRowAtIndexPath(indexPath)) {
        cellPressed(cell);
        // If the press was refused no touch was recorded, and nothing is selected.
        if (m_touch.cell == cell)
            selectByUser(endTouch());
        return;
    }
    // A row can lack a cell even after scrolling, for instance when its height is 0.
    selectByUser(indexPath);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated)
{
    // The path has to be checked against the new model, so a pending reload is done first.
    if (m_needsReload)
        layoutRows();
    // A row, or a section without rows.
    if (!isValid(indexPath) && !(indexPath.section >= 0 && size_t(indexPath.section) < m_sections.size() && indexPath.row == 0))
        return;
    // The rows where the scroll ends take their own heights first, so it ends where asked.
    QPointer<TableView> self(this);
    if (!measureRows({indexPath}) || !self)
        return;
    // Measuring rows at the destination moves the destination itself, so the target is worked out
    // anew until the rows it would show have their real heights.
    for (int round = 0; round < kMeasureRounds && hasUnmeasuredRows(); ++round) {
        const double y = scrollTarget(indexPath, position);
        const QList<IndexPath> rows = indexPathsForRowsInRect(QRectF(0, y, width(), height()));
        if (std::all_of(rows.begin(), rows.end(), [this](const IndexPath& p) { return isMeasured(p); }))
            break;
        if (!measureRows(rows) || !self)
            return;
    }
    setContentOffset(QPointF(contentOffset().x(), scrollTarget(indexPath, position)), animated);
}

// Works out the offset without moving the view. A position of None becomes Nearest, and an index
// path that names no row stands for its whole section.
double TableView::scrollTarget(const IndexPath& indexPath, TableViewScrollPosition position) const
{
    const QRectF rect = isValid(indexPath) ? rectForRowAtIndexPath(indexPath) : rectForSection(indexPath.section);
    const QMarginsF inset = adjustedContentInset();
    const ListViewport viewport{contentOffset().y(), double(height()), inset.top(), inset.bottom()};
    const ListScrollPlace place = position == TableViewScrollPosition::Top      ? ListScrollPlace::Start
                                  : position == TableViewScrollPosition::Middle ? ListScrollPlace::Center
                                  : position == TableViewScrollPosition::Bottom ? ListScrollPlace::End
                                                                                : ListScrollPlace::Nearest;
    double y = listScrollTarget(rect.top(), rect.bottom(), place, viewport);
    // A pinned header would cover the row.
    if (place == ListScrollPlace::Start && m_style == TableViewStyle::Plain && indexPath.section >= 0
        && size_t(indexPath.section) < m_sections.size())
        y -= m_sections[size_t(indexPath.section)].header;
    // Rows near the end can't reach the top of the view; the content's limits win over the wanted
    // position.
    return std::clamp(y, minimumContentOffset().y(), maximumContentOffset().y());
}

void TableView::scrollToNearestSelectedRow(TableViewScrollPosition position, bool animated)
{
    const IndexPath p = indexPathForSelectedRow();
    if (p.isValid())
        scrollToRowAtIndexPath(p, position, animated);
}

// ---- editing and swipe actions ----

void TableView::setEditing(bool editing, bool animated)
{
    hideSwipeActions(animated);
    // Set before the loop, because isEditable() reads it. Cells out of view get the state when
    // layout shows them.
    m_editing = editing;
    for (const auto& [p, cell] : m_cells.visible()) {
        cell->setEditing(editing, animated);
        cell->setShowsEditingControl(isEditable(p));
    }
}

TableViewRowAction TableView::deleteAction(const IndexPath& indexPath)
{
    const QString title = m_delegate ? m_delegate->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(this, indexPath)
                                     : QStringLiteral("删除");
    // The action is handed out and may outlive the table, so its handler holds a guarded pointer.
    // The data source carries out the deletion; the table does not remove the row by itself.
    QPointer<TableView> self(this);
    return TableViewRowAction::rowAction(TableViewRowActionStyle::Default, title,
                                         [self](const TableViewRowAction&, const IndexPath& p) {
                                             if (self && self->m_dataSource)
                                                 self->m_dataSource->tableViewCommitEditingStyle(
                                                     self, TableViewCellEditingStyle::Delete, p);
                                         });
}

// An empty list means the row can't be swiped. The data source's refusal comes first, then the
// delegate's own actions, and a plain delete action fills in when there are none and the style is
// Delete.
QList<TableViewRowAction> TableView::actionsForRow(const IndexPath& indexPath)
{
    if (!isValid(indexPath) || !m_dataSource || !m_dataSource->tableViewCanEditRowAtIndexPath(this, indexPath))
        return {};
    QList<TableViewRowAction> actions;
    if (m_delegate)
        actions = m_delegate->tableViewEditActionsForRowAtIndexPath(this, indexPath);
    if (actions.isEmpty()) {
        const TableViewCellEditingStyle style = m_delegate ? m_delegate->tableViewEditingStyleForRowAtIndexPath(this, indexPath)
                                                           : TableViewCellEditingStyle::Delete;
        if (style == TableViewCellEditingStyle::Delete)
            actions << deleteAction(indexPath);
    }
    return actions;
}

QList<Button*> TableView::swipeActionButtons() const
{
    return m_swipeCell ? m_swipeCell->swipeActionButtons() : QList<Button*>();
}

void TableView::animateSwipe(TableViewCell* cell, double to, std::function<void()> done)
{
    // Starts from where the content is now, so reversing a half finished slide does not jump. From
    // 30 to 120 the midpoint is at 75. The guard covers a cell that dies on the way.
    const double from = cell->swipeOffset();
    QPointer<TableViewCell> guard(cell);
    Animation::removeAllAnimations(cell);
    Animation::run(
        cell, kSwipeMs,
        [guard, from, to](double t) {
            if (guard)
                guard->setSwipeOffset(from + (to - from) * t);
        },
        [done](bool) {
            if (done)
                done();
        },
        0, Animation::Curve::EaseOut);
}

void TableView::showSwipeActions(const IndexPath& indexPath, bool animated)
{
    // At most one row is open at a time.
    if (m_swipeRow.isValid() && m_swipeRow != indexPath)
        hideSwipeActions(false);
    // Makes sure the row has a cell, as the actions are shown inside it.
    scrollToRowAtIndexPath(indexPath, TableViewScrollPosition::None, false);
    TableViewCell* cell = cellForRowAtIndexPath(indexPath);
    if (!cell)
        return;
    const QList<TableViewRowAction> actions = actionsForRow(indexPath);
    if (actions.isEmpty())
        return;
    // Calling this again for the open row renews its actions without telling the delegate twice
    // that editing began.
    const bool starting = !m_swipeRow.isValid();
    m_swipeRow = indexPath;
    m_swipeCell = cell;
    cell->setSwipeActions(actions);
    if (starting && m_delegate)
        m_delegate->tableViewWillBeginEditingRowAtIndexPath(this, indexPath);
    // The delegate may have reloaded in that call, which closes the swipe and clears the cell.
    if (!m_swipeCell)
        return;
    const double width = cell->swipeActionsWidth();
    if (animated)
        animateSwipe(cell, width, {});
    else
        cell->setSwipeOffset(width);
}

void TableView::finishClosingSwipe()
{
    const IndexPath row = m_swipeRow;
    // State is cleared before the delegate is told, so from that call it can open another row.
    m_swipeRow = IndexPath();
    m_swipeCell = nullptr;
    if (row.isValid() && m_delegate)
        m_delegate->tableViewDidEndEditingRowAtIndexPath(this, row);
}

void TableView::hideSwipeActions(bool animated)
{
    if (!m_swipeRow.isValid())
        return;
    QPointer<TableViewCell> cell = m_swipeCell;
    // The cell is gone but the row still counted as open, so there is nothing to slide and just
    // the state and the delegate are brought up to date.
    if (!cell) {
        finishClosingSwipe();
        return;
    }
    if (animated && Animation::enabled()) {
        // The row counts as closed at once; the content slides back meanwhile.
        finishClosingSwipe();
        animateSwipe(cell, 0, {});
    } else {
        Animation::removeAllAnimations(cell);
        cell->setSwipeOffset(0);
        finishClosingSwipe();
    }
}

void TableView::swipeActionTapped(TableViewCell* cell, int index)
{
    if (cell != m_swipeCell || index < 0 || index >= cell->m_actions.size())
        return;
    // A copy, because the handler may reload the table and replace the cell's actions while it
    // runs. The row is not closed here; that is up to the handler or a reload.
    const TableViewRowAction action = cell->m_actions.at(index);
    const IndexPath row = m_swipeRow;
    if (action.handler)
        action.handler(action, row);
}

void TableView::editingControlTapped(TableViewCell* cell)
{
    const IndexPath p = cell->indexPath();
    if (!isValid(p))
        return;
    // A second tap on the control of the open row closes it again.
    if (m_swipeRow == p) {
        hideSwipeActions(true);
        return;
    }
    hideSwipeActions(false);
    m_swipeRow = p;
    m_swipeCell = cell;
    // The control offers the delete action alone, even where a swipe would show the delegate's own
    // actions.
    cell->setSwipeActions({deleteAction(p)});
    if (m_delegate)
        m_delegate->tableViewWillBeginEditingRowAtIndexPath(this, p);
    if (m_swipeCell)
        animateSwipe(cell, cell->swipeActionsWidth(), {});
}

bool TableView::beginsCustomDrag(const QPointF& pressPoint, const QPointF& translation)
{
    // Takes the drag when it is more sideways than up or down: (-10, 4) qualifies, while (-4, 10)
    // and an even diagonal are left to scrolling.
    if (std::abs(translation.x()) <= std::abs(translation.y()))
        return false;
    // The press point is relative to the view, so the scroll offset turns it into content
    // coordinates.
    const IndexPath p = indexPathForRowAtPoint(pressPoint + contentOffset());
    if (m_swipeRow.isValid()) {
        if (p == m_swipeRow && m_swipeCell) {
            Animation::removeAllAnimations(m_swipeCell);
            // The open row can be caught mid-slide, and the drag goes on from where it is.
            m_swipeStart = m_swipeCell->swipeOffset();
            m_swipeDragging = true;
            return true;
        }
        hideSwipeActions(true);
        m_swipeDragging = false;
        return true;  // the swipe only closed the open row
    }
    // Opening takes a drag to the left on a real row outside editing mode.
    if (translation.x() >= 0 || m_editing || !isValid(p))
        return false;
    TableViewCell* cell = cellForRowAtIndexPath(p);
    if (!cell)
        return false;
    const QList<TableViewRowAction> actions = actionsForRow(p);
    if (actions.isEmpty())
        return false;
    m_swipeRow = p;
    m_swipeCell = cell;
    m_swipeStart = 0;
    m_swipeDragging = true;
    cell->setSwipeActions(actions);
    if (m_delegate)
        m_delegate->tableViewWillBeginEditingRowAtIndexPath(this, p);
    return true;
}

void TableView::customDragMoved(const QPointF& translation)
{
    if (!m_swipeDragging || !m_swipeCell)
        return;
    const double total = m_swipeCell->swipeActionsWidth();
    // A drag to the left has a negative x and opens the row; dragging right stops at closed.
    double offset = std::max(0.0, m_swipeStart - translation.x());
    // With buttons 80 wide, a drag of 100 from closed gives 80 + 20 * 0.3 = 86.
    if (offset > total)
        offset = total + (offset - total) * 0.3;  // resists beyond the buttons
    m_swipeCell->setSwipeOffset(offset);
}

void TableView::customDragEnded(const QPointF&, const QPointF& velocity)
{
    if (!m_swipeDragging)
        return;
    m_swipeDragging = false;
    // The row's cell was recycled or destroyed during the drag, so there is nothing to slide back.
    if (!m_swipeCell) {
        finishClosingSwipe();
        return;
    }
    const double total = m_swipeCell->swipeActionsWidth();
    // A quick flick decides by its direction, a slow release by the halfway point. With buttons 80
    // wide, letting go at 50 without speed opens the row, while a velocity of -0.5 closes it.
    const double offset = m_swipeCell->swipeOffset();
    // velocity is the content's: positive x when the finger moves left.
    const bool open = velocity.x() > 0.3 || (velocity.x() > -0.3 && offset > total / 2.0);
    if (open)
        animateSwipe(m_swipeCell, total, {});
    else
        hideSwipeActions(true);
}

// While a row is open, a press elsewhere just closes it and does not reach the cell beneath.
bool TableView::swallowsPress(const QPointF& point)
{
    if (!m_swipeRow.isValid())
        return false;
    if (m_swipeCell) {
        const QPointF inCell = m_swipeCell->mapFrom(this, point.toPoint());
        // The buttons take up the right end, as wide as the row is open: in a cell 320 wide that
        // is open by 80 they start at x 240.
        if (m_swipeCell->rect().contains(inCell.toPoint()) && inCell.x() >= m_swipeCell->width() - m_swipeCell->swipeOffset())
            return false;  // a tap on an action button
    }
    hideSwipeActions(true);
    return true;
}

// ---- section index ----

void TableView::updateIndex()
{
    // Titles are asked again with each model change, and layoutChrome() then decides whether the
    // bar shows.
    m_indexBar->setTitles(m_dataSource ? m_dataSource->sectionIndexTitlesForTableView(this) : QStringList());
    layoutChrome();
}

QStringList TableView::sectionIndexTitles() const
{
    return m_indexBar->titles();
}

QWidget* TableView::sectionIndexView() const
{
    return m_indexBar;
}

void TableView::setSectionIndexColor(const QColor& color)
{
    m_indexBar->setColor(color);
}

void TableView::setSectionIndexBackgroundColor(const QColor& color)
{
    m_indexBar->setBackgroundColor(color);
}

void TableView::setSectionIndexTrackingBackgroundColor(const QColor& color)
{
    m_indexBar->setTrackingBackgroundColor(color);
}

void TableView::setSectionIndexMinimumDisplayRowCount(int count)
{
    // With 0 the bar shows whenever there are titles.
    m_indexMinimumRows = std::max(0, count);
    layoutChrome();
}

void TableView::setSectionIndexCallback(std::function<void(const QString&, int)> callback)
{
    m_indexCallback = std::move(callback);
}

void TableView::selectSectionIndex(int index)
{
    const QStringList titles = m_indexBar->titles();
    if (index < 0 || index >= titles.size())
        return;
    const QString title = titles.at(index);
    // The data source may map a title to another section, as there can be more titles than
    // sections. Without a data source the index itself is the section.
    const int section = m_dataSource ? m_dataSource->tableViewSectionForSectionIndexTitle(this, title, index) : index;
    // A section out of range leaves the scroll position alone, but the callback below still hears
    // of the title.
    if (section >= 0 && size_t(section) < m_sections.size()) {
        const QMarginsF inset = adjustedContentInset();
        const double y = std::clamp(m_sections[size_t(section)].top - inset.top(), minimumContentOffset().y(),
                                    maximumContentOffset().y());
        // A scroll still under way is ended before the jump, so it does not carry the view away
        // from the chosen section.
        stopScrolling();
        setContentOffset(QPointF(contentOffset().x(), y), false);
    }
    if (m_indexCallback)
        m_indexCallback(title, index);
}
