#include "conversations/TOMessageViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "chat/TOGroupChatViewController.h"
#include "chat/TOSingleChatViewController.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TOAddPeopleViewController.h"
#include "contacts/TOContactsViewController.h"
#include "contacts/TONewFriendViewController.h"
#include "conversations/BRSeachChatListViewController.h"
#include "conversations/TOMessageCell.h"
#include "discover/BRScanningViewController.h"
#include "groups/TOCreatGroupViewController.h"
#include "groups/TOGroupModel.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/UserNotificationCenter.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controllers/DrawerController.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/kernel/View.h"
#include "storage/StoreBatch.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "storage/TOSQDBTopListDataModel.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

#include <limits>

namespace {

const QString kRefreshSessionList = QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST");
const QString kAcquireMessage = QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE");
const QString kReCall = QStringLiteral("MessageReCall");
const QString kSetChatTop = QStringLiteral("SETCHATTOTOP");
const QString kCellIdentifier = QStringLiteral("messageCell");
constexpr double kSearchBarHeight = 53;
constexpr int kTagScan = 1234;
constexpr int kTagGroup = 1235;
constexpr int kTagAddFriend = 1236;

QString text(const QVariantMap& map, const char* key)
{
    return Values::describe(map.value(QString::fromLatin1(key)));
}

void postRefresh()
{
    NotificationCenter::defaultCenter().post(kRefreshSessionList);
}

}  // namespace

TOMessageViewController::TOMessageViewController(QObject* parent) : BaseTableViewController(parent) {}

TOMessageViewController::~TOMessageViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Loading: the order matters, because the holder is made after the first announcement, so
// the first load adds the stored rows exactly once.
void TOMessageViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("消息")));
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kRefreshSessionList, [this](const Notification& n) {
        sessionListChanged(Values::string(n.userInfo.value(QStringLiteral("sessionId"))));
    });
    center.addObserver(this, kAcquireMessage, [this](const Notification& n) { acquireNewMessage(n.object.toMap()); });
    center.addObserver(this, kReCall, [this](const Notification& n) { MessageReCall(n.object.toMap()); });
    postRefresh();
    center.addObserver(this, kSetChatTop, [this](const Notification& n) { setChatTop(Values::describe(n.object)); });
    // Member lists stored elsewhere (a group notice, a member who joined or left) redraw the mosaics.
    center.addObserver(this, QStringLiteral("NOTIFICATION_REFRESH_GROUPS"), [this](const Notification&) {
        if (tableView())
            tableView()->reloadData();
    });
    // A message store set aside as damaged took the rows shown with it: they are read again from
    // the new one before any message that came meanwhile is counted against them.
    center.addObserver(this, QString::fromLatin1(SQLiteStore::kSetAsideNotification), [this](const Notification& n) {
        if (n.userInfo.value(QStringLiteral("path")).toString() == TOSQDBMessageDataModel::sharedInstance()->databasePath())
            readAllRows(true);
    });

    TableView* table = tableView();
    table->setShowsVerticalScrollIndicator(false);
    table->setSeparatorColor(QColor(204, 204, 204));
    auto* footer = new View;
    footer->setBackgroundColor(Qt::white);
    Geometry::setFrame(footer, QRectF());
    table->setTableFooterView(footer);
    table->setRowHeight(68);
    table->registerClass<TOMessageCell>(kCellIdentifier);
    showBackButton(false);

    createAddView();

    m_dataModel = new Model(this);
    connect(m_dataModel, &Model::dataSourceArrayChanged, this, [this] {
        if (!m_patchingIndex)
            m_shownByKeyStale = true;
    });
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromSessionAllList();
    if (!rows.isEmpty()) {
        nullMessageView->hide();
        m_dataModel->replaceAll(rows);
        getGroupInfoOfRows(rows);
        table->reloadData();
    }
    connect(m_dataModel, &Model::dataSourceArrayChanged, this, &TOMessageViewController::updateEmptyView);

    sercchView();
    creatNavigationItems();
}

void TOMessageViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, animated);
    countDownWithTimer();
    const qint64 s = TOSQDBMessageDataModel::sharedInstance()->unreadSumWithoutMuted();
    tabBarItem()->setBadgeValue(s == 0 ? QString() : s < 100 ? QString::number(s) : QStringLiteral("99+"));
}

void TOMessageViewController::viewWillDisappear(bool animated)
{
    BaseTableViewController::viewWillDisappear(animated);
    timerStop();
}

void TOMessageViewController::viewDidLayoutSubviews()
{
    BaseTableViewController::viewDidLayoutSubviews();
    const QRectF bounds = Geometry::bounds(view());
    if (tableView())
        Geometry::setFrame(tableView(), QRectF(0, kSearchBarHeight, bounds.width(), bounds.height() - kSearchBarHeight));
}

void TOMessageViewController::updateEmptyView()
{
    if (nullMessageView && m_dataModel)
        nullMessageView->setVisible(m_dataModel->dataSourceArray().isEmpty());
}

// Re-reading. A change names the conversation whose row it wrote, or none (anything may have
// changed). Changes are taken in once per turn of the event loop: the rows named are read
// again and moved to their places, a change naming none reads every row. The table and the
// badges follow once per turn as well.

void TOMessageViewController::sessionListChanged(const QString& sessionId)
{
    // Before the holder exists (while loading) there are no rows to read again.
    if (!m_dataModel) {
        scheduleRedraw();
        return;
    }
    if (sessionId.isEmpty())
        m_rereadAll = true;
    else
        m_changedRows.insert(sessionId);
    scheduleReread();
}

void TOMessageViewController::scheduleReread()
{
    if (m_turnScheduled)
        return;
    m_turnScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_turnScheduled = false;
        flushReread();
        if (m_redrawPending)
            redraw();
        else if (m_tableReloadPending && tableView())
            tableView()->reloadData();
        m_tableReloadPending = false;
    });
}

void TOMessageViewController::scheduleRedraw()
{
    m_redrawPending = true;
    scheduleReread();
}

void TOMessageViewController::scheduleTableReload()
{
    m_tableReloadPending = true;
    scheduleReread();
}

bool TOMessageViewController::showsGroupRow(const QString& groupId) const
{
    if (!m_dataModel || !tableView())
        return false;
    const Model::Rows& rows = m_dataModel->dataSourceArray();
    for (const IndexPath& path : tableView()->indexPathsForVisibleRows()) {
        const auto row = path.row < rows.size() ? rows.at(path.row) : nullptr;
        if (row && row->fromType == QLatin1String("2") && row->destId == groupId)
            return true;
    }
    return false;
}

void TOMessageViewController::redraw()
{
    m_redrawPending = false;
    statisticsAllUnReadMessageNum();
    if (tableView())
        tableView()->reloadData();
}

void TOMessageViewController::flushReread()
{
    if (!m_dataModel)
        return;
    if (m_rereadAll) {
        readAllRows(false);
        m_redrawPending = true;
        return;
    }
    if (m_changedRows.isEmpty())
        return;
    // Rows put out of the stored order (a new conversation on top, a group written to) take
    // their places again at the next change, as a whole re-read would put them.
    QSet<QString> ids = m_changedRows + m_outOfOrder;
    m_changedRows.clear();
    m_outOfOrder.clear();
    auto store = TOSQDBMessageDataModel::sharedInstance();
    QSet<const TOMessageListModel*> old;
    Model::Rows gone;
    for (const QString& id : std::as_const(ids)) {
        if (const auto row = shownRowWithKey(Values::integerValue(id))) {
            old.insert(row.get());
            gone.append(row);
        }
    }
    Model::Rows rows = m_dataModel->dataSourceArray();
    // All of them out first: a row changed in the store may sit where its old time put it.
    rows.removeIf([&old](const std::shared_ptr<TOMessageListModel>& row) { return old.contains(row.get()); });
    Model::Rows added;
    for (const QString& id : std::as_const(ids)) {
        const auto stored = store->querySessionListWithmsgId(id);
        if (!stored.isEmpty() && stored.first()) {
            TOMessageListModel::insertInListOrder(rows, stored.first());
            added.append(stored.first());
        }
    }
    showRows(rows, gone, added);
    getGroupInfoOfRows(added);
    m_redrawPending = true;
}

void TOMessageViewController::readAllRows(bool redrawNow)
{
    m_rereadAll = false;
    m_changedRows.clear();
    m_outOfOrder.clear();
    if (m_dataModel) {
        QSet<QString> before;
        for (const auto& row : m_dataModel->dataSourceArray())
            if (row)
                before.insert(row->sessionId);
        const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromSessionAllList();
        m_dataModel->replaceAll(rows);
        // Group rows that came after loading (a first sign-in's history) need their members too.
        Model::Rows added;
        for (const auto& row : rows)
            if (row && !before.contains(row->sessionId))
                added.append(row);
        getGroupInfoOfRows(added);
    }
    if (redrawNow)
        redraw();
}

void TOMessageViewController::showRows(const Model::Rows& rows, const Model::Rows& gone, const Model::Rows& added)
{
    // The index follows the rows that went and came instead of being made again.
    const bool patch = !m_shownByKeyStale;
    m_patchingIndex = patch;
    m_dataModel->replaceAll(rows);
    m_patchingIndex = false;
    if (!patch)
        return;
    for (const auto& row : gone) {
        const qint64 key = Values::integerValue(row->sessionId);
        if (m_shownByKey.value(key) == row)
            m_shownByKey.remove(key);
    }
    for (const auto& row : added) {
        const qint64 key = Values::integerValue(row->sessionId);
        if (m_shownByKey.contains(key)) {
            // Two rows of one id: the first shown counts, as without the index.
            m_shownByKeyStale = true;
            return;
        }
        m_shownByKey.insert(key, row);
    }
}

std::shared_ptr<TOMessageListModel> TOMessageViewController::shownRowWithKey(qint64 key)
{
    if (m_shownByKeyStale) {
        m_shownByKey.clear();
        for (const auto& row : m_dataModel->dataSourceArray()) {
            const qint64 key = row ? Values::integerValue(row->sessionId) : 0;
            if (row && !m_shownByKey.contains(key))
                m_shownByKey.insert(key, row);
        }
        m_shownByKeyStale = false;
    }
    return m_shownByKey.value(key);
}

int TOMessageViewController::matchingRow(const Model::Rows& rows, const QVariantMap& m)
{
    const qint64 fromType = Values::integer(m.value(QStringLiteral("fromType")));
    QString peer;
    if (fromType == 1)
        peer = QString::number(Values::integer(m.value(QStringLiteral("fromId"))));
    else if (fromType == 2)
        peer = QString::number(Values::integer(m.value(QStringLiteral("destId"))));
    else
        return -1;
    const qint64 key = Values::integerValue(QString::number(fromType) + QStringLiteral("00000") + peer);
    // The rows shown (or an unchanged copy of them) are looked up in their index.
    if (m_dataModel && rows.constData() == m_dataModel->dataSourceArray().constData()) {
        const auto row = shownRowWithKey(key);
        return row ? int(rows.indexOf(row)) : -1;
    }
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i) && Values::integerValue(rows.at(i)->sessionId) == key)
            return i;
    return -1;
}

Model::Rows TOMessageViewController::currentRowsFor(const QVariantMap& message)
{
    // A message of a conversation the rows shown lack may name one stored since: the changes
    // waiting are taken in first, so that the new-row way only ever runs for a conversation
    // that has no row.
    if ((m_rereadAll || !m_changedRows.isEmpty()) && matchingRow(m_dataModel->dataSourceArray(), message) < 0)
        flushReread();
    return m_dataModel->dataSourceArray();
}

void TOMessageViewController::updateRowFromMessage(const std::shared_ptr<TOMessageListModel>& row, const QVariantMap& m,
                                                   bool recall)
{
    auto store = TOSQDBMessageDataModel::sharedInstance();
    const QString content = text(m, "content");
    // A message that reaches the list late (a voice message after its download) and is older
    // than the row's newest keeps the row's preview and time; it still counts as unread.
    bool timeOk = false;
    bool rowTimeOk = false;
    const qint64 sent = text(m, "sendTime").toLongLong(&timeOk);
    const qint64 newest = row->lastTime.toLongLong(&rowTimeOk);
    if (!(timeOk && rowTimeOk && sent < newest)) {
        row->lastMsg = content;
        row->lastTime = text(m, "sendTime");
        row->messageType = m.value(QStringLiteral("messageType"));
    }
    const qint64 stored = store->getNumberFromDataBase(row->sessionId);
    qint64 n = recall ? (stored > 0 ? stored - 1 : stored) : stored + 1;
    row->unReadMessageNum = QString::number(n);
    if (Values::integerValue(row->disturbFlag) == 0) {
        row->unReadMessageNum = QStringLiteral("10086");
        n = 10086;
    }
    // The store announces the change, so the row is read again within the turn.
    store->queryNumberFromeDataBaseWithdestId(row->sessionId, QString::number(n), row->lastMsg, row->lastTime,
                                              row->messageType, m.value(QStringLiteral("version")), row->fromId);
    if (!content.isEmpty())
        sessionListChanged(row->sessionId);
}

void TOMessageViewController::insertNewRow(Model::Rows rows, const QVariantMap& m, bool counted)
{
    std::shared_ptr<TOMessageListModel> row;
    Model::Rows gone;
    if (counted) {
        // Taking in the changes may have read it and put it among the others already.
        if (const int index = matchingRow(rows, m); index >= 0) {
            row = rows.at(index);
            rows.removeAt(index);
            gone.append(row);
        } else {
            const auto stored = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(
                TOMessageListModel::listKeyForMessage(m));
            if (stored.isEmpty() || !stored.first()) {
                sessionListChanged(QString());
                return;
            }
            row = stored.first();
        }
    } else {
        // A notice row's write announces no row: that change is this one.
        const bool rereadAll = m_rereadAll;
        row = TOMessageListModel::initWithNewMessage(m);
        m_rereadAll = rereadAll;
    }
    // The row stays at the top, above the pinned rows, until the next change orders the list
    // again; the change its own write announced is the one it shows.
    if (row) {
        m_changedRows.remove(row->sessionId);
        m_outOfOrder.insert(row->sessionId);
        rows.insert(0, row);
    }
    if (row)
        showRows(rows, gone, {row});
    else
        m_dataModel->replaceAll(rows);
    if (row)
        getGroupInfoOfRows({row});
    scheduleRedraw();
}

void TOMessageViewController::acquireNewMessage(const QVariantMap& m)
{
    if (m.isEmpty() || !m_dataModel)
        return;
    const QString me = StringExtension::acquireUserId();
    if (!me.isEmpty() && Values::integer(m.value(QStringLiteral("fromId"))) == Values::integerValue(me))
        return;
    // Only what is stored counts: a message whose row was rolled back (a refused write, a full
    // disk) comes again and is counted then; one of another account is none of this list's.
    const QString msgId = Values::string(m.value(QStringLiteral("msgId")));
    if (msgId.isEmpty() || !TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(msgId))
        return;
    // The engine counted it in the stored row together with the message: the list shows that
    // row, at the top when the list did not show the conversation yet.
    const bool shown = matchingRow(m_dataModel->dataSourceArray(), m) >= 0;
    const Model::Rows rows = currentRowsFor(m);
    const int index = matchingRow(rows, m);
    if (shown && index >= 0)
        showStoredRow(rows.at(index));
    else
        insertNewRow(rows, m, true);
}

void TOMessageViewController::showStoredRow(const std::shared_ptr<TOMessageListModel>& row)
{
    // Read again and moved to its place (once for a burst, within the turn) with the badges.
    sessionListChanged(row->sessionId);
}

void TOMessageViewController::MessageReCall(const QVariantMap& m)
{
    if (m.isEmpty() || !m_dataModel)
        return;
    // It deletes only its own sender's message of its conversation; stored, and on its row, either way.
    TOChatMessageManager::applyRecall(m);
    const Model::Rows rows = currentRowsFor(m);
    const int index = matchingRow(rows, m);
    if (index >= 0)
        updateRowFromMessage(rows.at(index), m, true);
    else
        insertNewRow(rows, m, false);
}

void TOMessageViewController::setChatTop(const QString& groupId)
{
    if (!m_dataModel)
        return;
    // Changes still waiting would undo the move; the next one takes the row back to its place.
    flushReread();
    Model::Rows& rows = m_dataModel->mutableDataSourceArray();
    for (int i = 0; i < rows.size(); ++i) {
        const auto row = rows.at(i);
        if (row && row->fromType == QLatin1String("2") && row->destId == groupId) {
            rows.removeAt(i);
            rows.insert(0, row);
            m_outOfOrder.insert(row->sessionId);
        }
    }
    if (tableView())
        tableView()->reloadData();
}

void TOMessageViewController::statisticsAllUnReadMessageNum()
{
    // The muted mark counts for nothing here, so a muted chat never inflates the badges.
    const qint64 s = TOSQDBMessageDataModel::sharedInstance()->unreadSumWithoutMuted();
    tabBarItem()->setBadgeValue(s == 0 ? QString() : s < 100 ? QString::number(s) : QStringLiteral("99+"));
    const int badge = int(std::min<qint64>(s, std::numeric_limits<int>::max()));
    Dispatch::asyncMain([badge] {
        UserNotificationCenter::current().setApplicationIconBadgeNumber(badge);
        PushService::sharedInstance().setBadge(badge);
    });
}

// Rows.

int TOMessageViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return m_dataModel ? int(m_dataModel->dataSourceArray().size()) : 0;
}

double TOMessageViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 68;
}

double TOMessageViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return std::numeric_limits<double>::min();
}

TableViewCell* TOMessageViewController::tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOMessageCell*>(table->dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = new TOMessageCell(TableViewCellStyle::Default, kCellIdentifier);
    if (!m_dataModel || indexPath.row >= m_dataModel->dataSourceArray().size())
        return cell;
    const auto row = m_dataModel->dataSourceArray().at(indexPath.row);
    if (row && row->fromType == QLatin1String("2"))
        cell->setStoredMembersOfGroup(row->destId);
    cell->setMessageList(row);
    return cell;
}

void TOMessageViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView* table, TableViewCell* cell,
                                                                        const IndexPath& indexPath)
{
    BaseTableViewController::tableViewWillDisplayCellForRowAtIndexPath(table, cell, indexPath);
}

void TOMessageViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (!m_dataModel || indexPath.row >= m_dataModel->dataSourceArray().size())
        return;
    const auto row = m_dataModel->dataSourceArray().at(indexPath.row);
    if (!row)
        return;
    const qint64 fromType = Values::integerValue(row->fromType);
    if (fromType == 1 || fromType == 2) {
        pushSessionViewController(row);
        return;
    }
    if (fromType == 4 || Values::integer(row->messageType) != 11)
        return;
    TOSQDBMessageDataModel::sharedInstance()->updataIDToDataBase(row->sessionId);
    row->unReadMessageNum.clear();
    auto* screen = new TONewFriendViewController;
    screen->setHidesBottomBarWhenPushed(true);
    if (navigationController())
        navigationController()->pushViewController(screen, false);
}

void TOMessageViewController::pushSessionViewController(const std::shared_ptr<TOMessageListModel>& row)
{
    if (!row)
        return;
    const qint64 fromType = Values::integerValue(row->fromType);
    if (fromType != 1 && fromType != 2)
        return;
    // Opening clears the conversation's count; the store announces it and the list re-reads.
    TOSQDBMessageDataModel::sharedInstance()->updataIDToDataBase(row->sessionId);
    row->unReadMessageNum.clear();
    std::shared_ptr<TOContactsModel> person;
    if (fromType == 1) {
        const auto friends =
            TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithFriendContactId(
                QString::number(Values::integerValue(row->destId)));
        person = friends.isEmpty() ? nullptr : friends.first();
        // A peer who is no stored, non-blacklisted friend opens with no name and no avatar.
        row->headImg = person ? person->headUrl : QString();
    }
    NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    if (fromType == 1) {
        auto* chat = new TOSingleChatViewController;
        chat->setFromType(1);
        chat->setDestId(Values::integerValue(row->destId));
        chat->setName(!person ? QString() : (!person->markName.isEmpty() ? person->markName : person->nickName));
        chat->setHeadImage(row->headImg);
        chat->setPreSession(row);
        chat->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(chat, false);
        return;
    }
    // The chat gets a group record made from the row itself.
    auto group = std::make_shared<TOGroupModel>();
    group->groupId = row->destId;
    group->name = row->name;
    group->headUrl = row->headImg;
    group->type = QStringLiteral("2");
    auto* chat = new TOGroupChatViewController;
    chat->setFromType(2);
    chat->setDestId(Values::integerValue(row->destId));
    chat->setGroupName(row->name);
    chat->setGroupModel(group);
    chat->setPreSession(row);
    chat->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(chat, false);
}

// Swipe actions.

bool TOMessageViewController::tableViewCanEditRowAtIndexPath(TableView*, const IndexPath&)
{
    return true;
}

QList<TableViewRowAction> TOMessageViewController::tableViewEditActionsForRowAtIndexPath(TableView*,
                                                                                        const IndexPath& indexPath)
{
    if (!m_dataModel || indexPath.row >= m_dataModel->dataSourceArray().size())
        return {};
    const auto row = m_dataModel->dataSourceArray().at(indexPath.row);
    QPointer<TOMessageViewController> self(this);
    auto remove = TableViewRowAction::rowAction(TableViewRowActionStyle::Default, QString(),
                                                [self, row](const TableViewRowAction&, const IndexPath&) {
                                                    if (self)
                                                        self->deleteRow(row);
                                                });
    remove.backgroundColor = QColor(250, 60, 59);
    remove.image = Images::named(QStringLiteral("messageDelete"));
    auto top = TableViewRowAction::rowAction(TableViewRowActionStyle::Default, QString(),
                                             [self, row](const TableViewRowAction&, const IndexPath&) {
                                                 if (self)
                                                     self->toggleTop(row);
                                             });
    top.backgroundColor = QColor(210, 210, 210);
    top.image = Images::named(QStringLiteral("messageuP"));
    return {remove, top};
}

void TOMessageViewController::tableViewWillBeginEditingRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    m_editingIndexPath = indexPath;
}

void TOMessageViewController::tableViewDidEndEditingRowAtIndexPath(TableView*, const IndexPath&)
{
    m_editingIndexPath = IndexPath();
}

void TOMessageViewController::toggleTop(const std::shared_ptr<TOMessageListModel>& row)
{
    if (!row)
        return;
    const bool pinned = Values::integerValue(row->topFlag) != 0;
    const QString destId = row->destId;
    const QString destType = row->fromType;
    auto done = [row, pinned, destId, destType](int result, const QVariant&) {
        if (result != 1)
            return;
        auto store = TOSQDBMessageDataModel::sharedInstance();
        if (pinned) {
            TOSQDBTopListDataModel::sharedInstance().deleteDataFromTopListDataBaseWithDestId(destId, destType);
            store->updataSessionListTopFlagWithSessionId(row->sessionId, QStringLiteral("0"));
            row->topFlag = QStringLiteral("0");
        } else {
            TOSQDBTopListDataModel::sharedInstance().insertDataToTopListDataBaseWithDic(
                {{QStringLiteral("destId"), destId}, {QStringLiteral("destType"), destType},
                 {QStringLiteral("userId"), StringExtension::acquireUserId()}});
            store->updataSessionListTopFlagWithSessionId(row->sessionId, QStringLiteral("1"));
            row->topFlag = QStringLiteral("1");
        }
        postRefresh();
    };
    if (pinned)
        TOMessageManager::sessionCancleTopWithdestId(destId, destType, done);
    else
        TOMessageManager::sessionSetTopWithdestId(destId, destType, done);
}

void TOMessageViewController::deleteRow(const std::shared_ptr<TOMessageListModel>& row)
{
    if (!row || !m_dataModel)
        return;
    if (!TOSQDBMessageDataModel::sharedInstance()->deleteSessionWithSessionId(row->sessionId))
        return;
    statisticsAllUnReadMessageNum();
    m_dataModel->removeObjectAtIndex(int(m_dataModel->dataSourceArray().indexOf(row)));
    if (tableView())
        tableView()->reloadData();
}

void TOMessageViewController::getGroupInfoOfRows(const Model::Rows& rows)
{
    for (const auto& row : rows)
        if (row && row->fromType == QLatin1String("2"))
            getGrounInfoWith(row->destId);
}

void TOMessageViewController::getGrounInfoWith(const QString& groupId)
{
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    if (m_memberListsAsked.contains(groupId) || groups.hasGroupMembersWithGroupId(groupId))
        return;
    m_memberListsAsked.insert(groupId);
    QPointer<TOMessageViewController> self(this);
    const auto mark = groups.removalMark(groupId);
    TOContactsManager::queryGroupMemberWithGroupId(groupId, [self, groupId, mark](int, const QVariant& data) {
        const QVariant info = Values::isMap(data) ? data.toMap().value(QStringLiteral("info")) : data;
        if (Values::isList(info) && !TOSQDBGroupDataModel::sharedInstance().removedSince(mark)) {
            // The member table made if missing and each listed member added or updated, all in
            // one transaction. Member tables are named from digit ids only; the store refuses any other.
            StoreBatch batch;
            TOSQDBGroupDataModel::sharedInstance().storeFetchedMembers(groupId, info.toList(),
                                                                      TOSQDBGroupDataModel::MemberList::Merge);
        }
        if (!self)
            return;
        self->m_memberListsAsked.remove(groupId);
        // Only a row on screen shows the members; the others read them when they are drawn.
        if (self->showsGroupRow(groupId))
            self->scheduleTableReload();
    });
}

// Bars, menu, search bar and empty view.

void TOMessageViewController::createAddView()
{
    QWidget* root = view();
    // Both stop above the tab bar.
    const QRectF area(0, 0, Screen::kWidth, Screen::kHeight - 49);

    auto* empty = new View(root);
    empty->setObjectName(QStringLiteral("nullMessageView"));
    Geometry::setFrame(empty, area);
    nullMessageView = empty;
    auto* box = new View(empty);
    bgImageView = box;
    Geometry::setFrame(box, QRectF((area.width() - 185) / 2, (area.height() - 275) / 2 - 20, 185, 275));
    auto* picture = new ImageView(Images::named(QStringLiteral("message_list_null")), box);
    Geometry::setFrame(picture, QRectF(0, 0, 185, 169));
    auto* label = new Label(AppLocalizedString(QStringLiteral("还没有消息哦")), box);
    label->setFont(Fonts::font(QStringLiteral("PingFangSC-Regular"), 16));
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(Qt::black);
    Geometry::setFrame(label, QRectF(0, 187, 185, 22));
    auto* start = new Button(ButtonType::Custom, box);
    start->setObjectName(QStringLiteral("startChatButton"));
    start->setTitle(AppLocalizedString(QStringLiteral("发起聊天")));
    start->setTitleColor(Qt::white);
    Geometry::setBackgroundColor(start, QColor(0, 175, 240));
    start->setCornerRadius(17);
    start->setClipsToBounds(true);
    Geometry::setFrame(start, QRectF((185 - 115) / 2.0, 275 - 34, 115, 34));
    start->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { onSendBtn(); }, this);
    empty->show();

    auto* layer = new View(root);
    layer->setObjectName(QStringLiteral("addMenuLayer"));
    Geometry::setFrame(layer, area);
    bgView = layer;
    new TapGesture(layer, [this](GestureRecognizer&) { bgViewOnTap(); });
    auto* menu = new ImageView(Images::named(QStringLiteral("message_drop_down_view")), layer);
    menu->setObjectName(QStringLiteral("addMenu"));
    menu->setUserInteractionEnabled(true);
    Geometry::setFrame(menu, QRectF(area.width() - 120, 3, 115, 130.5));
    struct Entry {
        const char* image;
        const char* title;
        int tag;
    };
    const Entry entries[] = {{"Rectangle 7", "扫一扫", kTagScan},
                             {"Group Message", "创建群组", kTagGroup},
                             {"Combined Shape", "添加好友", kTagAddFriend}};
    for (int i = 0; i < 3; ++i) {
        auto* item = new Button(ButtonType::Custom, menu);
        const QRectF frame(0, 6 + 41.5 * i, 115, 41);
        Geometry::setFrame(item, frame);
        item->setImage(Images::named(QString::fromUtf8(entries[i].image)));
        item->setTitle(AppLocalizedString(QString::fromUtf8(entries[i].title)));
        item->setTitleColor(Qt::black);
        item->titleLabel()->setFont(Fonts::systemFont(15));
        item->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
        item->setContentEdgeInsets(QMarginsF(10, 0, 0, 0));
        item->setTitleEdgeInsets(QMarginsF(10, 0, 0, 0));
        Geometry::setTag(item, entries[i].tag);
        const int tag = entries[i].tag;
        item->addTarget(ControlEventFlag::TouchUpInside, [this, tag](Control*) { buttonOnClick(tag); }, this);
        if (i < 2) {
            auto* line = new View(menu);
            line->setBackgroundColor(QColor(241, 241, 241));
            Geometry::setFrame(line, QRectF(10, frame.bottom(), 115 - 20, 0.5));
        }
    }
    layer->hide();
}

void TOMessageViewController::sercchView()
{
    const double W = Geometry::bounds(view()).width();
    auto* bar = new View(view());
    bar->setObjectName(QStringLiteral("conversationSearchBar"));
    bar->setBackgroundColor(QColor(243, 246, 247));
    Geometry::setFrame(bar, QRectF(0, 0, W, kSearchBarHeight));
    auto* field = new View(bar);
    field->setBackgroundColor(Qt::white);
    Geometry::setCornerRadius(field, 16);
    Geometry::setFrame(field, QRectF(10, (kSearchBarHeight - 32) / 2, W - 20, 32));
    auto* label = new Label(AppLocalizedString(QStringLiteral("搜索TA...")), field);
    label->setFont(Fonts::font(QStringLiteral("PingFangSC-Regular"), 12));
    label->setTextColor(QColor(199, 199, 199));
    label->sizeToFit();
    const QRectF text = Geometry::frame(label);
    Geometry::setFrame(label, QRectF((W - 20 - text.width()) / 2, (32 - text.height()) / 2, text.width(), text.height()));
    auto* icon = new ImageView(Images::named(QStringLiteral("search")), field);
    icon->sizeToFit();
    const QSizeF iconSize = Geometry::frame(icon).size();
    Geometry::setFrame(icon, QRectF(Geometry::frame(label).x() - iconSize.width(), (32 - iconSize.height()) / 2,
                                    iconSize.width(), iconSize.height()));
    new TapGesture(bar, [this](GestureRecognizer&) { onSeachClick(); });
    bar->show();
    if (bgView)
        bgView->raise();
}

void TOMessageViewController::creatNavigationItems()
{
    auto* add = new Button(ButtonType::Custom);
    add->setObjectName(QStringLiteral("addButton"));
    Geometry::setFrame(add, QRectF(0, 0, 40, 40));
    add->setImage(Images::named(QStringLiteral("Add")));
    add->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { drowDownItemClick(); }, this);
    drowDownItem = add;
    rightBarItemBtn = add;
    navigationItem()->setRightBarButtonItem(new BarButtonItem(add, navigationItem()));

    const QString language = UserDefaults::standard().stringForKey(QStringLiteral("appLanguage"));
    static const QStringList tabLanguages{QStringLiteral("zh-Hans"), QStringLiteral("ko"), QStringLiteral("zh-Hant-HK"),
                                          QStringLiteral("zh-Hant"), QStringLiteral("ja")};
    if (tabLanguages.contains(language)) {
        navigationItem()->setLeftBarButtonItem(nullptr);
        return;
    }
    auto* menu = new BarButtonItem(Images::named(QStringLiteral("menu_Icon")), BarButtonItem::Style::Plain,
                                   [this](BarButtonItem&) { returnButtonOnClick(); }, navigationItem());
    menu->setObjectName(QStringLiteral("drawerButton"));
    navigationItem()->setLeftBarButtonItem(menu);
}

void TOMessageViewController::drowDownItemClick()
{
    if (!drowDownItem)
        return;
    const bool selected = !drowDownItem->isSelected();
    drowDownItem->setSelected(selected);
    drowDownItem->setImage(Images::named(selected ? QStringLiteral("addx") : QStringLiteral("Add")));
    if (!bgView)
        return;
    bgView->setVisible(selected);
    if (selected)
        bgView->raise();
}

void TOMessageViewController::bgViewOnTap()
{
    QPointer<QWidget> layer = bgView;
    Animation::animate(250, [layer] {
        if (layer)
            layer->hide();
    });
    resetAddButton();
}

void TOMessageViewController::resetAddButton()
{
    if (!drowDownItem)
        return;
    drowDownItem->setImage(Images::named(QStringLiteral("Add")));
    drowDownItem->setSelected(false);
}

void TOMessageViewController::touchesBegan(const QList<Touch>& touches)
{
    BaseTableViewController::touchesBegan(touches);
    resetAddButton();
}

void TOMessageViewController::buttonOnClick(int tag)
{
    QPointer<QWidget> layer = bgView;
    Animation::animate(250, [layer] {
        if (layer)
            layer->hide();
    });
    ViewController* screen = nullptr;
    if (tag == kTagScan) {
        screen = new BRScanningViewController;
    } else if (tag == kTagGroup) {
        screen = new TOCreatGroupViewController;
        screen->setTitle(AppLocalizedString(QStringLiteral("选择联系人")));
    } else if (tag == kTagAddFriend) {
        screen = new TOAddPeopleViewController;
    }
    if (screen) {
        screen->setHidesBottomBarWhenPushed(true);
        if (navigationController())
            navigationController()->pushViewController(screen, true);
        else
            delete screen;
    }
    resetAddButton();
    if (drowDownItem)
        navigationItem()->setRightBarButtonItem(new BarButtonItem(drowDownItem.data(), navigationItem()));
}

void TOMessageViewController::onSendBtn()
{
    if (navigationController())
        navigationController()->pushViewController(new TOContactsViewController, true);
}

void TOMessageViewController::returnButtonOnClick()
{
    if (DrawerController* drawer = drawerController())
        drawer->toggleDrawerSide(DrawerController::Side::Left, true);
}

void TOMessageViewController::onSeachClick()
{
    auto* search = new BRSeachChatListViewController;
    search->fromData = m_dataModel ? m_dataModel->dataSourceArray() : Model::Rows();
    QPointer<TOMessageViewController> self(this);
    search->Block = [self](const std::shared_ptr<TOMessageListModel>& row) {
        if (self)
            self->pushSessionViewController(row);
    };
    presentViewController(search, false);
}

void TOMessageViewController::countDownWithTimer()
{
    if (m_timerIsRun)
        return;
    if (m_timer)
        m_timer->deleteLater();
    m_timer = new BRTimerHolder(this);
    m_timer->startTimer(1.0, this, this, true);
    m_timerIsRun = true;
}

void TOMessageViewController::timerStop()
{
    if (m_timer)
        m_timer->stopTimer();
    m_timerIsRun = false;
}

void TOMessageViewController::onBRTimerFired(BRTimerHolder&)
{
    m_titleConnected = TOSocketManager::sharedInstance().isConnect();
    if (m_titleConnected) {
        changeTitleWithTitle(QStringLiteral("消息"));
        return;
    }
    customTitleView();
    auto* image = new ImageView(Images::named(QStringLiteral("1024-")));
    image->setObjectName(QStringLiteral("titleImage"));
    navigationItem()->setTitleView(image);
}
