/*
 * Sets up the search defaults of a one-to-one history and answers two cell events: an avatar tap
 * and a toggled translation.
 */
#include "chatdisplay/TOSingleChatRecordsViewController.h"

#include "app/StringExtension.h"
#include "platform/ui/lists/TableView.h"

TOSingleChatRecordsViewController::TOSingleChatRecordsViewController(QObject* parent) : TOChatRecordsScreen(parent) {}

void TOSingleChatRecordsViewController::viewDidLoad()
{
    // These inherited fields are set before the base viewDidLoad, so it already finds them.
    m_defaultSearchText = QStringLiteral("");
    m_defaultSearchCount = 0;
    TOChatRecordsScreen::viewDidLoad();
}

void TOSingleChatRecordsViewController::singleChatCellDidTapIconImageViewWithUserId(TOSingleChatCell*, qint64 userId)
{
    // acquireUserId gives text, so the number is compared in decimal form.
    if (QString::number(userId) == StringExtension::acquireUserId())
        return;
    pushPersonPage(userId, true);
}

void TOSingleChatRecordsViewController::didClickOnTranslatesingleChatCell(TOSingleChatCell*)
{
    if (tableView())
        tableView()->reloadData();
}
