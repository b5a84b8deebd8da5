#pragma once

#include "platform/ui/lists/IndexPath.h"

#include <QString>
#include <QStringList>

class TableView;
class TableViewCell;

enum class TableViewCellEditingStyle { None, Delete, Insert };

// Gives a TableView its sections, rows and cells. Every method has a default, so a
// data source that goes away half-way leaves an empty table, never a crash.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSectionsInTableView(TableView* tableView) { return 1; }
    virtual int tableViewNumberOfRowsInSection(TableView* tableView, int section) { return 0; }
    // Usually tableView->dequeueReusableCell(identifier) or a new cell with that
    // identifier; the table takes the cell. nullptr gives an empty cell.
    virtual TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
    {
        return nullptr;
    }
    virtual QString tableViewTitleForHeaderInSection(TableView* tableView, int section) { return {}; }
    virtual QString tableViewTitleForFooterInSection(TableView* tableView, int section) { return {}; }

    // Swipe-to-delete and the editing mode: rows that can be edited, and the commit.
    virtual bool tableViewCanEditRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) { return false; }
    virtual void tableViewCommitEditingStyle(TableView* tableView, TableViewCellEditingStyle editingStyle,
                                             const IndexPath& indexPath)
    {
    }

    // The section index bar on the right ("A" … "Z", "#"), and the section a title leads to.
    virtual QStringList sectionIndexTitlesForTableView(TableView* tableView) { return {}; }
    virtual int tableViewSectionForSectionIndexTitle(TableView* tableView, const QString& title, int index)
    {
        return index;
    }
};
