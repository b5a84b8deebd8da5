/*
 * Reads provinces, cities and counties out of nested variant lists by picker row. fromPropertyList
 * gives the province list, a row in it gives cities, and a row in that gives areas; each step
 * returns an empty value on a bad row or shape, so the calls can be chained without checks between
 * them.
 */
#include "places/RegionTable.h"

#include "platform/foundation/PropertyList.h"

#include <QVariantMap>

namespace RegionTable {

namespace {

QVariantMap entryAt(const QVariantList& entries, int row)
{
    // Row 1 is index 0 and row size() is the last entry; row 0 gives an empty map, in which later
    // lookups find nothing.
    return row >= 1 && row <= entries.size() ? entries.at(row - 1).toMap() : QVariantMap();
}

}  // namespace

QVariantList fromPropertyList(const QByteArray& data, QString* error)
{
    QString reason;
    const QVariant table = PropertyList::fromXml(data, &reason);
    if (table.typeId() == QMetaType::QVariantList)
        return table.toList();
    // The parser's own reason comes first; it is empty when the data parsed well but held
    // something other than a list. On success *error is not touched.
    if (error)
        *error = reason.isEmpty() ? QStringLiteral("the top level is not a list") : reason;
    return {};
}

QString entryName(const QVariantList& entries, int row, const char* key)
{
    if (row < 1 || row > entries.size())
        return {};
    return entries.at(row - 1).toMap().value(QLatin1String(key)).toString();
}

QVariantList cities(const QVariantList& provinces, int row)
{
    return entryAt(provinces, row).value(QStringLiteral("cities")).toList();
}

QStringList areas(const QVariantList& cities, int row)
{
    const QVariant areas = entryAt(cities, row).value(QStringLiteral("areas"));
    // The type is checked because toStringList turns a single text into a list of one, which would
    // show up as a county.
    return areas.typeId() == QMetaType::QVariantList ? areas.toStringList() : QStringList();
}

bool hasAreasList(const QVariantList& cities, int row)
{
    // Tells an empty list from a missing one; areas returns an empty list for both.
    return entryAt(cities, row).value(QStringLiteral("areas")).typeId() == QMetaType::QVariantList;
}

}  // namespace RegionTable
