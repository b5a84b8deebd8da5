/*
 * Holds the screen steps that do not depend on a particular map: it dresses the bar, builds the
 * list and passes the confirmed place on. It keeps no state; the choice belongs to the caller and
 * is changed through the reference given to handOver.
 */
#include "places/PlacePickerScreen.h"

#include "app/AppLocalizedString.h"
#include "app/BaseViewController.h"
#include "places/PlaceChoice.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"

namespace PlacePickerScreen {

void setUpBar(BaseViewController* screen)
{
    screen->navigationItem()->setTitle(AppLocalizedString(QStringLiteral("选择位置")));
    screen->navigationItem()->setRightBarButtonItem(screen->creatButtonOnNavigationBarWithTitle(
        AppLocalizedString(QStringLiteral("确定")), QRectF(0, 0, 50, 30), 1));
}

TableView* addPlaceList(QWidget* parent, const QRectF& frame, TableViewDataSource* dataSource,
                        TableViewDelegate* delegate)
{
    auto* table = new TableView(TableViewStyle::Plain, parent);
    table->setObjectName(QStringLiteral("placeTable"));
    Geometry::setFrame(table, frame);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    table->setTableFooterView(new QWidget);
    table->setSeparatorInset(QMarginsF());
    // Shown explicitly because a child added to a parent already on screen stays hidden until
    // then; raised so that a map made earlier on the same parent does not cover it.
    table->show();
    table->raise();
    return table;
}

void zeroInsets(TableViewCell* cell)
{
    cell->setSeparatorInset(QMarginsF());
    cell->setLayoutMargins(QMarginsF());
}

bool handOver(PlaceChoice& choice, const std::function<void(const PoiInfo& place)>& plainBlock)
{
    // confirm must run before selectPoiInfo is read: without a tap it is confirm that copies the
    // first row into it.
    if (!choice.confirm())
        return false;
    if (plainBlock)
        plainBlock(choice.selectPoiInfo);
    // True even when plainBlock is not set, so the caller can still go on with its own steps.
    return true;
}

}  // namespace PlacePickerScreen
