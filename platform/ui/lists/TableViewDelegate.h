#pragma once

#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/ScrollViewDelegate.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewRowAction.h"

#include <QList>
#include <QString>

class QWidget;
class TableView;
class TableViewCell;

// Heights, header and footer views, selection, display and editing of a TableView's
// rows, and its scrolling (ScrollViewDelegate). Every method has a default.
// A height of TableView::kAutomaticDimension (the default) means the table's own value.
class TableViewDelegate : public ScrollViewDelegate {
public:
    static constexpr double kAutomatic = -1.0;

    virtual double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) { return kAutomatic; }
    // The height a row takes until its own is asked (kAutomatic: the table's estimatedRowHeight;
    // see TableView::setEstimatedRowHeight). It should be cheap: it is asked of every row.
    virtual double tableViewEstimatedHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
    {
        return kAutomatic;
    }
    virtual double tableViewHeightForHeaderInSection(TableView* tableView, int section) { return kAutomatic; }
    virtual double tableViewHeightForFooterInSection(TableView* tableView, int section) { return kAutomatic; }
    // A view for the section's header or footer; the table takes it (a plain title
    // header is made from tableViewTitleForHeaderInSection when this gives nullptr).
    virtual QWidget* tableViewViewForHeaderInSection(TableView* tableView, int section) { return nullptr; }
    virtual QWidget* tableViewViewForFooterInSection(TableView* tableView, int section) { return nullptr; }

    virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                           const IndexPath& indexPath)
    {
    }
    virtual void tableViewDidEndDisplayingCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                                const IndexPath& indexPath)
    {
    }
    virtual void tableViewWillDisplayHeaderViewForSection(TableView* tableView, QWidget* view, int section) {}

    virtual bool tableViewShouldHighlightRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) { return true; }
    // The row to select instead, or an invalid path to select none.
    virtual IndexPath tableViewWillSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
    {
        return indexPath;
    }
    virtual void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {}
    virtual void tableViewDidDeselectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {}

    // Swipe actions, the first at the right edge; empty: a delete button when the row
    // can be edited with the delete style.
    virtual QList<TableViewRowAction> tableViewEditActionsForRowAtIndexPath(TableView* tableView,
                                                                            const IndexPath& indexPath)
    {
        return {};
    }
    virtual TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView* tableView,
                                                                             const IndexPath& indexPath)
    {
        return TableViewCellEditingStyle::Delete;
    }
    virtual QString tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView* tableView,
                                                                               const IndexPath& indexPath)
    {
        return QStringLiteral("删除");
    }
    virtual void tableViewWillBeginEditingRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {}
    virtual void tableViewDidEndEditingRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {}
};
