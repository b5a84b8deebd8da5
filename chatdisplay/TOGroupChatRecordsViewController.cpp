#include "chatdisplay/TOGroupChatRecordsViewController.h"

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/TableView.h"

TOGroupChatRecordsViewController::TOGroupChatRecordsViewController(QObject* parent) : TOChatRecordsScreen(parent) {}

void TOGroupChatRecordsViewController::viewWillAppear(bool animated)
{
    TOChatRecordsScreen::viewWillAppear(animated);
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, true);
}

void TOGroupChatRecordsViewController::singleChatCellDidTapIconImageViewWithUserId(TOSingleChatCell*, qint64 userId)
{
    pushPersonPage(userId, false);
}

void TOGroupChatRecordsViewController::didClickOnTranslatesingleChatCell(TOSingleChatCell*)
{
    if (tableView())
        tableView()->reloadData();
}
