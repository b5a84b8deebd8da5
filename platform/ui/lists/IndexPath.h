#pragma once

#include <QHash>
#include <QMetaType>

#include <QList>

#include <algorithm>
#include <compare>
#include <map>
#include <vector>

// A row (table) or item (collection) in a section. Invalid when section or row is negative.
struct IndexPath {
    int section = -1;
    int row = -1;

    [[nodiscard]] static IndexPath forRow(int row, int section) { return {section, row}; }
    [[nodiscard]] static IndexPath forItem(int item, int section) { return {section, item}; }

    [[nodiscard]] int item() const { return row; }
    [[nodiscard]] bool isValid() const { return section >= 0 && row >= 0; }

    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

inline size_t qHash(const IndexPath& path, size_t seed = 0)
{
    return qHashMulti(seed, path.section, path.row);
}

Q_DECLARE_METATYPE(IndexPath)

// The rows of each section, ascending and without repeats; false when a path is invalid.
inline bool rowsBySection(const QList<IndexPath>& paths, std::map<int, std::vector<int>>* out)
{
    for (const IndexPath& p : paths) {
        if (!p.isValid())
            return false;
        (*out)[p.section].push_back(p.row);
    }
    for (auto& [section, rows] : *out) {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }
    return true;
}
