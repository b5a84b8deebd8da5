/*
 * Keeps the choice apart from the rows: replaceRows swaps both lists and drops the mark but leaves
 * the chosen place alone, which is why confirm tests isSelect before it looks at the rows.
 */
#include "places/PlaceChoice.h"

#include <utility>

void PlaceChoice::replaceRows(QList<TOPlaceModel> rows, QList<PoiInfo> places)
{
    addArray = std::move(rows);
    addPoiInfoArray = std::move(places);
    markedRow = -1;
}

bool PlaceChoice::choose(int row)
{
    // Checked against both lists, as the place comes from one and the text from the other.
    if (row < 0 || row >= addPoiInfoArray.size() || row >= addArray.size())
        return false;
    isSelect = true;
    currectIndexPath = IndexPath::forRow(row, 0);
    selectPoiInfo = addPoiInfoArray.at(row);
    loactionText = addArray.at(row).name;
    topIndexPath = currectIndexPath;
    markedRow = row;
    return true;
}

bool PlaceChoice::confirm()
{
    if (isSelect)
        return true;
    if (addArray.isEmpty() || addPoiInfoArray.isEmpty())
        return false;
    // isSelect stays false here, so a confirm after newer rows takes their first row instead.
    selectPoiInfo = addPoiInfoArray.first();
    loactionText = addArray.first().name;
    return true;
}
