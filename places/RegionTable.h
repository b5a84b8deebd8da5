#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The region table of the region pickers as a property list: a list of provinces
// {"state", "cities": [{"city", "areas": [county, …]}]}. Rows count as the pickers do: 0 is
// the leading "请选择" row and row i ≥ 1 is entry i − 1. Whatever does not have the shape
// reads as nothing.
namespace RegionTable {

// The provinces of the property list; empty (and *error set) when it is unreadable or its
// top level is not a list.
[[nodiscard]] QVariantList fromPropertyList(const QByteArray& data, QString* error = nullptr);
// The text under key of the entry at row; null for row 0, a row past the list or no text.
[[nodiscard]] QString entryName(const QVariantList& entries, int row, const char* key);
// The city entries of the province at row; empty for row 0 or a row past the list.
[[nodiscard]] QVariantList cities(const QVariantList& provinces, int row);
// The county names of the city at row; empty for row 0, a row past the list or no list.
[[nodiscard]] QStringList areas(const QVariantList& cities, int row);
// Whether the city at row has a list under "areas" (an empty one too).
[[nodiscard]] bool hasAreasList(const QVariantList& cities, int row);

}  // namespace RegionTable
