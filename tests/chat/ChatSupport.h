/*
 * Seeds the local stores, opens chat screens and inspects traffic for the chat tests. Contacts,
 * groups and messages are written straight into the shared stores, and a chat opened afterwards
 * gets its conversation row from there. Messages from other users take the other way in:
 * chatMessage builds one and pushTo hands it to the test server, while sentOfType and receiptIds
 * read what the client sent back. The stores are singletons, so what one helper writes is visible
 * to the helpers and screens that follow.
 */
#pragma once

#include "DevServer.h"
#include "PeerProcess.h"
#include "PickerShots.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/RCDNavigationViewController.h"
#include "chat/TOGroupChatViewController.h"
#include "chat/TOSingleChatViewController.h"
#include "chatdisplay/TOMessageFrameModel.h"
#include "media/SGAssetsGroupController.h"
#include "media/SGCollectionController.h"
#include "media/SGImagePickerController.h"
#include "media/SGShowCell.h"
#include "platform/ui/lists/CollectionView.h"
#include "contacts/TOContactsModel.h"
#include "conversations/Model.h"
#include "conversations/TOMessageViewController.h"
#include "groups/TOGroupModel.h"
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageModel.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace chattest {

using namespace testsupport;

// Ids are text for the stores, but openSingle and openGroup turn them into numbers with
// toLongLong, which gives 0 for anything but a decimal number.
inline const QString kMe = QStringLiteral("10001");
inline const QString kPeer = QStringLiteral("10002");
inline const QString kOther = QStringLiteral("10003");
inline const QString kGroup = QStringLiteral("20001");

inline bool signInAs(const QString& mobile)
{
    return signInDemoUser(mobile);
}

inline bool connectSocket()
{
    return connectClientSocket(3000);
}

// Storing the same id again with another remark is how a test renames a friend. No notification is
// posted here, so a test with a screen already open posts one itself.
inline void storeFriend(const QString& id, const QString& name, const QString& remark = {})
{
    TOContactsModel person;
    person.contactId = id;
    person.nickName = name;
    person.markName = remark;
    // The settings test depends on these starting flags: its mute and high quality switches must
    // be off before it taps them.
    person.isBlack = QStringLiteral("0");
    person.receiveTip = QStringLiteral("1");
    person.hifiVoice = QStringLiteral("0");
    TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(person);
}

// The caller keeps the returned model and may still change it, for instance its name, before
// openGroup reads it.
inline std::shared_ptr<TOGroupModel> storeGroup(const QString& id, const QString& name)
{
    auto g = std::make_shared<TOGroupModel>();
    g->groupId = id;
    g->name = name;
    g->type = QStringLiteral("2");
    TOSQDBGroupDataModel::sharedInstance().upDataToDataBaseWithGroupModel(*g);
    return g;
}

// A message stored as received (or sent, when from is kMe) in a one-to-one or group conversation.
inline QVariantMap storedMessage(const QString& msgId, const QString& from, const QString& to, qint64 sendTime,
                                 const QString& content, bool group = false, const QString& status = QStringLiteral("1"))
{
    // The fromType values match the leading digit of the session ids built in sessionRow. Numbers
    // such as sendTime are written as decimal text, sendStatus excepted.
    QVariantMap m{{QStringLiteral("msgId"), msgId},
                  {QStringLiteral("fromId"), from},
                  {QStringLiteral("destId"), to},
                  {QStringLiteral("fromType"), group ? QStringLiteral("2") : QStringLiteral("1")},
                  {QStringLiteral("messageType"), QStringLiteral("2")},
                  {QStringLiteral("content"), content},
                  {QStringLiteral("sendTime"), QString::number(sendTime)},
                  {QStringLiteral("status"), status},
                  {QStringLiteral("version"), QStringLiteral("-1")},
                  {QStringLiteral("sendStatus"), 1}};
    // Written without passing the server or the socket, so store it before opening the chat that
    // should load it.
    TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithDic(m);
    return m;
}

inline std::shared_ptr<TOMessageListModel> sessionRow(const QString& fromType, const QString& destId, const QString& name)
{
    // For example "1" and "10002" give "10000010002", and "2" and "20001" give "20000020001";
    // tests spell out these ids when they query the store.
    const QString sessionId = fromType + QStringLiteral("00000") + destId;
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(sessionId);
    // A stored row wins as it is, and the name passed in is then ignored.
    if (!rows.isEmpty())
        return rows.first();
    // This fallback exists in memory only; a test that needs it in the store has to write it there
    // itself.
    auto row = std::make_shared<TOMessageListModel>();
    row->fromType = fromType;
    row->destId = destId;
    row->name = name;
    row->sessionId = sessionId;
    return row;
}

// A one-to-one chat pushed on a navigation stack in the window.
inline TOSingleChatViewController* openSingle(RCDNavigationViewController* navigation, const QString& peer, const QString& name)
{
    // Peer, name and session row are set before the push, so the screen never appears without
    // them.
    auto* chat = new TOSingleChatViewController;
    chat->setFromType(1);
    chat->setDestId(peer.toLongLong());
    chat->setName(name);
    chat->setPreSession(sessionRow(QStringLiteral("1"), peer, name));
    navigation->pushViewController(chat, false);
    settle();
    return chat;
}

// The group must not be null. The numeric type 2 given to the chat and the text "2" given to
// sessionRow have to agree.
inline TOGroupChatViewController* openGroup(RCDNavigationViewController* navigation, const std::shared_ptr<TOGroupModel>& group)
{
    auto* chat = new TOGroupChatViewController;
    chat->setFromType(2);
    chat->setDestId(group->groupId.toLongLong());
    chat->setGroupName(group->name);
    chat->setGroupModel(group);
    chat->setPreSession(sessionRow(QStringLiteral("2"), group->groupId, group->name));
    navigation->pushViewController(chat, false);
    settle();
    return chat;
}

// The chat messages (event "chat" data) of the given type that a user sent to the server.
inline QList<QJsonObject> sentOfType(DevServer& server, qint64 userId, int type)
{
    QList<QJsonObject> found;
    for (const QJsonValue& e : server.receivedEvents(userId)) {
        QJsonValue data = e.toObject().value(QStringLiteral("data"));
        // An event may carry one message or several; a single one is wrapped in an array so that
        // both take the same loop.
        const QJsonArray items = data.isArray() ? data.toArray() : QJsonArray{data};
        for (const QJsonValue& item : items) {
            const QJsonObject m = item.toObject();
            if (Values::integer(m.value(QStringLiteral("messageType")).toVariant()) == type)
                found << m;
        }
    }
    return found;
}

// The ids that the read receipts of a user named.
inline QStringList receiptIds(DevServer& server, qint64 userId)
{
    QStringList ids;
    for (const QJsonObject& m : sentOfType(server, userId, 33)) {
        // The content is JSON held as text inside the message, so it is parsed a second time:
        // [{"id":"A"},{"id":"B"}] adds A and B. Text that doesn't parse gives an empty array and
        // adds nothing.
        const QJsonArray content = QJsonDocument::fromJson(m.value(QStringLiteral("content")).toString().toUtf8()).array();
        for (const QJsonValue& v : content)
            ids << v.toObject().value(QStringLiteral("id")).toString();
    }
    return ids;
}

inline void pushTo(DevServer& server, qint64 userId, const QJsonObject& message)
{
    // Nothing here waits for the client to handle the message, so callers follow up with waitUntil
    // on the store or the screen.
    server.control(QStringLiteral("POST"), QStringLiteral("push"), {{QStringLiteral("userId"), userId}, {QStringLiteral("message"), message}});
}

inline QJsonObject chatMessage(qint64 from, const QString& to, int type, const QString& content, const QString& msgId,
                               bool group = false)
{
    // The sender is a number while the other ids and the types are text. Structured kinds carry
    // JSON text as content, as the recall of type 32 does.
    return {{QStringLiteral("fromId"), from},
            {QStringLiteral("destId"), to},
            {QStringLiteral("fromType"), group ? QStringLiteral("2") : QStringLiteral("1")},
            {QStringLiteral("messageType"), QString::number(type)},
            {QStringLiteral("content"), content},
            {QStringLiteral("msgId"), msgId}};
}

// In the open album picker: the camera roll's grid, the first count photos checked, "完成".
inline void pickFromAlbum(TOChatScreen* chat, int count, const QString& shot = {})
{
    // A failed ASSERT leaves only this function, so a caller that must stop too wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    SGImagePickerController* picker = chat->albumPicker();
    ASSERT_NE(picker, nullptr);
    // The albums may arrive after the picker opens, and row 0 can't be opened until there is one.
    ASSERT_TRUE(waitUntil([&] { return !picker->assetsGroupVC()->groups().isEmpty(); }));
    if (!shot.isEmpty()) {
        settle();
        EXPECT_TRUE(findByText(QStringLiteral("选择相册")) && findByText(QStringLiteral("选择相册"))->isVisible());
        ASSERT_NO_FATAL_FAILURE(shootAlbumList(picker->assetsGroupVC(), shot));
    }
    picker->assetsGroupVC()->openGroupAtRow(0);
    settle();
    auto* grid = qobject_cast<SGCollectionController*>(picker->topViewController());
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->assetModels().size(), count);
    for (int i = 0; i < count; ++i) {
        // The cast doesn't check the type, but a null cell stays null and is caught by the next
        // line.
        auto* cell = static_cast<SGShowCell*>(grid->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(i, 0)));
        ASSERT_NE(cell, nullptr);
        tap(cell->selectedButton());
    }
    if (!shot.isEmpty()) {
        settle();
        ASSERT_NO_FATAL_FAILURE(shootPickerGrid(grid, shot + QStringLiteral("-grid")));
    }
    grid->finishSelecting();
    settle();
}

inline QStringList rowIds(const TOChatScreen* chat)
{
    QStringList ids;
    for (const auto& f : chat->messagesArray())
        ids << f->message()->msgId;
    return ids;
}

// The open chat's messages as a peer reports them: {"rows": [one map a message, made by fields]}.
inline QVariantMap reportedRows(const TOChatScreen* chat, const std::function<QVariantMap(const TOMessageModel&)>& fields)
{
    // Without an open chat the map still has "rows", as an empty list.
    QVariantList rows;
    if (chat)
        for (const auto& f : chat->messagesArray())
            rows << fields(*f->message());
    return {{QStringLiteral("rows"), rows}};
}

// One signed-in client of the two-client tests: its conversation list in a navigation stack in
// the window, and the chat opened from it.
struct ListClient {
    // Both pointers are null until show() has run, and the other methods dereference them, so call
    // it first.
    TOMessageViewController* list = nullptr;
    RCDNavigationViewController* navigation = nullptr;

    void show()
    {
        list = new TOMessageViewController;
        navigation = new RCDNavigationViewController(list);
        showInWindow(navigation);
        settle();
    }
    [[nodiscard]] std::shared_ptr<TOMessageListModel> row(const QString& sessionId) const
    {
        // Searches the model behind the list on screen, not the database; null means the list has
        // no such conversation yet.
        for (const auto& r : list->dataModel()->dataSourceArray())
            if (r->sessionId == sessionId)
                return r;
        return nullptr;
    }
    // The open chat, or the one the conversation's row opens when tapped.
    TOChatScreen* open(const QString& sessionId)
    {
        // An open chat is returned whichever session was asked for, so go back to the list before
        // opening another.
        if (TOChatScreen* open = chat())
            return open;
        const auto r = row(sessionId);
        if (!r)
            return nullptr;
        // Of several widgets showing the same text the last one found is tapped, so conversations
        // in a test need distinct names.
        QWidget* name = nullptr;
        for (QWidget* w : findAllByText(r->name, list->view()))
            name = w;
        if (!name)
            return nullptr;
        tap(name);
        settle();
        pump(600);
        return chat();
    }
    // Null while the list or a page above the chat is on top.
    [[nodiscard]] TOChatScreen* chat() const { return dynamic_cast<TOChatScreen*>(navigation->topViewController()); }
};

}  // namespace chattest
