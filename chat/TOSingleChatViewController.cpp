#include "chat/TOSingleChatViewController.h"

#include "platform/ui/controllers/Retained.h"
#include "redpackets/TOTransferResultViewController.h"

#include "app/StringExtension.h"
#include "chat/TOChatDetailInfoViewController.h"
#include "chatdisplay/TOMessageFrameModel.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/lists/TableView.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "storage/TOSQDBStorageDataModel.h"

namespace {

// The first element of a receipt's content array, empty when the content is not one.
QVariantMap firstReceiptElement(const QVariantMap& dic)
{
    const QVariant content = Values::fromJson(Values::string(dic.value(QStringLiteral("content"))).toUtf8());
    if (!Values::isList(content) || content.toList().isEmpty() || !Values::isMap(content.toList().first()))
        return {};
    return content.toList().first().toMap();
}

}  // namespace

TOSingleChatViewController::TOSingleChatViewController(QObject* parent) : TOChatScreen(parent)
{
    // Blacklisting may happen before the screen is shown (the person page on top of it), or
    // after the user left it while a reply still holds it.
    NotificationCenter::defaultCenter().addObserver(&m_rowWatch, QStringLiteral("setBlack"), [this](const Notification&) { setBack(); });
}

TOSingleChatViewController::~TOSingleChatViewController()
{
    writeSessionRow();
}

void TOSingleChatViewController::setName(const QString& name)
{
    m_name = name;
    setTitle(name);
}

void TOSingleChatViewController::viewDidLoad()
{
    TOChatScreen::viewDidLoad();
    setTitle(m_name);
    m_isSetback = false;
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"),
                       [this](const Notification& n) { acquireNewMessage(n.object.toMap()); });
    center.addObserver(this, QStringLiteral("MessageReCall"), [this](const Notification& n) { MessageReCall(n.object.toMap()); });
    center.addObserver(this, QStringLiteral("MessageRead"), [this](const Notification& n) { MessageRead(n.object.toMap()); });
    center.addObserver(&m_rowWatch, QStringLiteral("NOTIFICATION_DELETEFRIEND_MESSAGE"),
                       [this](const Notification& n) { deleteFriendMessage(n.object.toMap()); });
    for (const char* name : {"NOTIFICATION_DELETEFRIEND_VIDEOSUCCESS", "NOTIFICATION_REFRESH_FRIENDS"})
        center.addObserver(this, QString::fromLatin1(name), [this](const Notification&) { reloadData(); });
    center.addObserver(this, QStringLiteral("NOTIFICATION_VIDEOORVOICE_MESSAGE"), [this](const Notification&) { addVideoOrVoiceMessage(); });

    QPointer<TOSingleChatViewController> self(this);
    auto* settings = new BarButtonItem(Images::named(QStringLiteral("settings")), BarButtonItem::Style::Plain, [self](BarButtonItem&) {
        if (self)
            self->detailInfoButtonOnClick();
    });
    settings->setObjectName(QStringLiteral("chatSettingsItem"));
    navigationItem()->setRightBarButtonItem(settings);
    m_version = -1;

    createSubViews();
    auto* header = RefreshHeader::headerWithRefreshingBlock([self] {
        if (self)
            self->requestDataWithDroppingDownRefresh();
    });
    m_tableView->setRefreshHeader(header);
    loadMsgData();
    m_isFirstAppear = true;
    Dispatch::asyncMain([self] {
        if (self)
            self->reloadDataAndTableViewScrollPositionBottom();
    });
    getBiMoneyData();
}

void TOSingleChatViewController::viewWillAppear(bool animated)
{
    TOChatScreen::viewWillAppear(animated);
    if (m_isFirstAppear)
        sendPendingMessage();
    m_readBool = false;
    m_isFirstAppear = false;
}

void TOSingleChatViewController::sendPendingMessage()
{
    if (!m_shouldSendMessage)
        return;
    if (m_shouldSendMessageType == 18)
        addMessageWithTransfer(m_shouldSendMsgModel, 0);
    else
        addMessageWithRedPacket(m_shouldSendMsgModel, 0);
    reloadDataAndTableViewScrollPositionBottom();
}

void TOSingleChatViewController::pushOrSendUnshown(NavigationController* navigation)
{
    if (navigation) {
        navigation->pushViewController(this, true);
        return;
    }
    view();
    sendPendingMessage();
    m_isFirstAppear = false;
    deleteLater();
}

void TOSingleChatViewController::loadMsgData()
{
    m_number = 1;
    loadHistoryRows();
    if (!m_messagesArray.isEmpty()) {
        reloadDataAndTableViewScrollPositionBottom();
        return;
    }
    QPointer<TOSingleChatViewController> self(this);
    auto* header = RefreshHeader::headerWithRefreshingBlock([self] {
        if (self)
            self->requestDataWithDroppingDownRefresh();
    });
    m_tableView->setRefreshHeader(header);
    header->beginRefreshing();
}

void TOSingleChatViewController::requestDataWithDroppingDownRefresh()
{
    if (m_tableView->refreshHeader())
        m_tableView->refreshHeader()->endRefreshing();
    m_tableView->reloadData();
    ++m_number;
}

void TOSingleChatViewController::reloadDataAndTableViewScrollPositionBottom()
{
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    if (m_messagesArray.isEmpty())
        return;
    QPointer<TOSingleChatViewController> self(this);
    Dispatch::after(500, [self] {
        if (!self || self->m_messagesArray.isEmpty())
            return;
        const int rows = self->m_tableView->numberOfRowsInSection(0);
        if (rows > 0)
            self->m_tableView->scrollToRowAtIndexPath(IndexPath::forRow(rows - 1, 0), TableViewScrollPosition::Bottom, true);
    }, this);
}

void TOSingleChatViewController::scrollViewToBottom(bool animated)
{
    const double content = m_tableView->contentSize().height();
    const double height = m_tableView->height();
    if (content > height)
        m_tableView->setContentOffset(QPointF(0, content - height), animated);
    scrollToBottomWithAnimated(true);
}

void TOSingleChatViewController::addMessageWithConfirmTransfer(const QString& content, qint64 from)
{
    (void)creatMessageFrameModel(content, from, 20);
}

bool TOSingleChatViewController::isFromPeer(const QVariant& fromType, const QVariant& fromId) const
{
    return Values::integerValue(Values::string(fromType)) == 1 && Values::integerValue(Values::string(fromId)) == m_destId
           && m_destId != 0;
}

void TOSingleChatViewController::sendReadReceipt(const QString& msgId)
{
    queueReadReceipts({msgId});
    flushReadReceipts();
}

void TOSingleChatViewController::historyRowAdded(const TOMessageModel& message, const QString& me)
{
    // The screen never sets the stored status of a received message: every load of the history
    // sends the receipts of the unread ones again.
    if (message.status != QLatin1String("2") && message.fromId != me)
        queueReadReceipts({message.msgId});
}

void TOSingleChatViewController::acquireNewMessage(const QVariantMap& dic)
{
    if (!isFromPeer(dic.value(QStringLiteral("fromType")), dic.value(QStringLiteral("fromId"))))
        return;
    sendReadReceipt(Values::string(dic.value(QStringLiteral("msgId"))));
    (void)appendAnnouncedMessage(dic);
    // The peer's message means the peer has seen our messages.
    const QString from = Values::string(dic.value(QStringLiteral("fromId")));
    const QString to = Values::string(dic.value(QStringLiteral("destId")));
    auto store = TOSQDBMessageDataModel::sharedInstance();
    for (const auto& frame : m_messagesArray) {
        auto& m = *frame->message();
        if (m.fromId == to && m.destId == from && m.status != QLatin1String("2")) {
            m.status = QStringLiteral("2");
            store->updataStatusToChatDataBaseUserStatus(m.msgId, QStringLiteral("2"));
        }
    }
    redrawAfterAnnouncedMessage();
}

void TOSingleChatViewController::MessageRead(const QVariantMap& dic)
{
    // Only the open chat's peer tells us our messages were read, and only by naming one
    // of this conversation's messages.
    if (!isFromPeer(dic.value(QStringLiteral("fromType")), dic.value(QStringLiteral("fromId"))))
        return;
    const QVariantMap element = firstReceiptElement(dic);
    const QString id = Values::string(element.value(QStringLiteral("id")));
    if (!TOChatMessageManager::isOwnMessageReadBy(id, dic))
        return;
    auto store = TOSQDBMessageDataModel::sharedInstance();
    store->updataStatusToChatDataBaseUserStatus(id, QStringLiteral("2"));
    if (element.contains(QStringLiteral("destId")) || element.contains(QStringLiteral("version")))
        TOSQDBStorageDataModel::sharedInstance().updateMessageReaddestId(Values::string(element.value(QStringLiteral("destId"))),
                                                                         Values::string(element.value(QStringLiteral("version"))));
    const QString me = StringExtension::acquireUserId();
    for (const auto& frame : m_messagesArray) {
        auto& m = *frame->message();
        if (m.fromId == me && m.status != QLatin1String("2")) {
            m.status = QStringLiteral("2");
            store->updataStatusToChatDataBaseUserStatus(m.msgId, QStringLiteral("2"));
        }
    }
    m_tableView->reloadData();
}

void TOSingleChatViewController::MessageReCall(const QVariantMap& dic)
{
    // It deletes only its own sender's message of its conversation; its notice is stored either way.
    TOChatMessageManager::applyRecall(dic);
    m_messagesArray.clear();
    m_tableView->reloadData();
    loadMsgData();
}

void TOSingleChatViewController::deleteFriendMessage(const QVariantMap& dic)
{
    if (Values::integerValue(Values::string(dic.value(QStringLiteral("uid")))) != m_destId)
        return;
    m_isSetback = true;
    if (navigationController())
        navigationController()->popToRootViewController(true);
}

void TOSingleChatViewController::addVideoOrVoiceMessage()
{
    m_messagesArray.clear();
    m_tableView->reloadData();
    loadMsgData();
}

void TOSingleChatViewController::reloadData()
{
    const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(QString::number(m_destId));
    if (!rows.isEmpty() && rows.first())
        setTitle(rows.first()->markName.isEmpty() ? rows.first()->nickName : rows.first()->markName);
    m_tableView->reloadData();
}

void TOSingleChatViewController::singleChatCellDidTapIconImageViewWithUserId(qint64 userId)
{
    auto* page = new TODetailViewController;
    page->setUserId(userId);
    const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(QString::number(userId));
    if (!rows.isEmpty())
        page->setPreFriend(rows.first());
    if (navigationController())
        navigationController()->pushViewController(page, true);
    else
        delete page;
}

void TOSingleChatViewController::detailInfoButtonOnClick()
{
    auto* detail = new TOChatDetailInfoViewController;
    detail->setFromType(m_fromType);
    detail->setDestId(m_destId);
    detail->setSessionId(m_preSession ? m_preSession->sessionId : conversationId());
    detail->setDelegate(this);
    if (navigationController())
        navigationController()->pushViewController(detail, true);
    else
        delete detail;
}

void TOSingleChatViewController::updataSessionNameWith(const QString& name, const QString& headUrl)
{
    m_name = name;
    setTitle(name);
    if (m_preSession)
        m_preSession->headImg = headUrl;
}

void TOSingleChatViewController::fillSessionRow(TOMessageListModel& row) const
{
    row.name = m_name;
    row.disturbFlag = TOSQDBContactsDataModel::sharedInstance().queryContactReceiveTipWithUid(QString::number(m_destId))
                          ? QStringLiteral("1")
                          : QStringLiteral("0");
}

void TOSingleChatViewController::singleChatCellDidClickOnTransfer(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>& message)
{
    if (!message || !navigationController())
        return;
    auto* detail = new TOTransferResultViewController;
    detail->setPreaMessageModel(message);
    // An acceptance answered after the user left the chat is still added to it.
    Retained self(this);
    detail->returnTransferConfirmBlock([self](const QString& content) {
        if (!self)
            return;
        self->addMessageWithConfirmTransfer(content, 0);
        self->reloadDataAndTableViewScrollPositionBottom();
    });
    navigationController()->pushViewController(detail, true);
}
