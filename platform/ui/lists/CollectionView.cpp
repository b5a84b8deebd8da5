/*
 * Arranges sections of items in lines along the scroll direction and keeps cells for the items in
 * view. rebuildModel() turns the answers of the data source, the delegate and the layout into
 * frames, and layoutItems() compares those frames with the visible rectangle to recycle, fetch and
 * place cells, headers and footers. Scrolling, resizing and item changes lead to layoutItems(),
 * with m_needsReload telling it that the frames are stale. The data source and delegate may call
 * back into the view or delete it, so nested layouts become further rounds and a weak pointer is
 * checked after such calls.
 */
#include "platform/ui/lists/CollectionView.h"

#include "platform/ui/kernel/Decoration.h"
#include "platform/ui/kernel/Geometry.h"

#include <QPainter>

#include <cmath>
#include <set>

namespace {

// Lets the layout code work in two directions, across the lines and along the scroll, whichever
// way the view scrolls. With cross 10, along 200 and sizes 50 and 80, a vertical view gets x 10, y
// 200, 50 wide and 80 high; a horizontal one x 200, y 10, 80 wide and 50 high.
QRectF oriented(bool vertical, double cross, double along, double crossSize, double alongSize)
{
    return vertical ? QRectF(cross, along, crossSize, alongSize) : QRectF(along, cross, alongSize, crossSize);
}

// Negative values, NaN and infinities become 0, so that line positions never run backwards or turn
// into NaN through a delegate's answer.
double nonNegative(double value)
{
    return std::isfinite(value) ? std::max(0.0, value) : 0.0;
}

}  // namespace

CollectionView::CollectionView(CollectionViewFlowLayout* layout, QWidget* parent)
    : ScrollView(parent), m_layout(layout ? layout : new CollectionViewFlowLayout)
{
    setObjectName(QStringLiteral("CollectionView"));
    Geometry::setBackgroundColor(this, Qt::black);
}

CollectionView::CollectionView(const QRectF& frame, CollectionViewFlowLayout* layout, QWidget* parent)
    : CollectionView(layout, parent)
{
    Geometry::setFrame(this, frame);
}

CollectionView::~CollectionView()
{
    // Cells and delegates are let go first, so that nothing running during the rest of the
    // teardown calls out through them.
    m_cells.forgetAll();
    m_dataSource = nullptr;
    m_delegate = nullptr;
    setScrollDelegate(nullptr);
}

void CollectionView::setCollectionViewLayout(CollectionViewFlowLayout* layout)
{
    // Resetting to the layout already held would delete it while it is in use, so that case stops
    // here along with null.
    if (!layout || layout == m_layout.get())
        return;
    m_layout.reset(layout);
    m_needsReload = true;
    layoutItems();
}

void CollectionView::setDataSource(CollectionViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    // Only marks the frames stale; the new source is first asked at the next layout.
    m_needsReload = true;
}

void CollectionView::setDelegate(CollectionViewDelegate* delegate)
{
    m_delegate = delegate;
    // The same object also hears about scrolling. The reload is needed because layoutSection()
    // takes sizes and spacing from the delegate when it is a flow layout delegate.
    setScrollDelegate(delegate);
    m_needsReload = true;
}

void CollectionView::registerCellFactory(const QString& identifier, std::function<CollectionViewCell*()> factory)
{
    m_cells.registerFactory(identifier, std::move(factory));
}

void CollectionView::registerSupplementaryFactory(const QString& kind, const QString& identifier,
                                                  std::function<CollectionReusableView*()> factory)
{
    // Kind and identifier joined by a slash form the key, so one identifier can serve headers and
    // footers with different factories. dequeueReusableSupplementaryView() must build the key the
    // same way.
    m_supplementaryFactories.insert(kind + QLatin1Char('/') + identifier, std::move(factory));
}

CollectionViewCell* CollectionView::adopt(CollectionViewCell* cell)
{
    return m_cells.adopt(cell, contentView());
}

CollectionViewCell* CollectionView::dequeueReusableCell(const QString& identifier, const IndexPath&)
{
    // A pooled cell comes first, then the factory, then a plain cell when there is no factory or
    // it returns null, so the caller gets a cell even for an unknown identifier.
    if (CollectionViewCell* cell = m_cells.takePooled(identifier))
        return cell;
    auto factory = m_cells.factory(identifier);
    CollectionViewCell* cell = factory ? factory() : nullptr;
    if (!cell)
        cell = new CollectionViewCell();
    // recycle() pools the cell under this identifier, which is how a later request finds it.
    cell->m_reuseIdentifier = identifier;
    return adopt(cell);
}

CollectionReusableView* CollectionView::dequeueReusableSupplementaryView(const QString& kind, const QString& identifier,
                                                                         const IndexPath&)
{
    const QString key = kind + QLatin1Char('/') + identifier;
    auto it = m_supplementaryPool.find(key);
    if (it != m_supplementaryPool.end() && !it->empty()) {
        CollectionReusableView* view = it->back();
        it->pop_back();
        view->prepareForReuse();
        return view;
    }
    auto factory = m_supplementaryFactories.value(key);
    CollectionReusableView* view = factory ? factory() : new CollectionReusableView();
    // The joined key is stored, not the bare identifier, because discardSupplementary() uses it to
    // find the pool.
    view->m_reuseIdentifier = key;
    view->setParent(contentView());
    // Stays hidden until layoutItems() puts it in place and shows it.
    view->hide();
    return view;
}

bool CollectionView::vertical() const
{
    return m_layout->scrollDirection() == CollectionViewFlowLayout::ScrollDirection::Vertical;
}

int CollectionView::numberOfItemsInSection(int section) const
{
    // Answered from the laid-out model, not the data source, so after a change of data it gives
    // the old count until the next layout.
    if (section < 0 || size_t(section) >= m_sections.size())
        return 0;
    return int(m_sections[size_t(section)].items.size());
}

bool CollectionView::isValid(const IndexPath& p) const
{
    // The signs are tested before the casts, as a negative index cast to size_t would become a
    // huge number.
    return p.section >= 0 && size_t(p.section) < m_sections.size() && p.row >= 0
           && size_t(p.row) < m_sections[size_t(p.section)].items.size();
}

void CollectionView::rebuildModel()
{
    // Cleared before the data source is asked, so that a reloadData() made from inside those calls
    // sets it again and survives this rebuild.
    m_needsReload = false;
    m_sections.clear();
    // boundsSizeChanged() compares against this to tell whether the frames still fit the view.
    m_laidOutSize = size();
    const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInCollectionView(this)) : 0;
    double along = 0;
    for (int s = 0; s < sections; ++s) {
        m_sections.push_back(layoutSection(s, along));
        // Each section starts where the one before it ends, which is what lets relayoutSections()
        // move later ones by a plain shift.
        along = m_sections.back().end;
    }
    updateContentSize();
}

void CollectionView::updateContentSize()
{
    const double along = m_sections.empty() ? 0.0 : m_sections.back().end;
    // Across the scroll direction the content is as large as the view; along it, it ends with the
    // last section.
    setContentSize(vertical() ? QSizeF(width(), along) : QSizeF(along, height()));
}

// Works out one section from along onwards: header, leading inset, lines of items, trailing inset,
// footer. It returns the result without touching m_sections, so both a full rebuild and
// relayoutSections() can use it. Each measure comes from the delegate when it gives one, else from
// the layout object.
CollectionView::Section CollectionView::layoutSection(int s, double along)
{
    const bool v = vertical();
    const double crossTotal = v ? width() : height();
    // Null when there is no delegate or it has no flow layout side; the layout's own values then
    // apply throughout.
    auto* flow = dynamic_cast<CollectionViewDelegateFlowLayout*>(m_delegate);
    CollectionViewFlowLayout* layout = m_layout.get();
    Section section;
    section.start = along;
    const int count = m_dataSource ? std::max(0, m_dataSource->collectionViewNumberOfItemsInSection(this, s)) : 0;
    const QMarginsF inset = flow ? flow->collectionViewLayoutInsetForSectionAtIndex(this, layout, s).value_or(layout->sectionInset())
                                 : layout->sectionInset();
    const double lineSpacing = nonNegative(flow ? flow->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(this, layout, s)
                                                 .value_or(layout->minimumLineSpacing())
                                           : layout->minimumLineSpacing());
    const double itemSpacing = nonNegative(flow ? flow->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(this, layout, s)
                                                 .value_or(layout->minimumInteritemSpacing())
                                           : layout->minimumInteritemSpacing());
    const QSizeF headerSize = flow ? flow->collectionViewLayoutReferenceSizeForHeaderInSection(this, layout, s)
                                         .value_or(layout->headerReferenceSize())
                                   : layout->headerReferenceSize();
    const QSizeF footerSize = flow ? flow->collectionViewLayoutReferenceSizeForFooterInSection(this, layout, s)
                                         .value_or(layout->footerReferenceSize())
                                   : layout->footerReferenceSize();
    const double headerExtent = nonNegative(v ? headerSize.height() : headerSize.width());
    // With no extent the rectangle stays null, which later code reads as having no header. The
    // header spans the full width across, as the insets apply to the items alone.
    if (headerExtent > 0)
        section.header = oriented(v, 0, along, crossTotal, headerExtent);
    along += headerExtent;
    along += v ? inset.top() : inset.left();
    const double crossStart = v ? inset.left() : inset.top();
    // Insets wider than the view leave 0, not a negative width; each item then gets a line of its
    // own unless its size across is zero as well as the spacing.
    const double crossAvailable = std::max(0.0, crossTotal - (v ? inset.left() + inset.right() : inset.top() + inset.bottom()));

    // Asked once for each item up front, because breaking the lines, spreading the gaps and
    // placing the items all read the sizes.
    std::vector<QSizeF> sizes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        QSizeF size = flow ? flow->collectionViewLayoutSizeForItemAtIndexPath(this, layout, IndexPath{s, i})
                                 .value_or(layout->itemSize())
                           : layout->itemSize();
        sizes[size_t(i)] = QSizeF(nonNegative(size.width()), nonNegative(size.height()));
    }
    section.items.resize(size_t(count));
    // Below zero means no full line has been laid out yet.
    double previousGap = -1;
    int i = 0;
    bool firstLine = true;
    // With 300 points across, items of 90 and a spacing of 10, the used width grows 90, 190, 290;
    // a fourth item would need 390, so three go on the line. The 30 points left over are split
    // into two gaps of 15.
    while (i < count) {
        // As many items as fit across, at least one.
        int n = 0;
        double used = 0;
        double extent = 0;
        while (i + n < count) {
            const QSizeF sz = sizes[size_t(i + n)];
            const double cross = v ? sz.width() : sz.height();
            const double next = used + (n > 0 ? itemSpacing : 0) + cross;
            // The first item is taken whatever its size, since a line with no items would never
            // advance i and the loop would not end. The 0.001 keeps rounding from pushing out an
            // item that fits exactly.
            if (n > 0 && next > crossAvailable + 0.001)
                break;
            used = next;
            extent = std::max(extent, v ? sz.height() : sz.width());
            ++n;
        }
        // Spacing goes between lines only, not before the first or after the last.
        if (!firstLine)
            along += lineSpacing;
        firstLine = false;
        const bool last = i + n >= count;
        double sum = 0;
        for (int k = 0; k < n; ++k)
            sum += v ? sizes[size_t(i + k)].width() : sizes[size_t(i + k)].height();
        // The minimum spacing remains for a section of one line, which is first and last at once,
        // and for a full line that holds a single item.
        double gap = itemSpacing;
        if (!last && n > 1)
            gap = (crossAvailable - sum) / (n - 1);  // full lines reach both edges
        else if (last && previousGap >= 0)
            gap = previousGap;  // the last line keeps the columns of the lines above
        if (!last)
            previousGap = gap;
        double cross = crossStart;
        for (int k = 0; k < n; ++k) {
            // An item 50 long on a line with extent 80 is moved 15 along, half of the difference.
            const QSizeF sz = sizes[size_t(i + k)];
            const double itemCross = v ? sz.width() : sz.height();
            const double itemAlong = v ? sz.height() : sz.width();
            // Items of a line are centred on it.
            section.items[size_t(i + k)] = oriented(v, cross, along + (extent - itemAlong) / 2.0, itemCross, itemAlong);
            cross += itemCross + gap;
        }
        // Lines are stored in rising order with their place, so that indexPathsForItemsInRect()
        // can search them without looking at each item.
        section.lines.push_back({i, n, along, extent});
        along += extent;
        i += n;
    }
    along += v ? inset.bottom() : inset.right();
    const double footerExtent = nonNegative(v ? footerSize.height() : footerSize.width());
    if (footerExtent > 0)
        section.footer = oriented(v, 0, along, crossTotal, footerExtent);
    along += footerExtent;
    section.end = along;
    return section;
}

// Lays out the sections again and moves those after them along.
void CollectionView::relayoutSections(const std::vector<int>& sections)
{
    const bool v = vertical();
    double shift = 0;
    // Walks the list of sections once alongside the loop, so the list must be in rising order
    // without duplicates; keysOf() gives it that way.
    size_t next = 0;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        if (next < sections.size() && size_t(sections[next]) == s) {
            const double oldEnd = m_sections[s].end;
            // The new start already holds the earlier shift, so the difference of the ends is the
            // total so far. If one section grew by 40 and this one grows by 20, its end moves by
            // 60, and 60 is what the following sections move.
            m_sections[s] = layoutSection(int(s), m_sections[s].start + shift);
            shift = m_sections[s].end - oldEnd;
            ++next;
            continue;
        }
        if (shift == 0)
            continue;
        Section& section = m_sections[s];
        const QPointF by = v ? QPointF(0, shift) : QPointF(shift, 0);
        section.start += shift;
        section.end += shift;
        // A missing header or footer must stay the default rectangle rather than gain a position.
        if (!section.header.isNull())
            section.header.translate(by);
        if (!section.footer.isNull())
            section.footer.translate(by);
        for (QRectF& item : section.items)
            item.translate(by);
        for (Line& line : section.lines)
            line.start += shift;
    }
    updateContentSize();
}

QRectF CollectionView::frameForItemAtIndexPath(const IndexPath& p) const
{
    return isValid(p) ? m_sections[size_t(p.section)].items[size_t(p.row)] : QRectF();
}

QRectF CollectionView::frameForSupplementaryView(const QString& kind, int section) const
{
    // Gives the place in the layout; a header pinned by layoutItems() may stand elsewhere. A kind
    // other than the footer's is taken as the header.
    if (section < 0 || size_t(section) >= m_sections.size())
        return {};
    return kind == kElementKindSectionFooter ? m_sections[size_t(section)].footer : m_sections[size_t(section)].header;
}

QList<IndexPath> CollectionView::indexPathsForItemsInRect(const QRectF& rect) const
{
    // The paths come out in order of section and item, and scrollAnchor() relies on the first
    // being the foremost.
    QList<IndexPath> paths;
    const bool v = vertical();
    const double from = v ? rect.top() : rect.left();
    const double to = v ? rect.bottom() : rect.right();
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        if (section.end <= from || section.start >= to)
            continue;
        // Finds the first line that ends after the start of rect. With lines at 0 to 50, 60 to 110
        // and 120 to 170 and a range from 55 to 120, the first is skipped, the second taken, and
        // the third ends the loop because it starts at 120.
        auto it = std::lower_bound(section.lines.begin(), section.lines.end(), from,
                                   [](const Line& line, double value) { return line.start + line.extent <= value; });
        for (; it != section.lines.end() && it->start < to; ++it) {
            for (int k = 0; k < it->count; ++k) {
                const QRectF& frame = section.items[size_t(it->first + k)];
                // Items without an area are never reported, so they get no cell.
                if (frame.intersects(rect) && !frame.isEmpty())
                    paths << IndexPath{int(s), it->first + k};
            }
        }
    }
    return paths;
}

IndexPath CollectionView::indexPathForItemAtPoint(const QPointF& point) const
{
    // An empty rectangle intersects nothing, so a square of one point is used to find candidates,
    // and contains() then settles which of them holds the point.
    for (const IndexPath& p : indexPathsForItemsInRect(QRectF(point, QSizeF(1, 1))))
        if (frameForItemAtIndexPath(p).contains(point))
            return p;
    return {};
}

IndexPath CollectionView::indexPathForCell(const CollectionViewCell* cell) const
{
    return m_cells.pathOf(cell);
}

CollectionViewCell* CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) const
{
    return m_cells.cellAt(indexPath);
}

QList<CollectionViewCell*> CollectionView::visibleCells() const
{
    return m_cells.visibleCells();
}

QList<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    return m_cells.visiblePaths();
}

CollectionReusableView* CollectionView::supplementaryViewForElementKind(const QString& kind, int section) const
{
    // Keys are 0 for a header and 1 for a footer, with the section. Only views kept by the last
    // layout are found; for others the result is null.
    auto it = m_supplementary.find({kind == kElementKindSectionFooter ? 1 : 0, section});
    return it == m_supplementary.end() ? nullptr : it->second.data();
}

void CollectionView::reloadData()
{
    // Selected paths may name other items after the reload, so the selection is dropped.
    m_cells.selected().clear();
    m_needsReload = true;
    // Rebuilding now would pull the frames from under the running layout, so it is left to that
    // layout's next round.
    if (m_inLayout) {
        m_layoutAgain = true;
        return;
    }
    layoutItems();
}

void CollectionView::reloadSections(const QList<int>&)
{
    // The list is not used: the whole view is reloaded, and the selection is cleared with it.
    reloadData();
}

namespace {

std::vector<int> keysOf(const std::map<int, std::vector<int>>& bySection)
{
    // The map is sorted by section, which gives the rising order relayoutSections() needs.
    std::vector<int> keys;
    for (const auto& [section, rows] : bySection)
        keys.push_back(section);
    return keys;
}

}  // namespace

// Tells whether the data source already holds the announced change, so it must be updated before
// the view is told. The sign is 1 for inserted, -1 for deleted and 0 for reloaded items. Inserting
// 2 into 10 requires a count of 12 and indexes below 12; deleting 2 requires a count of 8 and
// indexes below 10. Each list must be sorted and not empty, because back() is read as the highest
// index.
bool CollectionView::itemsMatchDataSource(const std::map<int, std::vector<int>>& changed, int sign)
{
    if (!m_dataSource)
        return false;
    for (const auto& [section, items] : changed) {
        if (size_t(section) >= m_sections.size())
            return false;
        const int before = int(m_sections[size_t(section)].items.size());
        const int after = before + sign * int(items.size());
        if (items.back() >= std::max(before, after)
            || m_dataSource->collectionViewNumberOfItemsInSection(this, section) != after)
            return false;
    }
    return true;
}

double CollectionView::leading(const QRectF& frame) const
{
    return vertical() ? frame.top() : frame.left();
}

ScrollAnchor CollectionView::scrollAnchor() const
{
    const QMarginsF inset = adjustedContentInset();
    // The start is moved past the inset, so that an item wholly hidden behind a bar is not chosen
    // as the anchor.
    QRectF visible = visibleRect();
    if (vertical())
        visible.setTop(contentOffset().y() + inset.top());
    else
        visible.setLeft(contentOffset().x() + inset.left());
    const QList<IndexPath> items = indexPathsForItemsInRect(visible);
    if (items.isEmpty())
        return {};
    return {items.first(), leading(frameForItemAtIndexPath(items.first()))};
}

void CollectionView::keepAnchor(const ScrollAnchor& anchor, const IndexPath& movedTo)
{
    // Needs the new frames, so it must run after relayoutSections(). If the anchor item stood at
    // 400 and now stands at 520, the offset moves by 120 and the item keeps its place on screen.
    if (!anchor.isValid() || !isValid(movedTo))
        return;
    const double delta = leading(frameForItemAtIndexPath(movedTo)) - anchor.start;
    if (delta != 0)
        shiftContentOffset(vertical() ? QPointF(0, delta) : QPointF(delta, 0));
}

void CollectionView::reloadItemsAtIndexPaths(const QList<IndexPath>& indexPaths)
{
    std::map<int, std::vector<int>> reloaded;
    // Stale frames, a layout in progress, paths that cannot be grouped or a count that does not
    // match all lead to a full reload instead.
    if (m_needsReload || m_inLayout || !rowsBySection(indexPaths, &reloaded) || !itemsMatchDataSource(reloaded, 0)) {
        reloadData();
        return;
    }
    // With their cells gone, layoutItems() asks the data source for fresh ones where the items are
    // in view. The sections are laid out again because the sizes may have changed too.
    for (const auto& [section, items] : reloaded)
        for (int item : items)
            if (CollectionViewCell* cell = m_cells.take(IndexPath{section, item}))
                recycle(cell);
    relayoutSections(keysOf(reloaded));
    layoutItems();
}

// Items come and go without a reload: their sections are laid out again, the kept cells
// move to their new items, and what is on screen stays put when items change before it.
void CollectionView::insertItemsAtIndexPaths(const QList<IndexPath>& indexPaths)
{
    std::map<int, std::vector<int>> inserted;
    if (m_needsReload || m_inLayout || !rowsBySection(indexPaths, &inserted) || !itemsMatchDataSource(inserted, 1)) {
        reloadData();
        return;
    }
    // Read while the old frames are still in place; after relayoutSections() the old position
    // would be lost.
    const ScrollAnchor anchor = scrollAnchor();
    IndexPath anchorAfter = anchor.row;
    for (const auto& [section, items] : inserted) {
        // Inserted indexes are positions after the change and are applied in rising order. With
        // the anchor at item 5 and inserts at 2 and 6, the first moves it to 6 and the second, now
        // not above it, to 7.
        if (anchorAfter.section == section)
            for (int item : items)
                if (item <= anchorAfter.row)
                    ++anchorAfter.row;
        m_cells.rowsInserted(section, items, [this](CollectionViewCell* cell, const IndexPath& p) { placeCell(cell, p); });
    }
    relayoutSections(keysOf(inserted));
    keepAnchor(anchor, anchorAfter);
    layoutItems();
}

void CollectionView::deleteItemsAtIndexPaths(const QList<IndexPath>& indexPaths)
{
    std::map<int, std::vector<int>> deleted;
    if (m_needsReload || m_inLayout || !rowsBySection(indexPaths, &deleted) || !itemsMatchDataSource(deleted, -1)) {
        reloadData();
        return;
    }
    ScrollAnchor anchor = scrollAnchor();
    IndexPath anchorAfter = anchor.row;
    for (const auto& [section, items] : deleted) {
        // Removed before the others are renumbered, so that the delegate hears of these cells
        // under their old paths.
        for (int item : items)
            if (CollectionViewCell* cell = m_cells.take(IndexPath{section, item}))
                recycle(cell);
        if (anchorAfter.section == section) {
            // A deleted anchor cannot be followed, so the offset is then not adjusted.
            if (std::binary_search(items.begin(), items.end(), anchorAfter.row))
                anchor = {};
            // Deleted indexes are positions before the change. With the anchor at item 7 and items
            // 2, 5 and 9 deleted, two lie before it and it becomes item 5.
            anchorAfter.row -= int(std::lower_bound(items.begin(), items.end(), anchorAfter.row) - items.begin());
        }
        m_cells.rowsDeleted(section, items, [this](CollectionViewCell* cell, const IndexPath& p) { placeCell(cell, p); });
    }
    relayoutSections(keysOf(deleted));
    keepAnchor(anchor, anchorAfter);
    layoutItems();
}

void CollectionView::insertSections(const QList<int>&)
{
    reloadData();
}

void CollectionView::deleteSections(const QList<int>&)
{
    reloadData();
}

void CollectionView::recycle(CollectionViewCell* cell)
{
    // The path is read from the cell itself, where placeCell() stored it, because callers have
    // already taken the cell out of m_cells.
    const IndexPath p = cell->property("tavrendo.indexPath").value<IndexPath>();
    cell->setHighlighted(false);
    cell->m_pressed = false;
    cell->hide();
    // A pooled cell must not be found under the name of the item it used to show.
    cell->setObjectName(QString());
    if (m_delegate && p.isValid())
        m_delegate->collectionViewDidEndDisplayingCellForItemAtIndexPath(this, cell, p);
    // Pooled only after the delegate was told, so that during the call the cell is not yet there
    // to be handed out again.
    m_cells.pool(cell, cell->reuseIdentifier());
}

void CollectionView::recycleAll()
{
    // The cells leave the table before any delegate call is made, so a lookup during recycling
    // does not walk a table that is changing.
    for (const auto& [p, cell] : m_cells.takeAll())
        recycle(cell);
    for (auto& [key, view] : m_supplementary)
        discardSupplementary(view);
    m_supplementary.clear();
}

void CollectionView::discardSupplementary(CollectionReusableView* view)
{
    // The slots hold weak pointers, so a view deleted elsewhere arrives here as null.
    if (!view)
        return;
    view->hide();
    m_supplementaryPool[view->reuseIdentifier()].push_back(view);
}

void CollectionView::layoutIfNeeded()
{
    layoutItems();
}

void CollectionView::layoutItems()
{
    // A call from inside a layout, such as a delegate that scrolls, only asks the running layout
    // for another round.
    if (m_inLayout) {
        m_layoutAgain = true;
        return;
    }
    m_inLayout = true;
    // Data source and delegate calls may delete this view; after each such call below self is
    // checked before a member is used.
    QPointer<CollectionView> self(this);
    int rounds = 0;
    do {
        m_layoutAgain = false;
        // Recycling comes first, while the cells still match the old items, and then the frames
        // are replaced.
        if (m_needsReload) {
            recycleAll();
            rebuildModel();
        }
        const QRectF visible = visibleRect();
        const QList<IndexPath> wanted = indexPathsForItemsInRect(visible);
        // Given the wanted paths and three callbacks: one puts a cell away, one fetches and places
        // a missing cell, one sets the frame of a cell.
        m_cells.sync(
            wanted, [this](CollectionViewCell* cell) { recycle(cell); },
            [this, &self](const IndexPath& p) {
                CollectionViewCell* cell = m_dataSource ? m_dataSource->collectionViewCellForItemAtIndexPath(this, p) : nullptr;
                // The data source may have asked for a reload during the call. The path could then
                // be out of date, so this round stops and the next starts over.
                if (!self || m_layoutAgain)
                    return false;
                // With no cell from the data source a plain one stands in, so the item still has a
                // cell.
                if (!cell)
                    cell = dequeueReusableCell(QString(), p);
                // The data source may return a cell it made itself, without dequeueReusableCell().
                adopt(cell);
                placeCell(cell, p);
                // Cells are reused, so the state left by an earlier item has to be overwritten.
                cell->setSelected(m_cells.selected().contains(p));
                m_cells.show(p, cell);
                if (m_delegate)
                    m_delegate->collectionViewWillDisplayCellForItemAtIndexPath(this, cell, p);
                if (!self)
                    return false;
                cell->show();
                return true;
            },
            [this](const IndexPath& p, CollectionViewCell* cell) { Geometry::setFrame(cell, frameForItemAtIndexPath(p)); });
        // Returns without resetting m_inLayout, because the object that held it no longer exists.
        if (!self)
            return;
        // Jumps to the loop condition, so an abandoned round counts towards the limit as well.
        if (m_layoutAgain)
            continue;
        // Section headers and footers.
        const bool v = vertical();
        const double from = v ? visible.top() : visible.left();
        const double to = v ? visible.bottom() : visible.right();
        std::set<std::pair<int, int>> wantedViews;
        for (size_t s = 0; s < m_sections.size(); ++s) {
            const Section& section = m_sections[s];
            if (section.end <= from || section.start >= to)
                continue;
            // A header is wanted as long as any part of its section is in view, since it may be
            // pinned there; a footer only when it is in view itself.
            if (!section.header.isEmpty())
                wantedViews.insert({0, int(s)});
            if (!section.footer.isEmpty() && section.footer.intersects(visible))
                wantedViews.insert({1, int(s)});
        }
        for (auto it = m_supplementary.begin(); it != m_supplementary.end();) {
            // Also drops entries whose view is null, so that the data source is asked for them
            // again below.
            if (!wantedViews.count(it->first) || !it->second) {
                discardSupplementary(it->second);
                it = m_supplementary.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& key : wantedViews) {
            auto& slot = m_supplementary[key];
            const QString kind = key.first == 0 ? kElementKindSectionHeader : kElementKindSectionFooter;
            if (!slot && m_dataSource) {
                slot = m_dataSource->collectionViewViewForSupplementaryElementOfKindAtIndexPath(this, kind, IndexPath{key.second, 0});
                if (!self)
                    return;
                if (slot) {
                    slot->setParent(contentView());
                    slot->show();
                }
            }
            if (!slot)
                continue;
            QRectF frame = frameForSupplementaryView(kind, key.second);
            if (key.first == 0 && m_layout->sectionHeadersPinToVisibleBounds()) {
                const Section& section = m_sections[size_t(key.second)];
                const double extent = v ? frame.height() : frame.width();
                // Holds the header at the visible edge but within its section. For a section from
                // 1000 to 1400 with a header of 40 and no inset, a view starting at 1200 puts it
                // at 1200; one starting at 1380 leaves it at 1360, pushed out by the section's
                // end. The inner max keeps the upper limit from falling below the lower one, which
                // std::clamp requires.
                const double pinned = std::clamp(from + (v ? adjustedContentInset().top() : adjustedContentInset().left()),
                                                 section.start, std::max(section.start, section.end - extent));
                frame = v ? QRectF(frame.x(), pinned, frame.width(), frame.height())
                          : QRectF(pinned, frame.y(), frame.width(), frame.height());
            }
            Geometry::setFrame(slot, frame);
            // Above the cells, which scroll beneath a pinned header.
            slot->raise();
        }
    } while (m_layoutAgain && ++rounds < 8);
    m_inLayout = false;
}

void CollectionView::placeCell(CollectionViewCell* cell, const IndexPath& p)
{
    cell->m_collection = this;
    // recycle() reads this path back to tell the delegate which item went away.
    cell->setProperty("tavrendo.indexPath", QVariant::fromValue(p));
    cell->setObjectName(QStringLiteral("item-%1-%2").arg(p.section).arg(p.row));
    Geometry::setFrame(cell, frameForItemAtIndexPath(p));
}

void CollectionView::contentOffsetChanged(const QPointF&)
{
    layoutItems();
}

void CollectionView::boundsSizeChanged()
{
    // Line breaks and content size depend on the view's size, so a new size makes the frames
    // stale. The same size again needs only a pass over the visible items.
    if (size() != m_laidOutSize.toSize())
        m_needsReload = true;
    layoutItems();
}

void CollectionView::paintEvent(QPaintEvent*)
{
    const QColor background = Decoration::backgroundColor(this);
    if (background.isValid() && background.alpha() > 0) {
        QPainter p(this);
        p.fillRect(rect(), background);
    }
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position,
                                             bool animated)
{
    // The path is meant for the current data, so stale frames are rebuilt before it is checked and
    // used.
    if (m_needsReload)
        layoutItems();
    if (!isValid(indexPath))
        return;
    const QRectF frame = frameForItemAtIndexPath(indexPath);
    if (position == CollectionViewScrollPosition::None) {
        scrollRectToVisible(frame, animated);
        return;
    }
    const QMarginsF inset = adjustedContentInset();
    QPointF offset = contentOffset();
    // One viewport for each direction, each with its own insets, so that the target lies between
    // the bars and not behind them.
    const ListViewport down{offset.y(), double(height()), inset.top(), inset.bottom()};
    const ListViewport across{offset.x(), double(width()), inset.left(), inset.right()};
    using P = CollectionViewScrollPosition;
    const bool vertically = position == P::Top || position == P::CenteredVertically || position == P::Bottom;
    const ListScrollPlace place = position == P::Top || position == P::Left                       ? ListScrollPlace::Start
                                  : position == P::CenteredVertically || position == P::CenteredHorizontally ? ListScrollPlace::Center
                                                                                                              : ListScrollPlace::End;
    // Only the direction named by the position changes; the other keeps its offset.
    if (vertically)
        offset.setY(listScrollTarget(frame.top(), frame.bottom(), place, down, false));
    else
        offset.setX(listScrollTarget(frame.left(), frame.right(), place, across, false));
    const QPointF min = minimumContentOffset();
    const QPointF max = maximumContentOffset();
    // Near the ends an item cannot reach the wanted place: the last item scrolled to the top stops
    // at the greatest offset.
    offset = QPointF(std::clamp(offset.x(), min.x(), max.x()), std::clamp(offset.y(), min.y(), max.y()));
    setContentOffset(offset, animated);
}

void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath, bool animated, CollectionViewScrollPosition position)
{
    // Done before the path is checked, so with single selection an invalid path simply clears the
    // selection. Unlike selectByUser(), this method makes no selection calls to the delegate.
    if (!m_allowsMultipleSelection) {
        for (const IndexPath& p : std::as_const(m_cells.selected()))
            if (auto* cell = cellForItemAtIndexPath(p))
                cell->setSelected(false);
        m_cells.selected().clear();
    }
    if (!isValid(indexPath))
        return;
    m_cells.selected().insert(indexPath);
    // Without a cell on screen the path alone is kept, and layoutItems() marks the cell when it
    // appears.
    if (auto* cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(true);
    if (position != CollectionViewScrollPosition::None)
        scrollToItemAtIndexPath(indexPath, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool)
{
    m_cells.selected().remove(indexPath);
    if (auto* cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(false);
}

QList<IndexPath> CollectionView::indexPathsForSelectedItems() const
{
    return m_cells.selectedSorted();
}

void CollectionView::cellPressed(CollectionViewCell* cell)
{
    const IndexPath p = indexPathForCell(cell);
    if (!p.isValid() || !m_allowsSelection)
        return;
    // A refusal here prevents the highlight only; selection is decided separately when the touch
    // ends.
    if (m_delegate && !m_delegate->collectionViewShouldHighlightItemAtIndexPath(this, p))
        return;
    cell->setHighlighted(true);
}

void CollectionView::cellReleased(CollectionViewCell* cell, bool inside)
{
    // Taken off wherever the touch ends, and before the delegate hears of a selection.
    cell->setHighlighted(false);
    const IndexPath p = indexPathForCell(cell);
    if (inside && p.isValid())
        selectByUser(p);
}

void CollectionView::selectByUser(const IndexPath& p)
{
    if (!isValid(p) || !m_allowsSelection)
        return;
    QPointer<CollectionView> self(this);
    if (m_delegate && !m_delegate->collectionViewShouldSelectItemAtIndexPath(this, p))
        return;
    if (!self)
        return;
    // Called for an item that loses its selection. It returns false once the delegate has deleted
    // the view, so that the caller can stop.
    const auto deselect = [this, &self](const IndexPath& old) {
        deselectItemAtIndexPath(old, false);
        if (m_delegate)
            m_delegate->collectionViewDidDeselectItemAtIndexPath(this, old);
        return !self.isNull();
    };
    if (!m_cells.selectByUser(p, m_allowsMultipleSelection, deselect))
        return;
    if (auto* cell = cellForItemAtIndexPath(p))
        cell->setSelected(true);
    // Kept as the last step, because the delegate may delete the view in this call and nothing
    // afterwards touches a member.
    if (m_delegate)
        m_delegate->collectionViewDidSelectItemAtIndexPath(this, p);
}

void CollectionView::tapItem(const IndexPath& indexPath)
{
    if (!isValid(indexPath))
        return;
    // Brought into view at once, without animation, so that the item is on screen before it is
    // selected. The tap then takes the user's path with its delegate calls, but sets no highlight.
    scrollToItemAtIndexPath(indexPath, CollectionViewScrollPosition::None, false);
    selectByUser(indexPath);
}
