#include "chat/TOChatScreen.h"

#include "app/AppLocalizedString.h"
#include "app/BRDevice.h"
#include "app/StringExtension.h"
#include "app/TOShowLoding.h"
#include "calls/BRMediaNotification.h"
#include "chat/TOChatToolManager.h"
#include "chatdisplay/ChatClock.h"
#include "chatdisplay/TOMessageFrameModel.h"
#include "chatdisplay/TOSingleChatCell.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/media/CapturePermission.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/lists/TableView.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "storage/TOSQDBTopListDataModel.h"

#include <QDateTime>

#include <utility>

namespace {

constexpr double kInputBarHeight = 55;
constexpr double kPanelHeight = 210;
const QColor kChatBackground = QColor::fromRgbF(0.9215686274509803, 0.9215686274509803, 0.9215686274509803);

}  // namespace

TOChatScreen::TOChatScreen(QObject* parent) : ViewController(parent)
{
    // The view ends at the navigation bar, so the panels below the input bar stay out of sight.
    setEdgesForExtendedLayout(EdgeNone);
}

TOChatScreen::~TOChatScreen()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    NotificationCenter::defaultCenter().removeObserver(&m_rowWatch);
    // The red-packet popup sits on the window, not in this screen's view: it goes with the chat.
    if (m_showRedPacketView)
        m_showRedPacketView->setDelegate(nullptr);
    removeRedPacketView();
}

QString TOChatScreen::conversationId() const
{
    return (destType() == QLatin1String("2") ? QStringLiteral("200000") : QStringLiteral("100000")) + QString::number(m_destId);
}

void TOChatScreen::viewDidLoad()
{
    ViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), Qt::white);
    m_uuIdStr = StringExtension::createUUID();
    m_chatMessageManager = TOChatMessageManager::initWithConversationKey(QString::number(m_destId), destType());
    auto& center = NotificationCenter::defaultCenter();
    for (const char* name : {"UIKeyboardWillShowNotification", "UIKeyboardWillHideNotification"}) {
        const QString key = QString::fromLatin1(name);
        center.addObserver(this, key, [this, key](const Notification& n) { keyboardWillChangeFrameNotification(key, n.userInfo); });
    }
    customBackButton();
}

void TOChatScreen::customBackButton()
{
    if (m_fromSaoyisaoFlag != 15)
        return;
    QPointer<TOChatScreen> self(this);
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(AppLocalizedString(QStringLiteral("返回")), BarButtonItem::Style::Plain,
                                                             [self](BarButtonItem&) {
                                                                 if (self)
                                                                     self->returnButtonOnClick();
                                                             }));
}

void TOChatScreen::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    NotificationCenter::defaultCenter().post(QStringLiteral("UIAudioPlayerDidFinishPlayVoiceNotification"));
}

void TOChatScreen::didLetGo()
{
    // New messages, receipts and recalls now reach it as any chat that is not open: stored and
    // counted by the engine and the conversation list, with no read receipt and no row. The
    // conversation row is written when the screen goes, after the reply that holds it.
    ViewController::didLetGo();
    removeRedPacketView();
    if (rowWriteSuppressed())
        leftWithRowWriteSuppressed();
    m_leftWhileHeld = true;
}

void TOChatScreen::createSubViews()
{
    const double W = Screen::kWidth;
    const double H = Screen::kHeight;
    const double S = BRDevice::currentDevice().statusBarHeight();
    QWidget* root = view();
    Geometry::setBackgroundColor(root, kChatBackground);

    m_tableView = new TableView(QRectF(0, 0, W, H - kInputBarHeight - (S + 44)), TableViewStyle::Plain, root);
    m_tableView->setObjectName(QStringLiteral("chatTableView"));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setShowsVerticalScrollIndicator(false);
    Geometry::setBackgroundColor(m_tableView, kChatBackground);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);

    m_inputFunctionView = new TOInputFunctionView(QRectF(0, Geometry::frame(m_tableView).bottom(), W, kInputBarHeight), root);
    m_inputFunctionView->setDelegate(this);
    // The bar's recording overlay, kept by the screen and shown in its view.
    m_recordView = m_inputFunctionView->recordView();
    m_recordView->setParent(root);
    m_recordView->hide();

    // The group screen shows its emoji panel (below the visible area) and answers it; the
    // one-to-one screen keeps one that is neither shown nor answered.
    const QRectF panelFrame(0, Geometry::frame(m_inputFunctionView).bottom(), W, kPanelHeight);
    if (isGroupScreen()) {
        m_emojiFaceView = new TOEmojiFaceView(panelFrame, root);
        m_emojiFaceView->setDelegate(this);
    } else {
        m_unshownEmojiFaceView = std::make_unique<TOEmojiFaceView>(panelFrame, nullptr);
        m_emojiFaceView = m_unshownEmojiFaceView.get();
    }

    m_chatToolView = new TOChatToolView(QRectF(0, Geometry::frame(m_emojiFaceView).y(), W, kPanelHeight),
                                        destType() == QLatin1String("2") ? 2 : 1, root);
    m_chatToolView->setBackgroundColor(Qt::white);
    m_chatToolView->setDelegate(this);
    if (isGroupScreen())
        m_inputFunctionView->raise();
    scrollToBottomWithAnimated(true);
    StickerCenter::sharedCenter().setDelegate(this);
    StickerCenter::sharedCenter().showShortcutPopover(m_inputFunctionView->emojiButton(), m_inputFunctionView->textView());
}

bool TOChatScreen::hidesTimeAfter(const TOMessageModel& message, const TOMessageModel* previous)
{
    return hidesTimeAfter(message, previous, StringExtension::acquireUserId(), ChatClock::serverAhead());
}

bool TOChatScreen::hidesTimeAfter(const TOMessageModel& message, const TOMessageModel* previous, const QString& me,
                                  qint64 serverAhead)
{
    // Both on the phone's clock: the peer's times are the server's.
    const qint64 before = previous ? ChatClock::phoneTime(*previous, me, serverAhead) : 0;
    return ChatClock::phoneTime(message, me, serverAhead) - before < 30001;
}

void TOChatScreen::loadHistoryRows()
{
    m_messagesArray.clear();
    auto messages = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(conversationId());
    if (messages.isEmpty())
        return;
    // In order on one clock, or a phone whose clock is off would put its own messages after the
    // answers to them.
    ChatClock::sortNewestFirst(messages);
    ++m_number;
    const QString me = StringExtension::acquireUserId();
    const qint64 serverAhead = ChatClock::serverAhead();
    const bool showsName = rowShowsName();
    // Newest first: each row's time label against the next older message.
    for (int i = 0; i < messages.size(); ++i) {
        if (!messages.at(i))
            continue;
        const TOMessageModel* older = i + 1 < messages.size() ? messages.at(i + 1).get() : nullptr;
        messages.at(i)->hideTime = hidesTimeAfter(*messages.at(i), older, me, serverAhead);
        addHistoryRow(messages.at(i), showsName, me);
    }
}

void TOChatScreen::appendMessageRow(const std::shared_ptr<TOMessageModel>& message)
{
    const TOMessageModel* last = m_messagesArray.isEmpty() ? nullptr : m_messagesArray.last()->message().get();
    message->hideTime = hidesTimeAfter(*message, last);
    auto frame = std::make_shared<TOMessageFrameModel>();
    frame->setIsShowName(rowShowsName());
    frame->setMessage(message);
    m_messagesArray.append(frame);
}

std::shared_ptr<TOMessageModel> TOChatScreen::appendAnnouncedMessage(const QVariantMap& dic)
{
    const QString msgId = Values::string(dic.value(QStringLiteral("msgId")));
    if (!m_messagesArray.isEmpty() && m_messagesArray.last()->message() && m_messagesArray.last()->message()->msgId == msgId)
        return nullptr;
    const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(msgId);
    std::shared_ptr<TOMessageModel> message = stored.isEmpty() ? nullptr : stored.first();
    if (!message)
        message = messageWithDict(dic);
    message->isTranslateContentShow = true;
    appendMessageRow(message);
    return message;
}

void TOChatScreen::redrawAfterAnnouncedMessage()
{
    if (m_announcedRedrawDone) {
        m_announcedRedrawAgain = true;
        return;
    }
    redrawAnnouncedMessages();
    m_announcedRedrawDone = true;
    QPointer<TOChatScreen> self(this);
    Dispatch::asyncMain([self] {
        if (!self)
            return;
        self->m_announcedRedrawDone = false;
        if (std::exchange(self->m_announcedRedrawAgain, false))
            self->redrawAnnouncedMessages();
    });
}

void TOChatScreen::addMessageFrameModelToMessagesArrayWithDataMessage(const std::shared_ptr<TOMessageModel>& message)
{
    addHistoryRow(message, rowShowsName(), StringExtension::acquireUserId());
}

void TOChatScreen::addHistoryRow(const std::shared_ptr<TOMessageModel>& message, bool showsName, const QString& me)
{
    if (!message)
        return;
    auto frame = std::make_shared<TOMessageFrameModel>();
    frame->setIsShowName(showsName);
    frame->setMessage(message);
    historyRowAdded(*message, me);
    m_messagesArray.prepend(frame);
}

void TOChatScreen::addMessageFrameModelToMessagesArrayWithDataDict(const QVariantMap& dic)
{
    addMessageFrameModelToMessagesArrayWithDataMessage(messageWithDict(dic));
    if (!isGroupScreen())
        reloadDataAndTableViewScrollPositionBottom();
}

std::shared_ptr<TOMessageModel> TOChatScreen::messageWithDict(const QVariantMap& dic)
{
    auto message = std::make_shared<TOMessageModel>();
    auto text = [&dic](const char* key) { return Values::string(dic.value(QLatin1String(key))); };
    message->fromType = text("fromType");
    message->destId = text("destId");
    message->fromId = text("fromId");
    message->version = text("version");
    message->msgId = text("msgId");
    message->messageType = text("messageType");
    message->content = text("content");
    message->durantion = text("durantion");
    message->status = text("status");
    message->sendTime = text("sendTime");
    message->translateContent = text("translateContent");
    message->audioLocationPath = text("audioLocationPath");
    message->sessionId = text("sessionId");
    message->language_type = text("language_type");
    message->fromName = text("fromName");
    message->imageIconUrl = text("imageIconUrl");
    return message;
}

void TOChatScreen::scrollToBottomWithAnimated(bool animated)
{
    if (!m_tableView || m_tableView->isTracking() || m_tableView->isDragging() || m_tableView->isDecelerating())
        return;
    const int rows = m_tableView->numberOfRowsInSection(0);
    if (rows <= 0 || m_messagesArray.isEmpty())
        return;
    m_tableView->scrollToRowAtIndexPath(IndexPath::forRow(std::min<int>(rows, int(m_messagesArray.size())) - 1, 0),
                                        TableViewScrollPosition::Bottom, animated);
}

void TOChatScreen::inputFunctionViewAutoChangeWithRect(const QRectF& rect, const QRectF& inputFunctionViewRect, double duration,
                                                       int state)
{
    if (!m_inputFunctionView)
        return;
    const QRectF V = Geometry::frame(view());
    QPointer<TOChatScreen> self(this);
    Animation::animate(int(duration * 1000), [self, rect, inputFunctionViewRect, V, state] {
        if (!self)
            return;
        const QRectF bar(0, V.height() - rect.height() - inputFunctionViewRect.height(), V.width(), inputFunctionViewRect.height());
        self->m_inputFunctionView->setFrame(bar);
        QRectF table = Geometry::frame(self->m_tableView);
        Geometry::setFrame(self->m_tableView, QRectF(0, 0, table.width(), bar.top()));
        auto placePanel = [&V](QWidget* panel, double top) {
            Geometry::setFrame(panel, QRectF(0, top, V.width(), Geometry::frame(panel).height()));
        };
        switch (state) {
        case 0:
        case 1:
            self->m_isClick = false;
            placePanel(self->m_emojiFaceView, V.height());
            placePanel(self->m_chatToolView, V.height());
            break;
        case 2:
            self->m_isClick = false;
            placePanel(self->m_chatToolView, V.height());
            placePanel(self->m_emojiFaceView, V.height() - rect.height());
            break;
        case 3:
            self->m_isClick = false;
            placePanel(self->m_emojiFaceView, V.height());
            placePanel(self->m_chatToolView, V.height() - rect.height());
            break;
        default:
            break;
        }
    }, [self](bool) {
        if (self)
            self->scrollToBottomWithAnimated(true);
    });
}

void TOChatScreen::keyboardWillChangeFrameNotification(const QString& name, const QVariantMap& userInfo)
{
    const QRectF end = userInfo.value(QStringLiteral("UIKeyboardFrameEndUserInfoKey")).toRectF();
    m_duration = userInfo.value(QStringLiteral("UIKeyboardAnimationDurationUserInfoKey")).toDouble();
    if (!isViewLoaded() || !m_inputFunctionView)
        return;
    if (name == QLatin1String("UIKeyboardWillShowNotification")) {
        m_keyboardRect = end;
        inputFunctionViewAutoChangeWithRect(end, m_inputFunctionView->frame(), m_duration, 1);
    } else if (!m_isClick) {
        inputFunctionViewAutoChangeWithRect(QRectF(), m_inputFunctionView->frame(), m_duration, 1);
    }
}

// The receipts still to go out, and the engine that sends them.
struct TOChatScreen::ReceiptQueue {
    std::shared_ptr<TOChatMessageManager> engine;
    QStringList msgIds;
    qsizetype next = 0;
    bool scheduled = false;
};

namespace {

// How many receipts a turn of the event loop sends.
constexpr qsizetype kReceiptsPerTurn = 200;

}  // namespace

void TOChatScreen::queueReadReceipts(const QStringList& msgIds)
{
    if (msgIds.isEmpty() || !m_chatMessageManager)
        return;
    if (!m_receipts || m_receipts->next >= m_receipts->msgIds.size())
        m_receipts = std::make_shared<ReceiptQueue>(ReceiptQueue{m_chatMessageManager, {}, 0, false});
    m_receipts->msgIds += msgIds;
    if (m_receipts->scheduled)
        return;
    m_receipts->scheduled = true;
    Dispatch::asyncMain([queue = m_receipts] { sendReceiptSlice(queue, kReceiptsPerTurn); });
}

void TOChatScreen::sendReceiptSlice(const std::shared_ptr<ReceiptQueue>& queue, qsizetype count)
{
    queue->scheduled = false;
    const qsizetype end = std::min(queue->msgIds.size(), queue->next + count);
    // Sent as the engine sends any receipt: never stored, no completion.
    const qsizetype from = std::exchange(queue->next, end);
    queue->engine->sendReadReceipts(queue->msgIds.mid(from, end - from));
    if (queue->next >= queue->msgIds.size())
        return;
    queue->scheduled = true;
    Dispatch::asyncMain([queue] { sendReceiptSlice(queue, kReceiptsPerTurn); });
}

void TOChatScreen::flushReadReceipts()
{
    if (m_receipts && m_receipts->next < m_receipts->msgIds.size())
        sendReceiptSlice(m_receipts, m_receipts->msgIds.size());
}

qsizetype TOChatScreen::pendingReadReceipts() const
{
    return m_receipts ? m_receipts->msgIds.size() - m_receipts->next : 0;
}

std::shared_ptr<TOMessageModel> TOChatScreen::creatMessageFrameModel(const QVariant& content, qint64, qint64 messageType)
{
    if (!m_chatMessageManager)
        return nullptr;
    // What the screen sends goes after the receipts of its history.
    flushReadReceipts();
    if (messageType == 33) {
        // A receipt is sent and never shown: no row, no time label.
        return m_chatMessageManager->creatMessageMdodelWithmessageType(33, content, nullptr, {});
    }
    const std::shared_ptr<TOMessageModel> previous = m_messagesArray.isEmpty() ? nullptr : m_messagesArray.last()->message();
    QPointer<TOChatScreen> self(this);
    auto message = m_chatMessageManager->creatMessageMdodelWithmessageType(
        messageType, content, previous, [self](const std::shared_ptr<TOMessageModel>&) {
            if (self)
                self->messageDidEnd();
        });
    if (!message)
        return nullptr;
    message->hideTime = hidesTimeAfter(*message, previous.get());
    auto frame = std::make_shared<TOMessageFrameModel>();
    frame->setIsShowName(rowShowsName());
    frame->setMessage(message);
    m_messagesArray.append(frame);
    reloadDataAndTableViewScrollPositionBottom();
    return message;
}

void TOChatScreen::sendMessageWithMessage(const std::shared_ptr<TOMessageModel>& message)
{
    flushReadReceipts();
    if (m_chatMessageManager && message)
        m_chatMessageManager->sendMessageWithMessage(message, [](const std::shared_ptr<TOMessageModel>&) {});
}

void TOChatScreen::singleChatCellDidClickResend(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>& message)
{
    if (!message || !m_chatMessageManager)
        return;
    flushReadReceipts();
    message->isHide = false;
    message->sendStatus = 2;
    TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithmessageModel(*message);
    for (const auto& frame : m_messagesArray)
        if (frame->message() == message)
            frame->setMessage(message);
    reloadDataAndTableViewScrollPositionBottom();
    // Short videos are uploaded again by the video road from their local file.
    if (message->messageType == QLatin1String("30")) {
        resendVideo(message);
        return;
    }
    QPointer<TOChatScreen> self(this);
    m_chatMessageManager->reSendMessage(message, [self](const std::shared_ptr<TOMessageModel>& m) {
        if (!m)
            return;
        TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithmessageModel(*m);
        if (!self)
            return;
        for (const auto& frame : self->m_messagesArray)
            if (frame->message() == m)
                frame->setMessage(m);
        self->reloadDataAndTableViewScrollPositionBottom();
    });
}

void TOChatScreen::addMessageWithRedPacket(const QString& content, qint64 from)
{
    (void)creatMessageFrameModel(content, from, 17);
}

void TOChatScreen::addMessageWithTransfer(const QString& content, qint64 from)
{
    (void)creatMessageFrameModel(content, from, 18);
}

void TOChatScreen::addMessageWithConfirmReceiveRedPacket(const QString& content, qint64 from)
{
    (void)creatMessageFrameModel(content, from, 19);
}

void TOChatScreen::addMessageWithNameCard(const QString& content, qint64 from)
{
    (void)creatMessageFrameModel(content, from, 28);
}

void TOChatScreen::deleteMsgHistory()
{
    m_messagesArray.clear();
    if (m_tableView)
        m_tableView->reloadData();
    if (!m_preSession)
        return;
    m_preSession->lastMsg = QString();
    m_preSession->messageType = 2;
    TOSQDBMessageDataModel::sharedInstance()->upDataToSessionListWithSessionModel(*m_preSession);
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));
}

void TOChatScreen::returnButtonOnClick()
{
    NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    if (m_fromSaoyisaoFlag == 15)
        navigation->popToRootViewController(true);
    else
        navigation->popViewController(true);
}

void TOChatScreen::writeSessionRow()
{
    if (rowWriteSuppressed() && !m_leftWhileHeld)
        leftWithRowWriteSuppressed();
    if (m_messagesArray.isEmpty() || rowWriteSuppressed() || !m_preSession)
        return;
    const auto message = m_messagesArray.last()->message();
    if (!message)
        return;
    TOMessageListModel& row = *m_preSession;
    // Messages that came after the user left were counted unread by the list: the count stays.
    if (m_leftWhileHeld) {
        const auto stored = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(row.sessionId);
        if (!stored.isEmpty() && stored.first())
            row.unReadMessageNum = stored.first()->unReadMessageNum;
    }
    row.lastMsg = message->content;
    row.lastTime = message->sendTime;
    row.fromId = message->fromId;
    row.messageType = Values::integerValue(message->messageType);
    fillSessionRow(row);
    row.topFlag = TOSQDBTopListDataModel::sharedInstance().queryTopFlagWithDestId(QString::number(m_destId), destType());
    if (row.topFlag != QLatin1String("1"))
        row.topFlag = QStringLiteral("0");
    TOSQDBMessageDataModel::sharedInstance()->upDataToSessionListWithSessionModel(row);
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));
}

// Input bar.

void TOChatScreen::didClickOnVoiceButtonWithSelected(bool selected)
{
    m_isClick = selected;
    TOTextView* text = m_inputFunctionView->textView();
    if (selected) {
        text->resignFirstResponder();
        m_inputFunctionViewRect = m_inputFunctionView->frame();
        QRectF bar = m_inputFunctionView->frame();
        bar.setHeight(kInputBarHeight);
        m_inputFunctionView->setFrame(bar);
        inputFunctionViewAutoChangeWithRect(QRectF(), m_inputFunctionView->frame(), m_duration, 0);
    } else {
        text->becomeFirstResponder();
        inputFunctionViewAutoChangeWithRect(m_keyboardRect, m_inputFunctionViewRect, m_duration, 0);
    }
}

void TOChatScreen::didClickOnEmojiButtonWithSelected(bool selected)
{
    m_isClick = selected;
    TOTextView* text = m_inputFunctionView->textView();
    if (selected)
        StickerCenter::sharedCenter().attachStickerKeyboard(text);
    else
        StickerCenter::sharedCenter().switchToSystemKeyboard();
    text->becomeFirstResponder();
}

void TOChatScreen::didClickOnAddButtonWithSelected(bool selected)
{
    m_isClick = selected;
    TOTextView* text = m_inputFunctionView->textView();
    if (selected) {
        text->resignFirstResponder();
        inputFunctionViewAutoChangeWithRect(Geometry::frame(m_chatToolView), m_inputFunctionView->frame(), m_duration, 3);
    } else {
        text->becomeFirstResponder();
    }
}

void TOChatScreen::inputFunctionViewDidChangeHeight(TOInputFunctionView&, double d)
{
    QRectF table = Geometry::frame(m_tableView);
    table.setHeight(table.height() - d);
    Geometry::setFrame(m_tableView, table);
    scrollToBottomWithAnimated(true);
}

void TOChatScreen::didSendMesage(const QString& text)
{
    (void)creatMessageFrameModel(text, 0, 2);
    m_inputFunctionView->textView()->setText(QString());
}

// Emoji panel.

void TOChatScreen::emojiFaceViewDidClickOnEmojiButton(const QString& token, const QString& imageName)
{
    m_inputFunctionView->textView()->insertFaceWithEmojiNameStr(imageName, token);
}

void TOChatScreen::emojiFaceViewDidClickOnDeleteButton()
{
    m_inputFunctionView->textView()->deleteEmoji();
}

void TOChatScreen::emojiFaceViewDidClickOnSendButton()
{
    TOTextView* textView = m_inputFunctionView->textView();
    const QString text = textView->text();
    if (text.isEmpty()) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("消息不能为空哦")));
        return;
    }
    (void)creatMessageFrameModel(text, 0, 2);
    reloadDataAndTableViewScrollPositionBottom();
    textView->setText(QString());
}

// Table.

int TOChatScreen::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_messagesArray.size());
}

TableViewCell* TOChatScreen::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOSingleChatCell*>(tableView->dequeueReusableCell(QString::fromLatin1(TOSingleChatCell::kReuseIdentifier)));
    if (!cell)
        cell = new TOSingleChatCell(TableViewCellStyle::Default);
    if (indexPath.row < 0 || indexPath.row >= m_messagesArray.size())
        return cell;
    const auto& frame = m_messagesArray.at(indexPath.row);
    const bool showName = displayShowsName();
    frame->setIsShowName(showName);
    cell->isShowName = showName;
    cell->indexrow = indexPath.row;
    cell->setMessageFrame(frame);
    cell->setDelegate(this);
    return cell;
}

double TOChatScreen::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_messagesArray.size())
        return 0;
    return m_messagesArray.at(indexPath.row)->cellHeight();
}

double TOChatScreen::tableViewEstimatedHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_messagesArray.size())
        return 0;
    return m_messagesArray.at(indexPath.row)->estimatedCellHeight();
}

void TOChatScreen::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath&)
{
    NotificationCenter::defaultCenter().post(QStringLiteral("UIMenuControllerHiddenNotification"));
}

void TOChatScreen::scrollViewWillBeginDragging(ScrollView*)
{
    inputFunctionViewAutoChangeWithRect(QRectF(), m_inputFunctionView->frame(), m_duration, 1);
    Responder::endEditing(view(), true);
    NotificationCenter::defaultCenter().post(QStringLiteral("UIMenuControllerHiddenNotification"));
}

void TOChatScreen::chatToolViewDidClickOnButtonWithIndex(int index)
{
    const bool group = isGroupScreen();
    if (index == 0) {
        openCamera();
    } else if (index == 1) {
        checkImagePickerViewWith(1);
    } else if (index == 2) {
        // Held until the place picker and the snapshot's upload are done: a place confirmed
        // before the user left the chat is still sent into it.
        Retained self(this);
        TOChatToolManager::choosePositionWithController(this, true, [self](const QString& json, const QImage&) {
            if (self && !json.isEmpty())
                (void)self->creatMessageFrameModel(json, 0, 29);
        });
    } else if (index == burnToolIndex()) {
        checkImagePickerViewWith(index);
    } else if ((group && index == 4) || (!group && index == 3)) {
        checkImagePickerVideo();
    } else if (!group && (index == 5 || index == 6)) {
        startCall(index == 5 ? 1 : 0);
    } else if ((group && index == 5) || (!group && index == 7)) {
        sendRedPacketFromTool();
    }
}

void TOChatScreen::sendRedPacketFromTool()
{
    // A packet paid after the user left the chat is still sent into it.
    Retained self(this);
    auto completed = [self](const QString& content) {
        if (!self || content.isEmpty())
            return;
        self->addMessageWithRedPacket(content, 0);
        self->reloadDataAndTableViewScrollPositionBottom();
    };
    const QString id = QString::number(m_destId);
    if (isGroupScreen())
        TOChatToolManager::sendGroupRedPacketWithController(this, m_uBi, m_tongBi, id, completed);
    else
        TOChatToolManager::sendSingleRedPacketWithController(this, m_uBi, m_tongBi, id, completed);
}

void TOChatScreen::openCamera()
{
    // The camera picker opens whatever the permission; a refused one is asked about on top.
    if (CapturePermission::isCameraAvailable())
        openCameraPicker();
    const auto status = CapturePermission::videoAuthorizationStatus();
    if (status == CapturePermission::Status::Restricted || status == CapturePermission::Status::Denied) {
        auto* ask = new AlertController(QStringLiteral("提示"), QStringLiteral("是否打开相机权限"));
        ask->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel);
        ask->addAction(QStringLiteral("确定"), AlertAction::Style::Default, [](AlertAction&) { (void)CapturePermission::openSettings(); });
        presentOverScreen(ask);
    }
    if (CapturePermission::isCameraAvailable())
        return;
    auto* none = new AlertController(AppLocalizedString(QStringLiteral("温馨提示")), AppLocalizedString(QStringLiteral("相机不可用")));
    none->addAction(AppLocalizedString(QStringLiteral("确定")), AlertAction::Style::Default);
    presentOverScreen(none);
}

void TOChatScreen::startCall(qint64 chatType)
{
    const QString peer = QString::number(m_destId);
    // The invitation goes after the receipts of the history, as every message of the screen does.
    flushReadReceipts();
    if (BRDevice::currentDevice().isUsingWifi()) {
        BRMediaNotification::sharedInstance().startChatType(chatType, 0, peer);
        return;
    }
    const QString message = chatType == 1 ? QStringLiteral("在移动网络环境下会影响音频聊天质量，并产生手机流量，确定继续")
                                          : QStringLiteral("在移动网络环境下会影响视频聊天质量，并产生手机流量，确定继续");
    auto* ask = new AlertController(QStringLiteral("提示"), message);
    ask->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel);
    // The screen may be gone by the answer; its receipts still go first.
    QPointer<TOChatScreen> self(this);
    ask->addAction(QStringLiteral("继续"), AlertAction::Style::Destructive, [self, queue = m_receipts, chatType, peer](AlertAction&) {
        if (self)
            self->flushReadReceipts();
        else if (queue && queue->next < queue->msgIds.size())
            sendReceiptSlice(queue, queue->msgIds.size());
        BRMediaNotification::sharedInstance().startChatType(chatType, 0, peer);
    });
    presentViewController(ask, true);
}
