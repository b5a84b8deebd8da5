#pragma once

#include "places/PoiInfo.h"
#include "places/TOPlaceModel.h"
#include "platform/ui/lists/IndexPath.h"

#include <QList>
#include <QString>

// The rows of a place picker and the place its "确定" hands over, one logic for both pickers.
// A tapped place stays chosen while later answers replace the rows (the new rows show no
// mark); without a tap "确定" takes the first row, and with no rows it takes nothing.
struct PlaceChoice {
    QList<TOPlaceModel> addArray;
    QList<PoiInfo> addPoiInfoArray;  // parallel to addArray
    bool isSelect = false;           // a row was tapped; never cleared
    PoiInfo selectPoiInfo;
    QString loactionText;
    IndexPath currectIndexPath;
    IndexPath topIndexPath = IndexPath::forRow(0, 0);
    // The row of the present rows that shows the chosen mark; -1 when none does.
    int markedRow = -1;

    // A new answer: its rows replace the old ones; the choice stays, the mark goes.
    void replaceRows(QList<TOPlaceModel> rows, QList<PoiInfo> places);
    // A tap on a row: it becomes the choice and the marked row. False for a row not shown.
    bool choose(int row);
    // "确定": the tapped place, else the first row's. False (nothing to hand over) when no row
    // was tapped and the list is empty.
    bool confirm();
};
