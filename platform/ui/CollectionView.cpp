#include "platform/ui/CollectionView.h"

#include "platform/ui/Decoration.h"
#include "platform/ui/Geometry.h"

#include <QPainter>

#include <cmath>
#include <set>

namespace {

QRectF oriented(bool vertical, double cross, double along, double crossSize, double alongSize)
{
    return vertical ? QRectF(cross, along, crossSize, alongSize) : QRectF(along, cross, alongSize, crossSize);
}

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
    for (CollectionViewCell* cell : std::as_const(m_liveCells))
        disconnect(cell, &QObject::destroyed, this, nullptr);
    m_liveCells.clear();
    m_dataSource = nullptr;
    m_delegate = nullptr;
    setScrollDelegate(nullptr);
}

void CollectionView::setCollectionViewLayout(CollectionViewFlowLayout* layout)
{
    if (!layout || layout == m_layout.get())
        return;
    m_layout.reset(layout);
    m_needsReload = true;
    layoutItems();
}

void CollectionView::setDataSource(CollectionViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    m_needsReload = true;
}

void CollectionView::setDelegate(CollectionViewDelegate* delegate)
{
    m_delegate = delegate;
    setScrollDelegate(delegate);
    m_needsReload = true;
}

void CollectionView::registerCellFactory(const QString& identifier, std::function<CollectionViewCell*()> factory)
{
    m_cellFactories.insert(identifier, std::move(factory));
}

void CollectionView::registerSupplementaryFactory(const QString& kind, const QString& identifier,
                                                  std::function<CollectionReusableView*()> factory)
{
    m_supplementaryFactories.insert(kind + QLatin1Char('/') + identifier, std::move(factory));
}

CollectionViewCell* CollectionView::adopt(CollectionViewCell* cell)
{
    if (cell->parentWidget() != contentView()) {
        cell->setParent(contentView());
        cell->hide();
    }
    if (!m_liveCells.contains(cell)) {
        m_liveCells.insert(cell);
        connect(cell, &QObject::destroyed, this, [this, cell] {
            m_liveCells.remove(cell);
            for (auto it = m_pool.begin(); it != m_pool.end(); ++it)
                std::erase(*it, cell);
            for (auto it = m_visible.begin(); it != m_visible.end();) {
                if (it->second == cell)
                    it = m_visible.erase(it);
                else
                    ++it;
            }
        });
    }
    return cell;
}

CollectionViewCell* CollectionView::dequeueReusableCell(const QString& identifier, const IndexPath&)
{
    auto it = m_pool.find(identifier);
    if (it != m_pool.end() && !it->empty()) {
        CollectionViewCell* cell = it->back();
        it->pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = m_cellFactories.value(identifier);
    CollectionViewCell* cell = factory ? factory() : nullptr;
    if (!cell)
        cell = new CollectionViewCell();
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
    view->m_reuseIdentifier = key;
    view->setParent(contentView());
    view->hide();
    return view;
}

bool CollectionView::vertical() const
{
    return m_layout->scrollDirection() == CollectionViewFlowLayout::ScrollDirection::Vertical;
}

int CollectionView::numberOfItemsInSection(int section) const
{
    if (section < 0 || size_t(section) >= m_sections.size())
        return 0;
    return int(m_sections[size_t(section)].items.size());
}

bool CollectionView::isValid(const IndexPath& p) const
{
    return p.section >= 0 && size_t(p.section) < m_sections.size() && p.row >= 0
           && size_t(p.row) < m_sections[size_t(p.section)].items.size();
}

void CollectionView::rebuildModel()
{
    m_needsReload = false;
    m_sections.clear();
    const bool v = vertical();
    const double crossTotal = v ? width() : height();
    m_laidOutSize = size();
    auto* flow = dynamic_cast<CollectionViewDelegateFlowLayout*>(m_delegate);
    CollectionViewFlowLayout* layout = m_layout.get();
    const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInCollectionView(this)) : 0;
    double along = 0;
    for (int s = 0; s < sections; ++s) {
        Section section;
        section.start = along;
        const int count = std::max(0, m_dataSource->collectionViewNumberOfItemsInSection(this, s));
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
        if (headerExtent > 0)
            section.header = oriented(v, 0, along, crossTotal, headerExtent);
        along += headerExtent;
        along += v ? inset.top() : inset.left();
        const double crossStart = v ? inset.left() : inset.top();
        const double crossAvailable = std::max(0.0, crossTotal - (v ? inset.left() + inset.right() : inset.top() + inset.bottom()));

        std::vector<QSizeF> sizes(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            QSizeF size = flow ? flow->collectionViewLayoutSizeForItemAtIndexPath(this, layout, IndexPath{s, i})
                                     .value_or(layout->itemSize())
                               : layout->itemSize();
            sizes[size_t(i)] = QSizeF(nonNegative(size.width()), nonNegative(size.height()));
        }
        section.items.resize(size_t(count));
        double previousGap = -1;
        int i = 0;
        bool firstLine = true;
        while (i < count) {
            // As many items as fit across, at least one.
            int n = 0;
            double used = 0;
            double extent = 0;
            while (i + n < count) {
                const QSizeF sz = sizes[size_t(i + n)];
                const double cross = v ? sz.width() : sz.height();
                const double next = used + (n > 0 ? itemSpacing : 0) + cross;
                if (n > 0 && next > crossAvailable + 0.001)
                    break;
                used = next;
                extent = std::max(extent, v ? sz.height() : sz.width());
                ++n;
            }
            if (!firstLine)
                along += lineSpacing;
            firstLine = false;
            const bool last = i + n >= count;
            double sum = 0;
            for (int k = 0; k < n; ++k)
                sum += v ? sizes[size_t(i + k)].width() : sizes[size_t(i + k)].height();
            double gap = itemSpacing;
            if (!last && n > 1)
                gap = (crossAvailable - sum) / (n - 1);  // full lines reach both edges
            else if (last && previousGap >= 0)
                gap = previousGap;  // the last line keeps the columns of the lines above
            if (!last)
                previousGap = gap;
            double cross = crossStart;
            for (int k = 0; k < n; ++k) {
                const QSizeF sz = sizes[size_t(i + k)];
                const double itemCross = v ? sz.width() : sz.height();
                const double itemAlong = v ? sz.height() : sz.width();
                // Items of a line are centred on it.
                section.items[size_t(i + k)] = oriented(v, cross, along + (extent - itemAlong) / 2.0, itemCross, itemAlong);
                cross += itemCross + gap;
            }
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
        m_sections.push_back(std::move(section));
    }
    setContentSize(v ? QSizeF(width(), along) : QSizeF(along, height()));
}

QRectF CollectionView::frameForItemAtIndexPath(const IndexPath& p) const
{
    return isValid(p) ? m_sections[size_t(p.section)].items[size_t(p.row)] : QRectF();
}

QRectF CollectionView::frameForSupplementaryView(const QString& kind, int section) const
{
    if (section < 0 || size_t(section) >= m_sections.size())
        return {};
    return kind == kElementKindSectionFooter ? m_sections[size_t(section)].footer : m_sections[size_t(section)].header;
}

QList<IndexPath> CollectionView::indexPathsForItemsInRect(const QRectF& rect) const
{
    QList<IndexPath> paths;
    const bool v = vertical();
    const double from = v ? rect.top() : rect.left();
    const double to = v ? rect.bottom() : rect.right();
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        if (section.end <= from || section.start >= to)
            continue;
        auto it = std::lower_bound(section.lines.begin(), section.lines.end(), from,
                                   [](const Line& line, double value) { return line.start + line.extent <= value; });
        for (; it != section.lines.end() && it->start < to; ++it) {
            for (int k = 0; k < it->count; ++k) {
                const QRectF& frame = section.items[size_t(it->first + k)];
                if (frame.intersects(rect) && !frame.isEmpty())
                    paths << IndexPath{int(s), it->first + k};
            }
        }
    }
    return paths;
}

IndexPath CollectionView::indexPathForItemAtPoint(const QPointF& point) const
{
    for (const IndexPath& p : indexPathsForItemsInRect(QRectF(point, QSizeF(1, 1))))
        if (frameForItemAtIndexPath(p).contains(point))
            return p;
    return {};
}

IndexPath CollectionView::indexPathForCell(const CollectionViewCell* cell) const
{
    for (const auto& [path, c] : m_visible)
        if (c == cell)
            return path;
    return {};
}

CollectionViewCell* CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) const
{
    auto it = m_visible.find(indexPath);
    return it == m_visible.end() ? nullptr : it->second;
}

QList<CollectionViewCell*> CollectionView::visibleCells() const
{
    QList<CollectionViewCell*> cells;
    for (const auto& [path, cell] : m_visible)
        cells << cell;
    return cells;
}

QList<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    QList<IndexPath> paths;
    for (const auto& [path, cell] : m_visible)
        paths << path;
    return paths;
}

CollectionReusableView* CollectionView::supplementaryViewForElementKind(const QString& kind, int section) const
{
    auto it = m_supplementary.find({kind == kElementKindSectionFooter ? 1 : 0, section});
    return it == m_supplementary.end() ? nullptr : it->second.data();
}

void CollectionView::reloadData()
{
    m_selected.clear();
    m_needsReload = true;
    if (m_inLayout) {
        m_layoutAgain = true;
        return;
    }
    layoutItems();
}

void CollectionView::reloadSections(const QList<int>&)
{
    reloadData();
}

void CollectionView::reloadItemsAtIndexPaths(const QList<IndexPath>& indexPaths)
{
    for (const IndexPath& p : indexPaths) {
        if (auto it = m_visible.find(p); it != m_visible.end()) {
            CollectionViewCell* cell = it->second;
            m_visible.erase(it);
            recycle(cell);
        }
    }
    m_needsReload = true;
    layoutItems();
}

void CollectionView::insertItemsAtIndexPaths(const QList<IndexPath>&)
{
    reloadData();
}

void CollectionView::deleteItemsAtIndexPaths(const QList<IndexPath>&)
{
    reloadData();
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
    const IndexPath p = cell->property("tavrendo.indexPath").value<IndexPath>();
    cell->setHighlighted(false);
    cell->m_pressed = false;
    cell->hide();
    cell->setObjectName(QString());
    if (m_delegate && p.isValid())
        m_delegate->collectionViewDidEndDisplayingCellForItemAtIndexPath(this, cell, p);
    m_pool[cell->reuseIdentifier()].push_back(cell);
}

void CollectionView::recycleAll()
{
    auto visible = std::move(m_visible);
    m_visible.clear();
    for (const auto& [p, cell] : visible)
        recycle(cell);
    for (auto& [key, view] : m_supplementary)
        discardSupplementary(view);
    m_supplementary.clear();
}

void CollectionView::discardSupplementary(CollectionReusableView* view)
{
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
    if (m_inLayout) {
        m_layoutAgain = true;
        return;
    }
    m_inLayout = true;
    QPointer<CollectionView> self(this);
    int rounds = 0;
    do {
        m_layoutAgain = false;
        if (m_needsReload) {
            recycleAll();
            rebuildModel();
        }
        const QRectF visible = visibleRect();
        const QList<IndexPath> wanted = indexPathsForItemsInRect(visible);
        const QSet<IndexPath> wantedSet(wanted.begin(), wanted.end());
        for (auto it = m_visible.begin(); it != m_visible.end();) {
            if (!wantedSet.contains(it->first)) {
                CollectionViewCell* cell = it->second;
                it = m_visible.erase(it);
                recycle(cell);
            } else {
                ++it;
            }
        }
        for (const IndexPath& p : wanted) {
            if (cellForItemAtIndexPath(p))
                continue;
            CollectionViewCell* cell = m_dataSource ? m_dataSource->collectionViewCellForItemAtIndexPath(this, p) : nullptr;
            if (!self)
                return;
            if (m_layoutAgain)
                break;
            if (!cell)
                cell = dequeueReusableCell(QString(), p);
            for (auto it = m_visible.begin(); it != m_visible.end(); ++it) {
                if (it->second == cell) {
                    m_visible.erase(it);
                    break;
                }
            }
            adopt(cell);
            cell->m_collection = this;
            cell->setProperty("tavrendo.indexPath", QVariant::fromValue(p));
            cell->setObjectName(QStringLiteral("item-%1-%2").arg(p.section).arg(p.row));
            cell->setSelected(m_selected.contains(p));
            Geometry::setFrame(cell, frameForItemAtIndexPath(p));
            m_visible[p] = cell;
            if (m_delegate)
                m_delegate->collectionViewWillDisplayCellForItemAtIndexPath(this, cell, p);
            if (!self)
                return;
            cell->show();
        }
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
            if (!section.header.isEmpty())
                wantedViews.insert({0, int(s)});
            if (!section.footer.isEmpty() && section.footer.intersects(visible))
                wantedViews.insert({1, int(s)});
        }
        for (auto it = m_supplementary.begin(); it != m_supplementary.end();) {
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
                const double pinned = std::clamp(from + (v ? adjustedContentInset().top() : adjustedContentInset().left()),
                                                 section.start, std::max(section.start, section.end - extent));
                frame = v ? QRectF(frame.x(), pinned, frame.width(), frame.height())
                          : QRectF(pinned, frame.y(), frame.width(), frame.height());
            }
            Geometry::setFrame(slot, frame);
            slot->raise();
        }
    } while (m_layoutAgain && ++rounds < 8);
    m_inLayout = false;
}

void CollectionView::contentOffsetChanged(const QPointF&)
{
    layoutItems();
}

void CollectionView::boundsSizeChanged()
{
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
    if (m_needsReload)
        layoutItems();
    if (!isValid(indexPath))
        return;
    const QRectF frame = frameForItemAtIndexPath(indexPath);
    const QMarginsF inset = adjustedContentInset();
    QPointF offset = contentOffset();
    switch (position) {
    case CollectionViewScrollPosition::Top:
        offset.setY(frame.top() - inset.top());
        break;
    case CollectionViewScrollPosition::CenteredVertically:
        offset.setY(frame.center().y() - height() / 2.0);
        break;
    case CollectionViewScrollPosition::Bottom:
        offset.setY(frame.bottom() - height() + inset.bottom());
        break;
    case CollectionViewScrollPosition::Left:
        offset.setX(frame.left() - inset.left());
        break;
    case CollectionViewScrollPosition::CenteredHorizontally:
        offset.setX(frame.center().x() - width() / 2.0);
        break;
    case CollectionViewScrollPosition::Right:
        offset.setX(frame.right() - width() + inset.right());
        break;
    case CollectionViewScrollPosition::None:
        scrollRectToVisible(frame, animated);
        return;
    }
    const QPointF min = minimumContentOffset();
    const QPointF max = maximumContentOffset();
    offset = QPointF(std::clamp(offset.x(), min.x(), max.x()), std::clamp(offset.y(), min.y(), max.y()));
    setContentOffset(offset, animated);
}

void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath, bool animated, CollectionViewScrollPosition position)
{
    if (!m_allowsMultipleSelection) {
        for (const IndexPath& p : m_selected)
            if (auto* cell = cellForItemAtIndexPath(p))
                cell->setSelected(false);
        m_selected.clear();
    }
    if (!isValid(indexPath))
        return;
    m_selected.insert(indexPath);
    if (auto* cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(true);
    if (position != CollectionViewScrollPosition::None)
        scrollToItemAtIndexPath(indexPath, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool)
{
    m_selected.remove(indexPath);
    if (auto* cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(false);
}

QList<IndexPath> CollectionView::indexPathsForSelectedItems() const
{
    QList<IndexPath> paths(m_selected.begin(), m_selected.end());
    std::sort(paths.begin(), paths.end());
    return paths;
}

void CollectionView::cellPressed(CollectionViewCell* cell)
{
    const IndexPath p = indexPathForCell(cell);
    if (!p.isValid() || !m_allowsSelection)
        return;
    if (m_delegate && !m_delegate->collectionViewShouldHighlightItemAtIndexPath(this, p))
        return;
    cell->setHighlighted(true);
}

void CollectionView::cellReleased(CollectionViewCell* cell, bool inside)
{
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
    if (m_allowsMultipleSelection && m_selected.contains(p)) {
        deselectItemAtIndexPath(p, false);
        if (m_delegate)
            m_delegate->collectionViewDidDeselectItemAtIndexPath(this, p);
        return;
    }
    if (!m_allowsMultipleSelection) {
        const QSet<IndexPath> previous = m_selected;
        for (const IndexPath& old : previous) {
            if (old == p)
                continue;
            deselectItemAtIndexPath(old, false);
            if (m_delegate)
                m_delegate->collectionViewDidDeselectItemAtIndexPath(this, old);
            if (!self)
                return;
        }
    }
    m_selected.insert(p);
    if (auto* cell = cellForItemAtIndexPath(p))
        cell->setSelected(true);
    if (m_delegate)
        m_delegate->collectionViewDidSelectItemAtIndexPath(this, p);
}

void CollectionView::tapItem(const IndexPath& indexPath)
{
    if (!isValid(indexPath))
        return;
    scrollToItemAtIndexPath(indexPath, CollectionViewScrollPosition::None, false);
    selectByUser(indexPath);
}
