#include "TestSupport.h"

#include "contacts/TOContactsModel.h"
#include "groups/TOGroupModel.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

void signIn(const QString& userId)
{
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), userId}, {QStringLiteral("name"), QStringLiteral("Anna")}},
                                       QStringLiteral("userInfo"));
}

void addFriend(const QString& id, const QString& nickName, const QString& markName = {}, const QString& isBlack = QStringLiteral("0"),
               const QString& receiveTip = QStringLiteral("1"))
{
    TOContactsModel p;
    p.contactId = id;
    p.nickName = nickName;
    p.markName = markName;
    p.isBlack = isBlack;
    p.receiveTip = receiveTip;
    TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(p);
}

void addGroup(const QString& id, const QString& name, const QString& creator)
{
    TOGroupModel g;
    g.groupId = id;
    g.name = name;
    g.createrId = creator;
    g.receiveTip = QStringLiteral("1");
    TOSQDBGroupDataModel::sharedInstance().upDataToDataBaseWithGroupModel(g);
}

class Posts final {
public:
    explicit Posts(const QStringList& names)
    {
        for (const QString& name : names)
            NotificationCenter::defaultCenter().addObserver(&m_owner, name, [this](const Notification& n) {
                m_names.append(n.name);
                m_objects.append(n.object);
            });
    }
    [[nodiscard]] int count(const QString& name) const { return int(m_names.count(name)); }
    [[nodiscard]] QVariant last() const { return m_objects.value(m_objects.size() - 1); }

private:
    QObject m_owner;
    QStringList m_names;
    QVariantList m_objects;
};

QVariantMap incoming(const QString& type, const QString& content, const QString& msgId,
                     const QString& fromId = QStringLiteral("10002"), const QString& fromType = QStringLiteral("1"),
                     const QString& destId = QStringLiteral("10001"))
{
    return {{QStringLiteral("fromId"), fromId}, {QStringLiteral("destId"), destId}, {QStringLiteral("fromType"), fromType},
            {QStringLiteral("messageType"), type}, {QStringLiteral("content"), content}, {QStringLiteral("msgId"), msgId},
            {QStringLiteral("sendTime"), QStringLiteral("1700000000000")}, {QStringLiteral("devType"), QStringLiteral("2")}};
}

}  // namespace

TEST(MessageEngine, ReceivedMessagesAreFilteredByFriendBlacklistAndGroup)
{
    signIn(QStringLiteral("10001"));
    addFriend(QStringLiteral("10002"), QStringLiteral("Li"));
    addFriend(QStringLiteral("10004"), QStringLiteral("Zhang"), {}, QStringLiteral("1"));
    addGroup(QStringLiteral("20001"), QStringLiteral("Hiking"), QStringLiteral("10003"));
    Posts posts({QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE")});

    struct Case {
        QVariantMap message;
        bool stored;
    };
    const Case cases[] = {
        {incoming(QStringLiteral("28"), QStringLiteral("{\"contactId\":\"1\"}"), QStringLiteral("A")), true},
        {incoming(QStringLiteral("29"), QStringLiteral("{}"), QStringLiteral("B"), QStringLiteral("10005")), false},
        {incoming(QStringLiteral("29"), QStringLiteral("{}"), QStringLiteral("C"), QStringLiteral("10004")), false},
        {incoming(QStringLiteral("3"), QStringLiteral("http://x/a.png"), QStringLiteral("D"), QStringLiteral("10003"),
                  QStringLiteral("2"), QStringLiteral("20001")), true},
        {incoming(QStringLiteral("3"), QStringLiteral("http://x/a.png"), QStringLiteral("E"), QStringLiteral("10003"),
                  QStringLiteral("2"), QStringLiteral("20009")), false},
        // A member left: only the group's creator keeps the notice.
        {incoming(QStringLiteral("9"), QStringLiteral("{\"name\":\"x\"}"), QStringLiteral("F"), QStringLiteral("10003"),
                  QStringLiteral("4"), QStringLiteral("20001")), false},
        {incoming(QStringLiteral("8"), QStringLiteral("{\"name\":\"x\"}"), QStringLiteral("G"), QStringLiteral("10003"),
                  QStringLiteral("4"), QStringLiteral("20001")), true},
    };
    auto store = TOSQDBMessageDataModel::sharedInstance();
    int expectedPosts = 0;
    for (const Case& c : cases) {
        TOChatMessageManager::receiveNewMessageWith(c.message);
        const QString id = c.message.value(QStringLiteral("msgId")).toString();
        EXPECT_EQ(store->isExistWithMsgId(id), c.stored) << id.toStdString();
        expectedPosts += c.stored ? 1 : 0;
    }
    EXPECT_EQ(posts.count(QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE")), expectedPosts);
    EXPECT_EQ(store->queryDataFromDataBaseWithUid(QStringLiteral("20000020001")).size(), 2);
}

TEST(MessageEngine, ReadReceiptsOfAnyShapeNeverStopTheReceivePath)
{
    signIn(QStringLiteral("10001"));
    Posts posts({QStringLiteral("MessageRead"), QStringLiteral("MessageReCall")});
    const QStringList contents{QStringLiteral("[{\"id\":\"X\"}]"), QStringLiteral("[]"), QStringLiteral("{}"),
                               QStringLiteral("[7]"), QStringLiteral("not json"), QString(), QStringLiteral("[{\"id\":{}}]")};
    for (const QString& content : contents)
        TOChatMessageManager::receiveReadMeaaageWith(incoming(QStringLiteral("33"), content, QStringLiteral("R")));
    EXPECT_EQ(posts.count(QStringLiteral("MessageRead")), contents.size());

    TOChatMessageManager::receiveReCallMeaaageWith(incoming(QStringLiteral("32"), QStringLiteral("{\"id\":\"A\"}"), QStringLiteral("C")));
    TOChatMessageManager::receiveReCallMeaaageWith(incoming(QStringLiteral("2"), QStringLiteral("x"), QStringLiteral("D")));
    EXPECT_EQ(posts.count(QStringLiteral("MessageReCall")), 1);
}

TEST(MessageEngine, FriendRequestsCountOnOneNoticeRow)
{
    signIn(QStringLiteral("10001"));
    Posts posts({QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST")});
    QVariantMap request = incoming(QStringLiteral("11"), QStringLiteral("{\"headUrl\":\"h\",\"name\":\"Bo\",\"sendTime\":\"1\"}"),
                                   QStringLiteral("N1"), QStringLiteral("10004"), QStringLiteral("3"));
    TOChatMessageManager::receiveAddFriendApplyWith(request);
    auto store = TOSQDBMessageDataModel::sharedInstance();
    auto rows = store->querySessionListWithmsgId(QStringLiteral("30000011"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->name, QStringLiteral("好友通知"));
    EXPECT_EQ(rows.first()->lastMsg, QStringLiteral("请求加为好友"));
    EXPECT_EQ(rows.first()->unReadMessageNum, QStringLiteral("1"));

    request.insert(QStringLiteral("msgId"), QStringLiteral("N2"));
    TOChatMessageManager::receiveAddFriendApplyWith(request);
    rows = store->querySessionListWithmsgId(QStringLiteral("30000011"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->unReadMessageNum, QStringLiteral("2"));

    // Another notice kind stores nothing but still asks for a refresh.
    const int before = posts.count(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));
    (void)TOMessageListModel::initWithNewMessage(incoming(QStringLiteral("12"), QStringLiteral("{}"), QStringLiteral("N3"),
                                                          QStringLiteral("10004"), QStringLiteral("3")));
    EXPECT_TRUE(store->querySessionListWithmsgId(QStringLiteral("30000012")).isEmpty());
    EXPECT_EQ(posts.count(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST")), before + 1);
}

TEST(MessageEngine, ConversationRowNamesFriendByRemarkThenNickname)
{
    signIn(QStringLiteral("10001"));
    addFriend(QStringLiteral("10002"), QStringLiteral("Li"), QStringLiteral("小李"));
    addFriend(QStringLiteral("10003"), QStringLiteral("Wang"), {}, QStringLiteral("0"), QStringLiteral("0"));
    auto li = TOMessageListModel::initWithNewMessage(incoming(QStringLiteral("2"), QStringLiteral("hi"), QStringLiteral("a")));
    EXPECT_EQ(li->name, QStringLiteral("小李"));
    EXPECT_EQ(li->sessionId, QStringLiteral("10000010002"));
    EXPECT_EQ(li->disturbFlag, QStringLiteral("1"));
    auto wang = TOMessageListModel::initWithNewMessage(incoming(QStringLiteral("2"), QStringLiteral("hi"), QStringLiteral("b"),
                                                                QStringLiteral("10003")));
    EXPECT_EQ(wang->name, QStringLiteral("Wang"));
    EXPECT_EQ(wang->disturbFlag, QStringLiteral("0"));
    auto stranger = TOMessageListModel::initWithNewMessage(incoming(QStringLiteral("2"), QStringLiteral("hi"), QStringLiteral("c"),
                                                                    QStringLiteral("10009")));
    EXPECT_TRUE(stranger->name.isEmpty());
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("10000010009")).isEmpty());
}

// Voice files are named by us; the peer's address only picks the extension.
TEST(MessageEngine, ReceivedVoiceIsSavedUnderOurOwnNameOrDropped)
{
    signIn(QStringLiteral("10001"));
    addFriend(QStringLiteral("10002"), QStringLiteral("Li"));
    Posts posts({QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE")});
    const QRegularExpression name(QStringLiteral("^Audio[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.(wav|amr)$"));

    QVariantMap voice = incoming(QStringLiteral("16"), QStringLiteral("{\"url\":\"http://h/../../x.wav\",\"time\":\"3\"}"),
                                 QStringLiteral("V1"));
    voice.insert(QStringLiteral("durantion"), QStringLiteral("3"));
    ASSERT_TRUE(TOChatMessageManager::finishVoiceDownload(voice, QStringLiteral("http://h/../../x.wav"), QByteArray("RIFF....")));
    const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("V1"));
    ASSERT_EQ(stored.size(), 1);
    const QFileInfo file(stored.first()->audioLocationPath);
    EXPECT_TRUE(file.exists());
    // Directly in Documents, its name beginning with "Audio"; the "Audio" folder is made and stays empty.
    EXPECT_EQ(file.absolutePath(), QFileInfo(Sandbox::documentsPath()).absoluteFilePath());
    EXPECT_TRUE(name.match(file.fileName()).hasMatch()) << file.fileName().toStdString();
    EXPECT_TRUE(file.fileName().endsWith(QLatin1String(".wav")));
    EXPECT_EQ(stored.first()->durantion, QStringLiteral("3"));
    EXPECT_TRUE(QDir(Sandbox::documentsPath() + QStringLiteral("/Audio")).exists());
    EXPECT_TRUE(QDir(Sandbox::documentsPath() + QStringLiteral("/Audio")).isEmpty());
    EXPECT_TRUE(TOChatMessageManager::voicePathForUrl(QStringLiteral("http://h/v.mp3")).endsWith(QLatin1String(".amr")));

    // No bytes: no file is written; the message is kept without one.
    EXPECT_FALSE(TOChatMessageManager::finishVoiceDownload(incoming(QStringLiteral("16"), QString(), QStringLiteral("V2")),
                                                           QStringLiteral("http://h/x.amr"), {}));
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("V2")).value(0)->audioLocationPath.isEmpty());
    // Addresses that are not http(s) are never fetched: nothing is written, and the message, with
    // nothing to download, is dropped.
    const int filesBefore = int(QDir(Sandbox::documentsPath()).entryList({QStringLiteral("Audio*")}, QDir::Files).size());
    int n = 0;
    for (const QString& url : {QStringLiteral("file:///etc/passwd"), QStringLiteral("/etc/passwd"), QStringLiteral("ftp://h/x.amr")}) {
        const QString id = QStringLiteral("V3-%1").arg(n++);
        TOChatMessageManager::receiveNewMessageWith(incoming(
            QStringLiteral("16"), QStringLiteral("{\"url\":\"%1\",\"time\":\"1\"}").arg(url), id));
        TOMessageModel::downloadQueue().waitUntilAllOperationsAreFinished();
        testsupport::pump(50);
        EXPECT_FALSE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(id));
    }
    EXPECT_EQ(int(QDir(Sandbox::documentsPath()).entryList({QStringLiteral("Audio*")}, QDir::Files).size()), filesBefore);
    EXPECT_EQ(posts.count(QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE")), 2);
}

// A receipt's content is the text convertToJsonData writes for [{"id":msgId}], for every id.
TEST(MessageEngine, ReceiptContentIsTheJsonOfItsId)
{
    const QString ids[] = {QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"), QStringLiteral("U1-1-9999"),
                           QString(), QStringLiteral(""), QStringLiteral("with space"), QStringLiteral("quote\"d"),
                           QStringLiteral("back\\slash"), QStringLiteral("line\nbreak\ttab"), QStringLiteral("中文😀"),
                           QStringLiteral("{}[],:/~"), QString(QChar(0xd800)), QStringLiteral("\x7f")};
    for (const QString& id : ids)
        EXPECT_EQ(TOChatMessageManager::readReceiptContent(id),
                  TOChatMessageManager::convertToJsonData(QVariantList{QVariantMap{{QStringLiteral("id"), id}}}))
            << id.toStdString();
}

TEST(MessageEngine, HelpersGiveGuidJsonAndCacheFolder)
{
    const QString guid = TOChatMessageManager::generateGUID();
    EXPECT_EQ(guid.size(), 36);
    EXPECT_EQ(guid, guid.toUpper());
    EXPECT_EQ(TOChatMessageManager::convertToJsonData(QVariantMap{{QStringLiteral("a"), QStringLiteral("b c")}}),
              QStringLiteral("{\"a\":\"bc\"}"));
    EXPECT_FALSE(TOChatMessageManager::getCacheDirectory().endsWith(QLatin1Char('/')));
}
