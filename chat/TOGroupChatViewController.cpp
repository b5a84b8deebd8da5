#include "chat/TOGroupChatViewController.h"

#include "app/StringExtension.h"
#include "app/TOGlobals.h"
#include "chatdisplay/TOMessageFrameModel.h"
#include "chatdisplay/TOSingleChatCell.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "groups/TOGroupModel.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/lists/TableView.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QDateTime>

TOGroupChatViewController::TOGroupChatViewController(QObject* parent) : TOChatScreen(parent)
{
    m_fromType = 2;
}

TOGroupChatViewController::~TOGroupChatViewController()
{
    writeSessionRow();
}

void TOGroupChatViewController::setGroupName(const QString& name)
{
    m_groupName = name;
    setTitle(name);
}

void TOGroupChatViewController::setGroupInfo(const TOGroupInfoModel& info)
{
    m_groupInfo = info;
    m_groupName = info.groupName;
    setTitle(info.groupName);
    m_destId = Values::integerValue(info.groupId);
}

void TOGroupChatViewController::viewDidLoad()
{
    TOChatScreen::viewDidLoad();
    m_mark = 0;
    auto* settings = new Button(ButtonType::Custom);
    settings->setObjectName(QStringLiteral("groupSettingsButton"));
    Geometry::setFrame(settings, QRectF(0, 0, 35, 35));
    settings->setImage(Images::named(QStringLiteral("settings")), ControlStateFlag::Normal);
    settings->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { groupInfoButtonOnClick(); }, this);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(settings));
    m_version = -1;

    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"),
                       [this](const Notification& n) { acquireNewMessage(n.object.toMap()); });
    center.addObserver(&m_rowWatch, QStringLiteral("NOTIFICATION_REFRESH_QUITGROUPS"), [this](const Notification&) { delGroup(); });
    for (const char* name : {"REFRESH_GROUPCHATTABLEVIEW", "NOTIFICATION_DELETEFRIEND_VIDEOSUCCESS"})
        center.addObserver(this, QString::fromLatin1(name), [this](const Notification&) { reloadGroup(); });
    center.addObserver(&m_rowWatch, QStringLiteral("NOTIFICATION_REFRESH_GROUPS_NAME"), [this](const Notification& n) {
        // The store announces renames of any group: another group's name is not this chat's.
        const QVariant groupId = n.userInfo.value(QStringLiteral("groupId"));
        if (groupId.isValid() && Values::string(groupId) != groupIdText())
            return;
        refreshGroupName(Values::string(n.userInfo.value(QStringLiteral("name"))));
    });
    center.addObserver(this, QStringLiteral("MessageReCall"), [this](const Notification& n) { MessageReCall(n.object.toMap()); });
    m_isDelGroup = false;
    createSubViews();
    getGroupMemberInfo();
    QPointer<TOGroupChatViewController> self(this);
    Dispatch::asyncMain([self] {
        if (self)
            self->scrollToBottomWithAnimated(true);
    });
    getBiMoneyData();
}

void TOGroupChatViewController::viewWillAppear(bool animated)
{
    TOChatScreen::viewWillAppear(animated);
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, true);
}

void TOGroupChatViewController::createSubViews()
{
    TOChatScreen::createSubViews();
    loadHistoryRows();
    if (m_messagesArray.isEmpty()) {
        QPointer<TOGroupChatViewController> self(this);
        m_tableView->setRefreshHeader(RefreshHeader::headerWithRefreshingBlock([self] {
            if (self)
                self->requestDataWithDroppingDownRefresh();
        }));
    }
    m_tableView->reloadData();
}

bool TOGroupChatViewController::rowShowsName() const
{
    return TOGlobals::groupShowNameIsShowNameIdWith(groupIdText());
}

void TOGroupChatViewController::reloadGroup()
{
    if (!m_tableView)
        return;
    loadHistoryRows();
    m_tableView->reloadData();
    if (!m_messagesArray.isEmpty())
        scrollToBottomWithAnimated(true);
}

void TOGroupChatViewController::requestDataWithDroppingDownRefresh()
{
    if (m_tableView->refreshHeader())
        m_tableView->refreshHeader()->endRefreshing();
    if (!m_messagesArray.isEmpty() && m_messagesArray.first()->message())
        m_version = Values::integerValue(m_messagesArray.first()->message()->version);
}

void TOGroupChatViewController::reloadDataAndTableViewScrollPositionBottom()
{
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    const int rows = m_tableView->numberOfRowsInSection(0);
    if (rows > 0)
        m_tableView->scrollToRowAtIndexPath(IndexPath::forRow(rows - 1, 0), TableViewScrollPosition::Bottom, true);
}

void TOGroupChatViewController::messageDidEnd()
{
    if (m_tableView)
        m_tableView->reloadData();
    scrollToBottomWithAnimated(false);
}

void TOGroupChatViewController::didSendMesage(const QString& text)
{
    TOChatScreen::didSendMesage(text);
    reloadDataAndTableViewScrollPositionBottom();
}

void TOGroupChatViewController::addMessage(const QString& text, qint64)
{
    auto message = std::make_shared<TOMessageModel>();
    message->content = text;
    message->fromId = QStringLiteral("0");
    message->messageType = QStringLiteral("2");
    message->sendTime = QString::asprintf("%lf", double(QDateTime::currentMSecsSinceEpoch()));
    appendMessageRow(message);
}

void TOGroupChatViewController::setTitleWithCount(const QString& name, qsizetype count)
{
    setTitle(QStringLiteral("%1(%2)").arg(name).arg(count));
}

void TOGroupChatViewController::getGroupMemberInfo()
{
    const QString groupId = groupIdText();
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    const QString table = TOSQDBGroupDataModel::memberTableName(groupId);
    if (table.isEmpty())
        return;
    if (!groups.isExistWithTableName(table))
        groups.initGroupMemberTabel(groupId);
    const auto members = groups.queryDataFromGroupMemberDataBaseWithGroupId(groupId);
    const QString name = m_groupModel ? m_groupModel->name : m_groupName;
    if (!members.isEmpty()) {
        setTitleWithCount(name, members.size());
        return;
    }
    // The answer is applied even when the screen has gone meanwhile: the store is filled.
    QPointer<TOGroupChatViewController> self(this);
    const auto mark = groups.removalMark(groupId);
    TOContactsManager::queryGroupMemberWithGroupId(groupId, [self, groupId, table, name, mark](int result,
                                                                                              const QVariant& data) {
        const QVariant list = data.toMap().value(QStringLiteral("info"), data);
        if (result != 1 || !Values::isList(list) || TOSQDBGroupDataModel::sharedInstance().removedSince(mark))
            return;
        QList<TOSQLStatement> statements;
        for (const QVariant& entry : list.toList()) {
            if (!Values::isMap(entry))
                continue;
            auto member = TOContactsModel::initWithGroupMemberDic(entry.toMap());
            if (!member)
                continue;
            if (auto statement = insertSqlWithTableName(table, *member, groupId))
                statements << *statement;
        }
        TOSQDBGroupDataModel::sharedInstance().insertDataWithStrArray(statements);
        if (self)
            self->setTitleWithCount(name, list.toList().size());
    });
}

std::optional<TOSQLStatement> TOGroupChatViewController::insertSqlWithTableName(const QString& tableName,
                                                                                const TOContactsModel& member,
                                                                                const QString& groupId)
{
    if (tableName.isEmpty() || tableName != TOSQDBGroupDataModel::memberTableName(groupId))
        return std::nullopt;
    return TOSQDBGroupDataModel::memberInsertStatement(member, groupId);
}

void TOGroupChatViewController::refreshGroupName(const QString& name)
{
    if (m_preSession)
        m_preSession->name = name;
    m_groupName = name;
    if (m_groupModel)
        m_groupModel->name = name;
    setTitleWithCount(name, TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupId(groupIdText()).size());
}

void TOGroupChatViewController::acquireNewMessage(const QVariantMap& dic)
{
    if (Values::integerValue(Values::string(dic.value(QStringLiteral("fromType")))) != 2
        || Values::integerValue(Values::string(dic.value(QStringLiteral("destId")))) != m_destId)
        return;
    // A repeated announcement of the newest message adds no row; the redraw still runs.
    (void)appendAnnouncedMessage(dic);
    redrawAfterAnnouncedMessage();
}

void TOGroupChatViewController::redrawAnnouncedMessages()
{
    m_tableView->reloadData();
    scrollToBottomWithAnimated(true);
}

void TOGroupChatViewController::MessageReCall(const QVariantMap& dic)
{
    // It deletes only its own sender's message of its conversation; its notice is stored either way.
    TOChatMessageManager::applyRecall(dic);
    m_messagesArray.clear();
    reloadGroup();
}

void TOGroupChatViewController::groupInfoButtonOnClick()
{
    auto* detail = new TOGroupSituationViewController;
    detail->setFromType(m_fromType);
    detail->setDestId(m_destId);
    detail->setDelegate(this);
    detail->setSessionId(m_preSession ? m_preSession->sessionId : conversationId());
    if (navigationController())
        navigationController()->pushViewController(detail, true);
    else
        delete detail;
}

void TOGroupChatViewController::leftWithRowWriteSuppressed()
{
    if (!m_preSession)
        return;
    const auto store = TOSQDBMessageDataModel::sharedInstance();
    const auto stored = store->querySessionListWithmsgId(m_preSession->sessionId);
    // A group quit from its page has no row any more: nothing comes back.
    if (stored.isEmpty() || !stored.first() || stored.first()->unReadMessageNum == m_preSession->unReadMessageNum)
        return;
    TOMessageListModel row = *stored.first();
    row.unReadMessageNum = m_preSession->unReadMessageNum;
    store->upDataToSessionListWithSessionModel(row);
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));
}

void TOGroupChatViewController::fillSessionRow(TOMessageListModel& row) const
{
    row.disturbFlag = TOSQDBGroupDataModel::sharedInstance().queryGroupReceiveTipWithGroupId(groupIdText()) ? QStringLiteral("1")
                                                                                                          : QStringLiteral("0");
}

std::shared_ptr<TOContactsModel> TOGroupChatViewController::knownPerson(const QString& userId) const
{
    auto& contacts = TOSQDBContactsDataModel::sharedInstance();
    if (contacts.isFriendWithContactId(userId)) {
        const auto rows = contacts.queryDataFromDataBaseWithFriendContactId(userId);
        if (!rows.isEmpty())
            return rows.first();
    }
    const QString groupId = m_groupModel && !m_groupModel->groupId.isEmpty() ? m_groupModel->groupId : groupIdText();
    const auto members = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupIdUid(groupId, userId);
    return members.isEmpty() ? nullptr : members.first();
}

void TOGroupChatViewController::singleChatCellDidTapIconImageViewWithUserId(qint64 userId)
{
    const QString id = QString::number(userId);
    if (id == StringExtension::acquireUserId())
        return;
    auto* page = new TODetailViewController;
    page->setUserId(userId);
    if (auto person = knownPerson(id)) {
        page->setPreFriend(person);
    } else {
        QPointer<TODetailViewController> weakPage(page);
        TOContactsManager::queryUserWithdestId(id, [weakPage](int result, const QVariant& data) {
            if (result == 1 && weakPage && Values::isMap(data))
                weakPage->setPreFriend(TOContactsModel::initWithDic(data.toMap()));
        });
    }
    if (navigationController())
        navigationController()->pushViewController(page, true);
    else
        delete page;
}

void TOGroupChatViewController::singleChatCellDidLongPrassTapIconImageViewWithUserId(qint64 userId)
{
    SystemSound::AudioServicesPlaySystemSound(SystemSound::kVibrate);
    const QString id = QString::number(userId);
    if (id == StringExtension::acquireUserId())
        return;
    // Someone neither a friend nor a stored member is asked of the server, and the mention is
    // written at once, before any answer: without a name.
    const auto person = knownPerson(id);
    if (!person)
        TOContactsManager::queryUserWithdestId(id, [](int, const QVariant&) {});
    const QString name = !person ? QString() : (person->nickName.isEmpty() ? person->markName : person->nickName);
    TOTextView* text = m_inputFunctionView->textView();
    text->setText(QStringLiteral("%1 @%2 ").arg(text->text(), name));
}

