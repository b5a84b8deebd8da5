#pragma once

#include "platform/ui/lists/IndexPath.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

// What a virtualised list (TableView, CollectionView) keeps of its cells: factories and
// reuse pools by identifier, the cells showing rows, every cell alive, and the selected
// rows. The owner decides what is visible from its own layout and hands the wanted rows
// to sync(); the core recycles the cells no longer wanted and asks for the missing ones.
// Row insertions and deletions move the kept cells and the selection to their new rows.
//
// Cells are QWidgets; the core watches their destruction (a screen may delete one) and
// forgets them. The owner calls forgetAll() in its destructor, before its children go.
template <class Cell>
class ListViewCore {
public:
    using Factory = std::function<Cell*()>;

    explicit ListViewCore(QObject* context) : m_context(context) {}
    ListViewCore(const ListViewCore&) = delete;
    ListViewCore& operator=(const ListViewCore&) = delete;

    void forgetAll()
    {
        for (Cell* cell : std::as_const(m_live))
            QObject::disconnect(cell, &QObject::destroyed, m_context, nullptr);
        m_live.clear();
    }

    // ---- factories and pools ----

    void registerFactory(const QString& identifier, Factory factory) { m_factories.insert(identifier, std::move(factory)); }
    [[nodiscard]] Factory factory(const QString& identifier) const { return m_factories.value(identifier); }

    // A pooled cell of the identifier, prepared for reuse, or nullptr.
    [[nodiscard]] Cell* takePooled(const QString& identifier)
    {
        auto it = m_pool.find(identifier);
        if (it == m_pool.end() || it->empty())
            return nullptr;
        Cell* cell = it->back();
        it->pop_back();
        cell->prepareForReuse();
        return cell;
    }
    void pool(Cell* cell, const QString& identifier) { m_pool[identifier].push_back(cell); }

    // Makes the cell a child of parent (hidden until shown) and watches it.
    Cell* adopt(Cell* cell, QWidget* parent)
    {
        if (cell->parentWidget() != parent) {
            cell->setParent(parent);
            cell->hide();
        }
        if (!m_live.contains(cell)) {
            m_live.insert(cell);
            QObject::connect(cell, &QObject::destroyed, m_context, [this, cell] { forget(cell); });
        }
        return cell;
    }

    // ---- cells showing rows ----

    [[nodiscard]] Cell* cellAt(const IndexPath& path) const
    {
        auto it = m_visible.find(path);
        return it == m_visible.end() ? nullptr : it->second;
    }
    [[nodiscard]] IndexPath pathOf(const Cell* cell) const
    {
        for (const auto& [path, c] : m_visible)
            if (c == cell)
                return path;
        return {};
    }
    [[nodiscard]] QList<Cell*> visibleCells() const
    {
        QList<Cell*> cells;
        for (const auto& [path, cell] : m_visible)
            cells << cell;
        return cells;
    }
    [[nodiscard]] QList<IndexPath> visiblePaths() const
    {
        QList<IndexPath> paths;
        for (const auto& [path, cell] : m_visible)
            paths << path;
        return paths;
    }
    [[nodiscard]] const std::map<IndexPath, Cell*>& visible() const { return m_visible; }
    [[nodiscard]] int visibleCount() const { return int(m_visible.size()); }
    [[nodiscard]] int liveCount() const { return int(m_live.size()); }

    void show(const IndexPath& path, Cell* cell)
    {
        release(cell);  // a cell still showing another row (a data source's mistake) leaves it
        m_visible[path] = cell;
    }
    // The cell showing path leaves it (nullptr when none showed it).
    Cell* take(const IndexPath& path)
    {
        auto it = m_visible.find(path);
        if (it == m_visible.end())
            return nullptr;
        Cell* cell = it->second;
        m_visible.erase(it);
        return cell;
    }
    // Every cell leaves its row; the caller recycles them.
    [[nodiscard]] std::map<IndexPath, Cell*> takeAll()
    {
        auto visible = std::move(m_visible);
        m_visible.clear();
        return visible;
    }
    // Cells of rows for which keep() is false leave them and go to recycle().
    template <class Keep, class Recycle>
    void dropWhere(Keep keep, Recycle recycle)
    {
        for (auto it = m_visible.begin(); it != m_visible.end();) {
            if (!keep(it->first)) {
                Cell* cell = it->second;
                it = m_visible.erase(it);
                recycle(cell);
            } else {
                ++it;
            }
        }
    }

    // Brings the shown cells to the wanted rows: the unwanted are recycled, the missing
    // made by make(path) (which may return nullptr when the layout must start again or the
    // owner died; then sync returns false), existing ones placed by place(path, cell).
    template <class Recycle, class Make, class Place>
    bool sync(const QList<IndexPath>& wanted, Recycle recycle, Make make, Place place)
    {
        const QSet<IndexPath> wantedSet(wanted.begin(), wanted.end());
        dropWhere([&wantedSet](const IndexPath& p) { return wantedSet.contains(p); }, recycle);
        for (const IndexPath& p : wanted) {
            if (Cell* cell = cellAt(p)) {
                place(p, cell);
                continue;
            }
            if (!make(p))
                return false;
        }
        return true;
    }

    // ---- rows coming and going ----

    // Rows were inserted into section at the (new, ascending) rows: the kept cells and the
    // selection move down; moved(cell, path) tells each moved cell its new row.
    template <class Moved>
    void rowsInserted(int section, const std::vector<int>& rows, Moved moved)
    {
        remap(section, [&rows](int row) {
            for (int inserted : rows)
                if (inserted <= row)
                    ++row;
            return row;
        }, moved);
    }
    // Rows of section were deleted at the (old, ascending) rows: their cells must be taken
    // already; the others and the selection move up.
    template <class Moved>
    void rowsDeleted(int section, const std::vector<int>& rows, Moved moved)
    {
        for (int row : rows)
            m_selected.remove(IndexPath{section, row});
        remap(section, [&rows](int row) {
            return row - int(std::lower_bound(rows.begin(), rows.end(), row) - rows.begin());
        }, moved);
    }

    // ---- selection ----

    [[nodiscard]] QSet<IndexPath>& selected() { return m_selected; }
    [[nodiscard]] const QSet<IndexPath>& selected() const { return m_selected; }
    [[nodiscard]] QList<IndexPath> selectedSorted() const
    {
        QList<IndexPath> paths(m_selected.begin(), m_selected.end());
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    // Deselects every row but keep, calling deselect(path) for each; false when deselect
    // reports that the owner is gone.
    template <class Deselect>
    bool deselectAllBut(const IndexPath& keep, Deselect deselect)
    {
        const QSet<IndexPath> previous = m_selected;
        for (const IndexPath& p : previous) {
            if (p == keep)
                continue;
            if (!deselect(p))
                return false;
        }
        return true;
    }

    // A user's tap on a row: toggles it in multiple selection, else deselects the others
    // first. deselect(path) runs the owner's deselection and says whether the owner still
    // lives. Returns true when the row is to be selected now (the owner marks the cell and
    // tells its delegate).
    template <class Deselect>
    bool selectByUser(const IndexPath& path, bool multiple, Deselect deselect)
    {
        if (multiple && m_selected.contains(path)) {
            deselect(path);
            return false;
        }
        if (!multiple && !deselectAllBut(path, deselect))
            return false;
        m_selected.insert(path);
        return true;
    }

private:
    void forget(Cell* cell)
    {
        m_live.remove(cell);
        for (auto it = m_pool.begin(); it != m_pool.end(); ++it)
            std::erase(*it, cell);
        release(cell);
    }
    void release(Cell* cell)
    {
        for (auto it = m_visible.begin(); it != m_visible.end();) {
            if (it->second == cell)
                it = m_visible.erase(it);
            else
                ++it;
        }
    }
    template <class Map, class Moved>
    void remap(int section, Map map, Moved moved)
    {
        std::map<IndexPath, Cell*> visible;
        std::vector<std::pair<Cell*, IndexPath>> changed;
        for (const auto& [path, cell] : m_visible) {
            IndexPath to = path;
            if (path.section == section)
                to.row = map(path.row);
            visible[to] = cell;
            if (to != path)
                changed.push_back({cell, to});
        }
        m_visible = std::move(visible);
        QSet<IndexPath> selected;
        for (const IndexPath& p : std::as_const(m_selected))
            selected.insert(p.section == section ? IndexPath{section, map(p.row)} : p);
        m_selected = std::move(selected);
        for (const auto& [cell, path] : changed)
            moved(cell, path);
    }

    QObject* m_context;
    QHash<QString, Factory> m_factories;
    QHash<QString, std::vector<Cell*>> m_pool;
    std::map<IndexPath, Cell*> m_visible;
    QSet<Cell*> m_live;
    QSet<IndexPath> m_selected;
};

// Keeps the first visible row where it is on screen while rows come or go above it:
// remember() before the change, restore() after it with the row's new place.
struct ScrollAnchor {
    IndexPath row;
    double start = 0;  // the row's leading edge along the scroll direction, before
    [[nodiscard]] bool isValid() const { return row.isValid(); }
};

// Where a list scrolls to bring [start, end) (along its scroll direction) into view.
enum class ListScrollPlace { Nearest, Start, Center, End };
struct ListViewport {
    double offset = 0;  // the content offset along the scroll direction
    double extent = 0;  // the view's size along it
    double insetStart = 0;
    double insetEnd = 0;
};
// The offset (not yet clamped) that puts the range at place. Centring is within the insets
// unless centerInInsets is false (then within the whole view).
[[nodiscard]] inline double listScrollTarget(double start, double end, ListScrollPlace place, const ListViewport& view,
                                             bool centerInInsets = true)
{
    switch (place) {
    case ListScrollPlace::Start:
        return start - view.insetStart;
    case ListScrollPlace::Center:
        if (centerInInsets)
            return (start + end) / 2.0 - view.insetStart - (view.extent - view.insetStart - view.insetEnd) / 2.0;
        return (start + end) / 2.0 - view.extent / 2.0;
    case ListScrollPlace::End:
        return end - view.extent + view.insetEnd;
    case ListScrollPlace::Nearest:
        if (start < view.offset + view.insetStart)
            return start - view.insetStart;
        if (end > view.offset + view.extent - view.insetEnd)
            return end - view.extent + view.insetEnd;
        return view.offset;
    }
    return view.offset;
}
