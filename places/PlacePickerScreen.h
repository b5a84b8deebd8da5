#pragma once

#include "places/PoiInfo.h"

#include <QRectF>

#include <functional>

class BaseViewController;
class QWidget;
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
struct PlaceChoice;

// What the two place pickers (the AMap one and the older Baidu one) share on screen: the bar,
// the place list and its zero insets, and the first step of "确定". Each keeps its map, its
// searches, its rows and its own snapshot and location content.
namespace PlacePickerScreen {

// Title "选择位置" and the right button "确定" at (0, 0, 50, 30), tag 1.
void setUpBar(BaseViewController* screen);
// A plain list named "placeTable" at frame on parent, with an empty footer, no separator inset,
// shown above its siblings.
[[nodiscard]] TableView* addPlaceList(QWidget* parent, const QRectF& frame, TableViewDataSource* dataSource,
                                      TableViewDelegate* delegate);
// Separators and layout margins flush with the cell's edges.
void zeroInsets(TableViewCell* cell);
// "确定": the tapped place, else the first row's, goes to plainBlock (when set); false, with
// nothing handed over, when there is no place to take.
[[nodiscard]] bool handOver(PlaceChoice& choice, const std::function<void(const PoiInfo& place)>& plainBlock);

}  // namespace PlacePickerScreen
