#include "chatdisplay/TOGroupChatRecordsViewController.h"

#include "app/AppLocalizedString.h"
#include "messaging/TOMessageModel.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBMessageDataModel.h"

TOGroupChatRecordsViewController::TOGroupChatRecordsViewController(QObject* parent) : BaseTableViewController(parent) {}

void TOGroupChatRecordsViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("聊天记录")));
    tableView()->setObjectName(QStringLiteral("groupChatRecords"));
    m_messages = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(QStringLiteral("200000") +
                                                                                       QString::number(m_destId));
    tableView()->reloadData();
}

int TOGroupChatRecordsViewController::numberOfSectionsInTableView(TableView*)
{
    return 1;
}

int TOGroupChatRecordsViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_messages.size());
}

TableViewCell* TOGroupChatRecordsViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                               const IndexPath& indexPath)
{
    auto* cell = tableView->dequeueReusableCell(QStringLiteral("record"));
    if (!cell)
        cell = new TableViewCell(TableViewCellStyle::Subtitle, QStringLiteral("record"));
    const auto message = m_messages.value(indexPath.row);
    cell->textLabel()->setText(message ? message->content : QString());
    cell->detailTextLabel()->setText(message ? message->fromId : QString());
    return cell;
}
