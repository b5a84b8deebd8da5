/*
 * Shows one conversation's stored history as chat bubbles, with a stepping text search above it.
 * Loading the view builds the search bar and the table, then reads the messages once into
 * m_messagesArray, oldest first, and the table callbacks answer by index from that list. A search
 * stores matching row numbers in m_searchArray, so those numbers hold only while the rows stay as
 * loaded. The destination id has to be set before the view loads, because the conversation key is
 * made from it at that moment.
 */
#include "chatdisplay/TOChatRecordsScreen.h"

#include "app/AppLocalizedString.h"
#include "app/BRDevice.h"
#include "app/ViewDecorations.h"
#include "chatdisplay/ChatClock.h"
#include "chatdisplay/TOMessageFrameModel.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/TableView.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

namespace {
const QColor kRecordsGrey(235, 235, 235);
const QColor kRecordsSearchBackground(247, 247, 247);
}  // namespace

TOChatRecordsScreen::TOChatRecordsScreen(QObject* parent) : ViewController(parent)
{
    // Frames here count from the top of the view: the search bar sits at y 0 and the table height
    // leaves out S + 44. Both rely on the view not extending under the bars.
    setEdgesForExtendedLayout(EdgeNone);
}

TOChatRecordsScreen::~TOChatRecordsScreen() = default;

void TOChatRecordsScreen::viewDidLoad()
{
    ViewController::viewDidLoad();
    customNavigationBar();
    createSubViews();
    // Comes last because loading ends by reloading and scrolling m_tableView, which createSubViews
    // makes.
    loadMsgData();
}

void TOChatRecordsScreen::customNavigationBar()
{
    setTitle(AppLocalizedString(QStringLiteral("聊天记录")));
}

void TOChatRecordsScreen::createSubViews()
{
    customSearchView();
    const double W = Screen::kWidth;
    const double S = BRDevice::currentDevice().statusBarHeight();
    QWidget* root = view();
    // The table starts under the 44 high search bar and fills the rest. With a screen height of
    // 667 and a status bar of 20 it is 667 - 64 - 44 = 559 high.
    m_tableView = new TableView(QRectF(0, 44, W, Screen::kHeight - (S + 44) - 44), TableViewStyle::Plain, root);
    m_tableView->setObjectName(QStringLiteral("chatRecordsTable"));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    Geometry::setBackgroundColor(m_tableView, kRecordsGrey);
    Geometry::setBackgroundColor(root, kRecordsGrey);
}

void TOChatRecordsScreen::customSearchView()
{
    const double W = Screen::kWidth;
    auto* bar = new QWidget(view());
    bar->setObjectName(QStringLiteral("chatRecordsSearchView"));
    Geometry::setFrame(bar, QRectF(0, 0, W, 44));
    Geometry::setBackgroundColor(bar, kRecordsSearchBackground);

    // Starts at 40 to leave room for the magnifier, which covers 10 to 30, and ends 10 short of
    // the right edge: for a width of 375 it is 325 wide and ends at 365.
    m_searchField = new TextField(QRectF(40, 7, W - 50, 30), bar);
    m_searchField->setObjectName(QStringLiteral("chatRecordsSearchField"));
    m_searchField->setPlaceholder(QStringLiteral("  ") + AppLocalizedString(QStringLiteral("搜索")));
    m_searchField->setBorderStyle(TextField::BorderStyle::None);
    Geometry::setBackgroundColor(m_searchField, Qt::white);
    ViewRadius::radiusWithAngle(m_searchField, 6);
    m_searchField->setDelegate(this);
    m_searchField->setReturnKeyType(KeyInput::ReturnKeyType::Search);

    auto* magnifier = new ImageView(Images::named(QStringLiteral("seek_gray")), bar);
    Geometry::setFrame(magnifier, QRectF(10, 10, 20, 20));
}

bool TOChatRecordsScreen::hidesTimeAfter(const TOMessageModel& message, const TOMessageModel* previous)
{
    // The oldest message has nothing before it, so its time is shown.
    if (!previous)
        return false;
    // A gap of up to 30000 hides the time: 100000 followed by 130000 hides it, 130001 shows it. A
    // negative gap also hides it.
    return ChatClock::phoneTime(message) - ChatClock::phoneTime(*previous) < 30001;
}

// Appends to whatever m_messagesArray already holds without clearing it, so it is run once for a
// screen.
void TOChatRecordsScreen::loadMsgData()
{
    // The key is the prefix followed directly by the decimal id: prefix "100000" and id 42 give
    // "10000042".
    const QString conversation = conversationPrefix() + QString::number(m_destId);
    auto messages = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(conversation);
    if (messages.isEmpty())
        return;
    // Both the search for the older neighbour and the prepending of rows below depend on this
    // order.
    ChatClock::sortNewestFirst(messages);
    // Newest first: each message's time label against the next older one.
    for (int i = 0; i < messages.size(); ++i) {
        if (!messages.at(i))
            continue;
        // Finds the nearest older message, stepping over null entries. With C, null, A the label
        // of C is judged against A, and A itself gets no neighbour.
        const TOMessageModel* older = nullptr;
        for (int j = i + 1; j < messages.size() && !older; ++j)
            older = messages.at(j).get();
        messages.at(i)->hideTime = hidesTimeAfter(*messages.at(i), older);
        addMessageFrameModelToMessagesArrayWithDataMessage(messages.at(i));
    }
    // The table has to know the new rows before it can scroll to the last of them.
    m_tableView->reloadData();
    scrollToBottomWithAnimated(true);
}

void TOChatRecordsScreen::addMessageFrameModelToMessagesArrayWithDataMessage(const std::shared_ptr<TOMessageModel>& message)
{
    if (!message)
        return;
    auto frame = std::make_shared<TOMessageFrameModel>();
    // The records show no sender names, whatever the group's setting.
    frame->setFollowsGroupNameSetting(false);
    frame->setMessage(message);
    // Messages arrive newest first, so prepending turns C, B, A into rows A, B, C.
    m_messagesArray.prepend(frame);
}

void TOChatRecordsScreen::scrollToBottomWithAnimated(bool animated)
{
    // A list the user is still moving, by finger or by momentum, is not pulled away to the end.
    if (!m_tableView || m_tableView->isTracking() || m_tableView->isDragging() || m_tableView->isDecelerating())
        return;
    if (m_messagesArray.isEmpty())
        return;
    m_tableView->scrollToRowAtIndexPath(IndexPath::forRow(int(m_messagesArray.size()) - 1, 0), TableViewScrollPosition::Bottom,
                                        animated);
}

void TOChatRecordsScreen::scrollToRow(int row)
{
    if (!m_tableView || row < 0 || row >= m_messagesArray.size())
        return;
    // Set only after the range check, so a rejected row leaves the last one as it was.
    m_lastSearchedRow = row;
    m_tableView->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableViewScrollPosition::Bottom, true);
}

void TOChatRecordsScreen::searcheTextFieldDidSearch(const QString& text)
{
    // The screen opened by the group page starts without a previous text, so even a first
    // empty search counts as new there.
    const bool same = !m_defaultSearchText.isNull() && text == m_defaultSearchText;
    // Repeating a text that had no hits changes nothing, since there is nothing to step through.
    if (same) {
        if (!m_searchArray.isEmpty()) {
            ++m_defaultSearchCount;
            // The count says how many hits older than the newest one is shown, and wraps after the
            // oldest. For hits in rows 2, 5 and 9 the first search shows 9, and repeats give count
            // 1 for row 5, count 2 for row 2, then 0 for row 9 again.
            if (m_defaultSearchCount >= m_searchArray.size())
                m_defaultSearchCount = 0;
            scrollToRow(m_searchArray.at(m_searchArray.size() - 1 - int(m_defaultSearchCount)).toInt());
        }
    } else {
        m_defaultSearchCount = 0;
        // Null stands for no search yet in the check above, so a null text is stored as a non-null
        // one. Otherwise its repeat would count as new.
        m_defaultSearchText = text.isNull() ? QStringLiteral("") : text;
        m_searchArray.clear();
        if (!text.isEmpty()) {
            for (int row = 0; row < m_messagesArray.size(); ++row) {
                const auto message = m_messagesArray.at(row)->message();
                // The stored content is matched as it is, whatever the kind of message. Rows are
                // walked upwards, so the hits are ascending and the last one is the newest.
                if (message && message->content.contains(text, Qt::CaseSensitive))
                    m_searchArray.append(QString::number(row));
            }
        }
        if (!m_searchArray.isEmpty())
            scrollToRow(m_searchArray.last().toInt());
    }
    Responder::endEditing(view());
}

void TOChatRecordsScreen::pushPersonPage(qint64 userId, bool withFriendRow)
{
    auto* detail = new TODetailViewController;
    detail->setUserId(userId);
    if (withFriendRow) {
        // The lookup can come back empty, and the page is then given a null friend row.
        const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(QString::number(userId));
        detail->setPreFriend(rows.isEmpty() ? nullptr : rows.first());
    }
    // The page is created without a parent, so when there is no navigation controller to take it,
    // it is deleted here instead of leaking.
    if (navigationController())
        navigationController()->pushViewController(detail, true);
    else
        delete detail;
}

int TOChatRecordsScreen::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_messagesArray.size());
}

TableViewCell* TOChatRecordsScreen::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // The cast gives null for an empty reuse queue as well as for a cell of another type, and
    // either way a new cell is made.
    auto* cell = dynamic_cast<TOSingleChatCell*>(tableView->dequeueReusableCell(QString::fromLatin1(TOSingleChatCell::kReuseIdentifier)));
    if (!cell)
        cell = new TOSingleChatCell(TableViewCellStyle::Default);
    cell->setDelegate(this);
    if (indexPath.row < 0 || indexPath.row >= m_messagesArray.size())
        return cell;
    cell->indexrow = indexPath.row;
    cell->setMessageFrame(m_messagesArray.at(indexPath.row));
    return cell;
}

double TOChatRecordsScreen::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_messagesArray.size())
        return 0;
    return m_messagesArray.at(indexPath.row)->cellHeight();
}

double TOChatRecordsScreen::tableViewEstimatedHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_messagesArray.size())
        return 0;
    return m_messagesArray.at(indexPath.row)->estimatedCellHeight();
}

void TOChatRecordsScreen::scrollViewWillBeginDragging(ScrollView*)
{
    Responder::endEditing(view());
}

bool TOChatRecordsScreen::textFieldShouldReturn(TextField& field)
{
    // Pressing the key again with the text unchanged is what steps to the next older hit.
    searcheTextFieldDidSearch(field.text());
    return true;
}
