#pragma once

#include <QHash>
#include <QMetaType>

#include <compare>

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
