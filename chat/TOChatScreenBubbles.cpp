// The chat screens' answers to the bubble cell: pictures, burn-after-reading pictures, voice
// status, delete, recall, name cards and the red-packet road.
#include "chat/TOChatScreen.h"

#include "app/AppLocalizedString.h"
#include "app/JSON.h"
#include "app/StringExtension.h"
#include "app/TOShowLoding.h"
#include "chatdisplay/ForwardSending.h"
#include "chatdisplay/RevertEmojiToFriendViewController.h"
#include "chatdisplay/TOMessageContentButton.h"
#include "chatdisplay/TOMessageFrameModel.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "messaging/MessageContent.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"
#include "redpackets/GetRedPacketSucVC.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "translation/ZLPhotoPickerBrowserPhoto.h"
#include "translation/ZLPhotoPickerBrowserViewController.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {

QString bubbleToken()
{
    return UserDefaults::standard().stringForKey(QStringLiteral("lyToken"));
}

QVariantMap bubbleMapAt(const QVariantMap& map, const char* key)
{
    const QVariant value = map.value(QString::fromLatin1(key));
    return Values::isMap(value) ? value.toMap() : QVariantMap();
}

}  // namespace

void TOChatScreen::showForwardedMessage(const std::shared_ptr<TOMessageModel>& message)
{
    if (!message)
        return;
    auto frame = std::make_shared<TOMessageFrameModel>();
    frame->setIsShowName(rowShowsName());
    frame->setMessage(message);
    bool replaced = false;
    for (auto& row : m_messagesArray) {
        if (row->message() && row->message()->msgId == message->msgId) {
            row = frame;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_messagesArray.append(frame);
    reloadDataAndTableViewScrollPositionBottom();
}

void TOChatScreen::revertTofriendWithContentBtnMessage(TOMessageContentButton* contentButton,
                                                       const std::shared_ptr<TOMessageModel>& message)
{
    if (!message || !contentButton)
        return;
    // Pictures and stickers only; the picker is opened whatever the bubble shows yet.
    const qint64 type = Values::integerValue(message->messageType);
    if (type != 3 && type != 34)
        return;
    const ForwardSending::Shown shown = ForwardSending::shownContent(contentButton, *message);
    auto* picker = new RevertEmojiToFriendViewController;
    picker->setRevertImage(shown.image);
    picker->setMessage(message);
    picker->setContentButton(contentButton);
    picker->setEmoji(shown.sticker);
    if (navigationController())
        navigationController()->pushViewController(picker, true);
    else
        delete picker;
}

void TOChatScreen::singleChatCellDidTapIconImageViewWithUserId(TOSingleChatCell*, qint64 userId)
{
    if (userId)
        avatarTapped(userId);
}

void TOChatScreen::singleChatCellDidLongPrassTapIconImageViewWithUserId(TOSingleChatCell*, qint64 userId)
{
    if (userId)
        avatarLongPressed(userId);
}

QList<ZLPhotoPickerBrowserPhoto> TOChatScreen::photes()
{
    QList<ZLPhotoPickerBrowserPhoto> photos;
    QString selectedId;
    if (m_selectionRow >= 0 && m_selectionRow < m_messagesArray.size() && m_messagesArray.at(m_selectionRow)->message())
        selectedId = m_messagesArray.at(m_selectionRow)->message()->msgId;
    for (const auto& frame : m_messagesArray) {
        const auto message = frame->message();
        if (!message || Values::integerValue(message->messageType) != 3)
            continue;
        if (message->msgId == selectedId)
            m_photeIndex = int(photos.size());
        ZLPhotoPickerBrowserPhoto photo = ZLPhotoPickerBrowserPhoto::photoAnyImageObjWith(message->content);
        photo.fromLangaueCode = message->language_type;
        photos.append(photo);
    }
    return photos;
}

void TOChatScreen::backSingleChatViewImageViewController(int row)
{
    m_selectionRow = row;
    m_photeIndex = 0;
    const QList<ZLPhotoPickerBrowserPhoto> photos = photes();
    if (photos.isEmpty())
        return;
    auto* browser = new ZLPhotoPickerBrowserViewController;
    browser->setObjectName(QStringLiteral("chatPhotoBrowser"));
    browser->setIsHiddenReconrizeBtn(false);
    browser->setPageLabelHidden(true);
    browser->setPhotos(photos);
    browser->setCurrentIndex(m_photeIndex);
    browser->showPickerVc(this);
}

void TOChatScreen::backSingleChatViewControllerAndburnModel(int row, const std::shared_ptr<TOMessageModel>& message)
{
    if (!message)
        return;
    TOShowLoding::sharedInstance().showText(QStringLiteral("阅后即焚"));
    TOSQDBMessageDataModel::sharedInstance()->deleteDataFromDataBaseWithmsgId(message->msgId);
    auto* browser = new ZLPhotoPickerBrowserViewController;
    browser->setObjectName(QStringLiteral("chatBurnBrowser"));
    // Recognition would keep a copy of a picture that is to be seen once.
    browser->setIsHiddenReconrizeBtn(true);
    browser->setPageLabelHidden(true);
    browser->setPhotos({ZLPhotoPickerBrowserPhoto::photoAnyImageObjWith(message->content)});
    browser->setCurrentIndex(0);
    browser->showPickerVc(this);
    // The row that shows this message goes (the index may be stale after a reload).
    int index = -1;
    for (int i = 0; i < m_messagesArray.size(); ++i)
        if (m_messagesArray.at(i)->message() && m_messagesArray.at(i)->message()->msgId == message->msgId)
            index = i;
    if (index < 0 && row >= 0 && row < m_messagesArray.size())
        index = row;
    if (index >= 0)
        m_messagesArray.removeAt(index);
    reloadDataAndTableViewScrollPositionBottom();
}

void TOChatScreen::backSingleChatViewControllerToChangeStatusAndModel(int row, const std::shared_ptr<TOMessageModel>&)
{
    if (row < 0 || row >= m_messagesArray.size() || !m_messagesArray.at(row)->message())
        return;
    m_messagesArray.at(row)->message()->status = QStringLiteral("2");
}

void TOChatScreen::tapDetleTobackSingleChatViewController(int row)
{
    TOShowLoding::sharedInstance().showText(QStringLiteral("删除成功"));
    if (row >= 0 && row < m_messagesArray.size())
        m_messagesArray.removeAt(row);
    reloadDataAndTableViewScrollPositionBottom();
}

QString TOChatScreen::recallContentFor(const QString& msgId, const QString& name)
{
    // Written by hand so the keys keep their order; every value goes through the JSON writer.
    const QString id = QString::fromUtf8(QJsonDocument(QJsonArray{msgId}).toJson(QJsonDocument::Compact));
    const QString who = QString::fromUtf8(QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact));
    return QStringLiteral("{\"id\":") + id.mid(1, id.size() - 2) + QStringLiteral(",\"name\":") + who.mid(1, who.size() - 2)
           + QLatin1Char('}');
}

void TOChatScreen::backSingleChatViewControllerAndModel(int row, const std::shared_ptr<TOMessageModel>& message)
{
    if (!message)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!recallAllowed(Values::integerValue(message->sendTime), now)) {
        TOShowLoding::sharedInstance().showText(QStringLiteral("消息发送已经超过两分钟,不能撤回"));
        return;
    }
    const QString name =
        Values::string(UserDefaults::standard().objectForKey(QStringLiteral("userInfo")).toMap().value(QStringLiteral("name")));
    (void)creatMessageFrameModelWithContentIndexRow(recallContentFor(message->msgId, name), 0, 32, row);
    TOSQDBMessageDataModel::sharedInstance()->updataStatusToChatDataBaseUserMessageType(message->msgId, QStringLiteral("32"));
    if (isGroupScreen() && m_tableView)
        m_tableView->reloadData();
}

std::shared_ptr<TOMessageModel> TOChatScreen::creatMessageFrameModelWithContentIndexRow(const QVariant& content, qint64,
                                                                                        qint64 messageType, int indexRow)
{
    if (!m_chatMessageManager)
        return nullptr;
    flushReadReceipts();
    const std::shared_ptr<TOMessageModel> previous = m_messagesArray.isEmpty() ? nullptr : m_messagesArray.last()->message();
    QPointer<TOChatScreen> self(this);
    auto message = m_chatMessageManager->creatMessageMdodelWithmessageType(
        messageType, content, previous, [self](const std::shared_ptr<TOMessageModel>&) {
            if (self && self->m_tableView)
                self->m_tableView->reloadData();
        });
    if (!message)
        return nullptr;
    message->hideTime = hidesTimeAfter(*message, previous.get());
    auto frame = std::make_shared<TOMessageFrameModel>();
    frame->setIsShowName(rowShowsName());
    frame->setMessage(message);
    if (messageType != 33 && indexRow >= 0 && indexRow < m_messagesArray.size())
        m_messagesArray[indexRow] = frame;
    if (!isGroupScreen() && m_tableView)
        m_tableView->reloadData();
    return message;
}

void TOChatScreen::singleChatCellDidClickOnNameCard(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>& message)
{
    if (!message)
        return;
    const QString contactId = MessageContent::nameCard(message->content).contactId;
    if (contactId.isEmpty())
        return;
    QPointer<TOChatScreen> self(this);
    TOContactsManager::queryUserWithdestId(contactId, [self](int result, const QVariant& data) {
        if (!self || result != 1 || !Values::isMap(data) || !self->navigationController())
            return;
        auto person = TOContactsModel::initWithDic(data.toMap());
        if (!person)
            return;
        auto* page = new TODetailViewController;
        page->setPreFriend(person);
        page->setUserId(Values::integerValue(person->contactId));
        if (self->isGroupScreen())
            self->navigationController()->setNavigationBarHidden(true);
        self->navigationController()->pushViewController(page, true);
    });
}

void TOChatScreen::didClickOnTranslatesingleChatCell(TOSingleChatCell*)
{
    if (m_tableView)
        m_tableView->reloadData();
}

// Money.

void TOChatScreen::getBiMoneyData()
{
    QPointer<TOChatScreen> self(this);
    const bool group = isGroupScreen();
    TOBusinessManager::POST(
        QStringLiteral("/chat/getBalance"),
        {{QStringLiteral("lyToken"), bubbleToken()}, {QStringLiteral("userId"), StringExtension::acquireUserId()}}, {},
        [self, group](HttpOperation&, const QVariant& reply) {
            if (!self)
                return;
            const QVariantMap map = reply.toMap();
            if (Values::integer(map.value(QStringLiteral("code"))) != 1) {
                if (!group)
                    TOShowLoding::sharedInstance().showText(QStringLiteral("操作失误"));
                return;
            }
            const QVariantMap data = bubbleMapAt(bubbleMapAt(map, "data"), "lyData");
            self->m_uBi = Values::string(data.value(QStringLiteral("balance")));
            self->m_tongBi = Values::string(data.value(QStringLiteral("balance_tb")));
        },
        [](HttpOperation&, const HttpError&) { TOShowLoding::sharedInstance().showText(QStringLiteral("网络连接失败")); });
}

void TOChatScreen::singleChatCellDidClickOnRedPacket(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>& message)
{
    if (!message)
        return;
    Responder::endEditing(view(), true);
    if (!isGroupScreen() && message->fromId == StringExtension::acquireUserId()) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("单聊时自己不能抢自己发的红包")));
        return;
    }
    const QVariant parsed = JSON::objectFromJSONString(message->content);
    m_repacketDic = Values::isMap(parsed) ? parsed.toMap() : QVariantMap();
    m_message = message;
    // Each packet starts without an amount: none carries over from an earlier one.
    m_getMoneyNum.clear();
    getRedPacketStatusWithRepacketDic(m_repacketDic, m_message);
}

namespace {

QString bubblePacketId(const QVariantMap& dic)
{
    const QString id = Values::string(dic.value(QStringLiteral("lyRedPacketId")));
    return id.isEmpty() ? Values::string(dic.value(QStringLiteral("lypacketId"))) : id;
}

}  // namespace

void TOChatScreen::removeRedPacketView()
{
    if (m_showRedPacketView) {
        m_showRedPacketView->timerInvalidate();
        m_showRedPacketView->hide();
        m_showRedPacketView->deleteLater();
    }
}

void TOChatScreen::getRedPacketStatusWithRepacketDic(const QVariantMap& dic, const std::shared_ptr<TOMessageModel>& message)
{
    m_sendPacketType = Values::string(dic.value(QStringLiteral("sendPacketType")));
    QPointer<TOChatScreen> self(this);
    TOBusinessManager::POST(
        QStringLiteral("/chat/getRedPacketStatus"),
        {{QStringLiteral("lyRedPacketId"), bubblePacketId(dic)},
         {QStringLiteral("lytoken"), bubbleToken()},
         {QStringLiteral("sendPacketType"), m_sendPacketType}},
        {},
        [self, message](HttpOperation&, const QVariant& reply) {
            if (!self)
                return;
            const QVariantMap map = reply.toMap();
            if (Values::integer(map.value(QStringLiteral("code"))) != 1) {
                TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("领取红包失败")));
                self->removeRedPacketView();
                return;
            }
            const qint64 code = Values::integer(bubbleMapAt(map, "data").value(QStringLiteral("code")));
            if (code == 1) {
                self->removeRedPacketView();
                Window* window = Window::keyWindow();
                QWidget* host = window ? static_cast<QWidget*>(window) : self->view()->window();
                auto* popup = new TOShowRedPacketView(host);
                popup->setObjectName(QStringLiteral("chatRedPacketPopup"));
                Geometry::setFrame(popup, Screen::bounds());
                popup->setDelegate(self);
                popup->viewCreatWithModel(message);
                popup->show();
                popup->raise();
                self->m_showRedPacketView = popup;
            } else if (code == -999 || code == -997) {
                // The delayed step holds the screen until it has run.
                Dispatch::after(500, [keep = Retained<TOChatScreen>(self.data()), map] {
                    if (!keep)
                        return;
                    keep->showRedPacketResult(map);
                    keep->removeRedPacketView();
                });
            } else if (code == -998) {
                TOShowLoding::sharedInstance().showText(QStringLiteral("红包已过期"));
                self->removeRedPacketView();
            }
        },
        [self](HttpOperation&, const HttpError&) {
            TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("网络连接失败")));
            if (self)
                self->removeRedPacketView();
        });
}

void TOChatScreen::showRedPacketResult(const QVariantMap& reply)
{
    if (!navigationController())
        return;
    auto* result = new GetRedPacketSucVC;
    if (isGroupScreen())
        result->setIsGroup(true);
    const QVariant info = bubbleMapAt(bubbleMapAt(reply, "data"), "data").value(QStringLiteral("packetInfo"));
    result->setPacketInfo(Values::isList(info) ? info.toList() : QVariantList());
    result->setGetMoneyNum(m_getMoneyNum);
    result->setSendPacketType(m_sendPacketType);
    result->setRepacketDic(m_repacketDic);
    result->setMessage(m_message);
    navigationController()->pushViewController(result, true);
}

void TOChatScreen::openRedPacketWithModel(const TORedPacketModel& model)
{
    if (m_showRedPacketView)
        m_showRedPacketView->gifImgViewHidden(false);
    const bool group = isGroupScreen();
    const QString packetId = group ? model.lyredPacketId : bubblePacketId(m_repacketDic);
    Retained self(this);
    TOBusinessManager::POST(
        QStringLiteral("/chat/openUTRedPacket"),
        {{QStringLiteral("userId"), StringExtension::acquireUserId()},
         {QStringLiteral("lyredPacketId"), packetId},
         {QStringLiteral("sendPacketType"), m_sendPacketType},
         {QStringLiteral("lytoken"), bubbleToken()},
         {QStringLiteral("sendUserId"), model.fromId},
         {QStringLiteral("destType"), group ? 2 : 1},
         {QStringLiteral("redPacketContent"), model.redpacketContent}},
        {},
        [self](HttpOperation&, const QVariant& reply) {
            if (!self)
                return;
            const QVariantMap map = reply.toMap();
            if (Values::integer(map.value(QStringLiteral("code"))) != 1) {
                // Both screens answer a refused open alike.
                TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("领取红包失败")));
                self->removeRedPacketView();
                return;
            }
            const QVariantMap got = bubbleMapAt(bubbleMapAt(map, "data"), "data");
            self->m_getMoneyNum = Values::string(
                got.value(self->m_sendPacketType == QLatin1String("1") ? QStringLiteral("ubnum") : QStringLiteral("tbnum")));
            self->getRedPacketStatusWithRepacketDic(self->m_repacketDic, self->m_message);
        },
        [self](HttpOperation&, const HttpError&) {
            TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("网络连接失败")));
            if (self)
                self->removeRedPacketView();
        });
}
