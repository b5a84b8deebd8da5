#include "TestSupport.h"

#include "contacts/TOContactsModel.h"
#include "groups/TOGroupModel.h"
#include "messaging/BRChatEmojiMessageModel.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/media/SystemSound.h"
#include "contacts/TONewFriendListModel.h"
#include "storage/SQLiteStore.h"
#include "storage/TOSQDBAddFriendRequestDataModel.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

void signIn(const QString& notificationNew = QStringLiteral("1"))
{
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), QStringLiteral("10001")}, {QStringLiteral("name"), QStringLiteral("Anna")}},
                                       QStringLiteral("userInfo"));
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), QStringLiteral("10001")},
                                                   {QStringLiteral("newNotification"), notificationNew}},
                                       QStringLiteral("myInfo"));
}

void addFriend(const QString& id, const QString& receiveTip = QStringLiteral("1"))
{
    TOContactsModel p;
    p.contactId = id;
    p.nickName = QStringLiteral("Li");
    p.isBlack = QStringLiteral("0");
    p.receiveTip = receiveTip;
    TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(p);
}

void addGroup(const QString& id, const QString& receiveTip)
{
    TOGroupModel g;
    g.groupId = id;
    g.name = QStringLiteral("Hiking");
    g.createrId = QStringLiteral("10003");
    g.receiveTip = receiveTip;
    TOSQDBGroupDataModel::sharedInstance().upDataToDataBaseWithGroupModel(g);
    // A new group row starts with alerts on.
    TOSQDBGroupDataModel::sharedInstance().updateIgonreWithGroupId(id, receiveTip);
}

QVariantMap incoming(const QString& msgId, qint64 sendTime, const QString& fromId = QStringLiteral("10002"),
                     const QString& fromType = QStringLiteral("1"), const QString& destId = QStringLiteral("10001"),
                     const QString& type = QStringLiteral("28"), const QString& content = QStringLiteral("{}"))
{
    return {{QStringLiteral("fromId"), fromId}, {QStringLiteral("destId"), destId}, {QStringLiteral("fromType"), fromType},
            {QStringLiteral("messageType"), type}, {QStringLiteral("content"), content}, {QStringLiteral("msgId"), msgId},
            {QStringLiteral("sendTime"), QString::number(sendTime)}};
}

// Counts the system sounds played while it lives.
class Sounds final {
public:
    Sounds() { SystemSound::setObserver([this](unsigned id) { played.append(id); }); }
    ~Sounds() { SystemSound::setObserver({}); }
    QList<unsigned> played;
};

class Announced final {
public:
    Announced()
    {
        NotificationCenter::defaultCenter().addObserver(&m_owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"),
                                                        [this](const Notification& n) { objects.append(n.object.toMap()); });
    }
    QList<QVariantMap> objects;

private:
    QObject m_owner;
};

}  // namespace

TEST(MessageEngineAlert, SoundsOnlyForTheFirstMessageOfABurstWhenAlertsAreOn)
{
    struct Case {
        const char* what;
        QString receiveTip;
        QString notificationNew;
        qint64 secondAfterMs;
        int alerts;  // over two messages
    };
    const Case cases[] = {
        {"4 s apart", QStringLiteral("1"), QStringLiteral("1"), 4000, 1},
        {"6 s apart", QStringLiteral("1"), QStringLiteral("1"), 6000, 2},
        {"exactly 5 s apart", QStringLiteral("1"), QStringLiteral("1"), 5000, 1},
        {"friend muted", QStringLiteral("0"), QStringLiteral("1"), 6000, 0},
        {"notifications off", QStringLiteral("1"), QStringLiteral("0"), 6000, 0},
    };
    // The messages arrive as far apart as they were sent.
    ManualClock clock;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        signIn(c.notificationNew);
        const QString peer = QString::number(10100 + n++);
        addFriend(peer, c.receiveTip);
        Sounds sounds;
        clock.advance(int(TOChatMessageManager::kAlertQuietMs));
        TOChatMessageManager::saveNewMessage(incoming(peer + QStringLiteral("-a"), 1700000000000, peer));
        clock.advance(int(c.secondAfterMs));
        TOChatMessageManager::saveNewMessage(incoming(peer + QStringLiteral("-b"), 1700000000000 + c.secondAfterMs, peer));
        EXPECT_EQ(sounds.played.size(), c.alerts * 2);
        for (int i = 0; i + 1 < sounds.played.size(); i += 2) {
            EXPECT_EQ(sounds.played[i], SystemSound::kNewMessage);
            EXPECT_EQ(sounds.played[i + 1], SystemSound::kVibrate);
        }
    }
}

// A backlog delivered at once holds messages sent hours apart in several conversations: one alert
// for all of them; the next one only once kAlertQuietMs have passed since.
TEST(MessageEngineAlert, ABurstDeliveredAtOnceSoundsOnce)
{
    signIn();
    ManualClock clock;
    Sounds sounds;
    for (int i = 0; i < 40; ++i) {
        const QString peer = QString::number(10200 + i % 4);
        addFriend(peer);
        TOChatMessageManager::saveNewMessage(incoming(QStringLiteral("BL-%1").arg(i), 1700000000000 + i * 3600000LL, peer));
    }
    EXPECT_EQ(sounds.played, (QList<unsigned>{SystemSound::kNewMessage, SystemSound::kVibrate}));
    clock.advance(int(TOChatMessageManager::kAlertQuietMs) - 1);
    TOChatMessageManager::saveNewMessage(incoming(QStringLiteral("BL-late"), 1800000000000, QStringLiteral("10200")));
    EXPECT_EQ(sounds.played.size(), 2);
    clock.advance(1);
    TOChatMessageManager::saveNewMessage(incoming(QStringLiteral("BL-later"), 1800000100000, QStringLiteral("10201")));
    EXPECT_EQ(sounds.played.size(), 4);
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(QStringLiteral("10000010200")).size(), 11);
}

TEST(MessageEngineAlert, GroupAlertFollowsTheGroupSwitchAndDroppedMessagesAreSilent)
{
    signIn();
    addGroup(QStringLiteral("20001"), QStringLiteral("1"));
    addGroup(QStringLiteral("20002"), QStringLiteral("0"));
    ManualClock clock;
    clock.advance(int(TOChatMessageManager::kAlertQuietMs));
    Sounds sounds;
    TOChatMessageManager::saveNewMessage(incoming(QStringLiteral("g1"), 1700000000000, QStringLiteral("10003"), QStringLiteral("2"), QStringLiteral("20001")));
    EXPECT_EQ(sounds.played.size(), 2);
    TOChatMessageManager::saveNewMessage(incoming(QStringLiteral("g2"), 1700000000000, QStringLiteral("10003"), QStringLiteral("2"), QStringLiteral("20002")));
    // A stranger's message is dropped without a sound.
    TOChatMessageManager::saveNewMessage(incoming(QStringLiteral("s1"), 1700000000000, QStringLiteral("10999")));
    EXPECT_EQ(sounds.played.size(), 2);
}

TEST(MessageEngineReceive, SecondDeliveryIsNeitherStoredAgainNorAnnouncedAgain)
{
    signIn();
    addFriend(QStringLiteral("10002"));
    Announced announced;
    Sounds sounds;
    const QVariantMap message = incoming(QStringLiteral("DUP-1"), 1700000000000);
    TOChatMessageManager::receiveNewMessageWith(message);
    // The user played the message: a second delivery must not undo that.
    TOSQDBMessageDataModel::sharedInstance()->updataStatusToChatDataBaseUserStatus(QStringLiteral("DUP-1"), QStringLiteral("2"));
    TOChatMessageManager::receiveNewMessageWith(message);
    TOChatMessageManager::saveNewMessage(message);
    EXPECT_EQ(announced.objects.size(), 1);
    EXPECT_EQ(sounds.played.size(), 2);
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->status, QStringLiteral("2"));
}

// The store keeps no message without an id: the engine announces none either.
TEST(MessageEngineReceive, AMessageWithoutAnIdIsNeitherStoredNorAnnounced)
{
    signIn();
    addFriend(QStringLiteral("10002"));
    Announced announced;
    const struct {
        const char* name;
        QVariant msgId;  // invalid: the key is missing
    } cases[] = {
        {"no msgId", QVariant()},
        {"an empty msgId", QStringLiteral("")},
        {"a null msgId", QVariant::fromValue(nullptr)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap message = incoming(QString(), 1700000000000, QStringLiteral("10002"), QStringLiteral("1"),
                                       QStringLiteral("10001"), QStringLiteral("2"), QStringLiteral("hello"));
        message.remove(QStringLiteral("msgId"));
        if (c.msgId.isValid())
            message.insert(QStringLiteral("msgId"), c.msgId);
        TOChatMessageManager::receiveNewMessageWith(message);
        TOChatMessageManager::saveNewMessage(message);
    }
    EXPECT_TRUE(announced.objects.isEmpty());
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002")).isEmpty());
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->getNumberFromDataBase(QStringLiteral("10000010002")), 0);
}

// A voice message whose content names no web address has nothing to download: dropped. One whose
// download failed is kept without a local file (fetched again when played).
TEST(MessageEngineReceive, VoiceWithoutAWebAddressIsDroppedOneWhoseFetchFailedIsKept)
{
    signIn();
    addFriend(QStringLiteral("10002"));
    Announced announced;
    struct Case {
        const char* what;
        QString content;
    };
    const Case cases[] = {
        {"address not on the web", QStringLiteral("{\"url\":\"file:///etc/passwd\",\"time\":\"4\"}")},
        {"content not JSON", QStringLiteral("not json")},
        {"no address", QStringLiteral("{\"time\":\"2\"}")},
        {"an address that is no text", QStringLiteral("{\"url\":[\"http://h/x.amr\"],\"time\":\"2\"}")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString id = QStringLiteral("VK-%1").arg(n++);
        TOChatMessageManager::receiveNewMessageWith(
            incoming(id, 1700000000000 + n, QStringLiteral("10002"), QStringLiteral("1"), QStringLiteral("10001"), QStringLiteral("16"), c.content));
        EXPECT_FALSE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(id));
    }
    EXPECT_TRUE(announced.objects.isEmpty());

    // Bytes that never came: kept, without a file, and announced.
    EXPECT_FALSE(TOChatMessageManager::finishVoiceDownload(
        incoming(QStringLiteral("VK-9"), 1700000000100, QStringLiteral("10002"), QStringLiteral("1"), QStringLiteral("10001"), QStringLiteral("16"),
                 QStringLiteral("{\"url\":\"http://h/x.amr\",\"time\":\"4\"}")),
        QStringLiteral("http://h/x.amr"), {}));
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("VK-9"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.first()->audioLocationPath.isEmpty());
    EXPECT_EQ(announced.objects.size(), 1);
}

// A friend request or group notice comes again with the same msgId when its acknowledgement was
// lost: its row counts it once and the answer given to it stays, also after a restart. Another
// notice, even from the same person, counts.
TEST(MessageEngineReceive, ANoticeDeliveredAgainCountsOnce)
{
    signIn();
    auto notice = [](const QString& msgId, int type, const QString& fromType, const QString& fromId) {
        return QVariantMap{{QStringLiteral("msgId"), msgId}, {QStringLiteral("messageType"), QString::number(type)},
                           {QStringLiteral("fromType"), fromType}, {QStringLiteral("fromId"), fromId},
                           {QStringLiteral("destId"), type == 13 ? QStringLiteral("20009") : QStringLiteral("10001")},
                           {QStringLiteral("content"), QStringLiteral("{\"name\":\"Zhao\",\"headUrl\":\"\",\"sendTime\":\"1700000000000\"}")},
                           {QStringLiteral("sendTime"), QStringLiteral("1700000000000")}};
    };
    const QString friendRow = QStringLiteral("30000011");
    const QString groupRow = QStringLiteral("40000013");
    auto count = [](const QString& row) { return TOSQDBMessageDataModel::sharedInstance()->getNumberFromDataBase(row); };
    auto requests = [] { return TOSQDBAddFriendRequestDataModel::sharedInstance().queryAllAddFriendRequestListWithcategory(QStringLiteral("1")); };

    TOChatMessageManager::receiveAddFriendApplyWith(notice(QStringLiteral("REQ-1"), 11, QStringLiteral("3"), QStringLiteral("10007")));
    TOChatMessageManager::receiveAddFriendApplyWith(notice(QStringLiteral("GRP-1"), 13, QStringLiteral("4"), QStringLiteral("10007")));
    EXPECT_EQ(count(friendRow), 1);
    EXPECT_EQ(count(groupRow), 1);
    // The user agrees; then the same request comes again, before and after a restart.
    TOSQDBAddFriendRequestDataModel::sharedInstance().updataAddFriendRequestStatusWithRequestId(
        QStringLiteral("10007"), QStringLiteral("1"), QStringLiteral("1"));
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "after a restart" : "at once");
        if (restart)
            SQLiteStore::closeAllConnections();
        TOChatMessageManager::receiveAddFriendApplyWith(notice(QStringLiteral("REQ-1"), 11, QStringLiteral("3"), QStringLiteral("10007")));
        TOChatMessageManager::receiveAddFriendApplyWith(notice(QStringLiteral("GRP-1"), 13, QStringLiteral("4"), QStringLiteral("10007")));
        EXPECT_EQ(count(friendRow), 1);
        EXPECT_EQ(count(groupRow), 1);
        ASSERT_EQ(requests().size(), 1);
        EXPECT_EQ(requests().first()->audit_status, QStringLiteral("1"));
    }
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->unreadSumWithoutMuted(), 2);
    // A new request of the same person: counted, and pending again.
    TOChatMessageManager::receiveAddFriendApplyWith(notice(QStringLiteral("REQ-2"), 11, QStringLiteral("3"), QStringLiteral("10007")));
    EXPECT_EQ(count(friendRow), 2);
    EXPECT_TRUE(requests().first()->audit_status.isEmpty());
}

// A recall deletes only a stored message of its own sender in its own conversation; it is stored
// as the notice line of its conversation whatever it names, but never over another message.
TEST(MessageEngineReceive, ARecallIsStoredWhateverItNamesAndDeletesOnlyItsSendersMessage)
{
    signIn();
    auto store = TOSQDBMessageDataModel::sharedInstance();
    for (const char* id : {"M1", "M2", "M5"})
        store->upDataToDataBaseWithDic(incoming(QString::fromLatin1(id), 1700000000000, QStringLiteral("10002"),
                                                QStringLiteral("1"), QStringLiteral("10001"), QStringLiteral("2"), QStringLiteral("hi")));
    struct Case {
        const char* what;
        QString from;
        QString recallId;
        QString content;
        bool stored;  // the recall kept as a message of its sender's conversation
    };
    const Case cases[] = {
        {"his own message", QStringLiteral("10002"), QStringLiteral("R1"), QStringLiteral("{\"id\":\"M1\",\"name\":\"Li\"}"), true},
        {"the same recall again", QStringLiteral("10002"), QStringLiteral("R1"), QStringLiteral("{\"id\":\"M1\",\"name\":\"Li\"}"), true},
        {"another's message", QStringLiteral("10003"), QStringLiteral("R2"), QStringLiteral("{\"id\":\"M2\",\"name\":\"Eve\"}"), true},
        {"content not JSON", QStringLiteral("10002"), QStringLiteral("R3"), QStringLiteral("not json"), true},
        {"no id", QStringLiteral("10002"), QStringLiteral("R4"), QStringLiteral("{\"name\":\"Li\"}"), true},
        {"an id nothing holds", QStringLiteral("10002"), QStringLiteral("R5"), QStringLiteral("{\"msgid\":\"GONE\"}"), true},
        {"its own id held by a message", QStringLiteral("10003"), QStringLiteral("M5"), QStringLiteral("{\"id\":\"M2\"}"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QVariantMap recall = incoming(c.recallId, 1700000001000, c.from, QStringLiteral("1"), QStringLiteral("10001"),
                                            QStringLiteral("32"), c.content);
        TOChatMessageManager::applyRecall(recall);
        for (const char* id : {"M1", "M2", "M5"}) {
            const QString msgId = QString::fromLatin1(id);
            EXPECT_EQ(store->isExistWithMsgId(msgId), msgId != QLatin1String("M1")) << id;
        }
        const auto kept = store->queryDataFromDataBaseWithmsgId(c.recallId);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept.first()->messageType == QLatin1String("32"), c.stored);
        EXPECT_EQ(kept.first()->sessionId, c.stored ? QStringLiteral("100000") + c.from : QStringLiteral("10000010002"));
    }
    EXPECT_EQ(store->queryDataFromDataBaseWithUid(QStringLiteral("10000010003")).size(), 1);
}

// A refunded group red packet comes with the group in "fromId"; it is kept under the group's
// conversation. A one-to-one refund keeps its ids as they came.
TEST(MessageEngineReceive, GroupRefundIsStoredUnderItsGroup)
{
    signIn();
    addFriend(QStringLiteral("10502"));
    addGroup(QStringLiteral("20501"), QStringLiteral("0"));
    Announced announced;
    struct Case {
        const char* what;
        QString fromType;
        QString fromId;
        QString destId;
        QString conversation;
        QString storedFromId;
        QString storedDestId;
    };
    const Case cases[] = {
        {"group refund", QStringLiteral("2"), QStringLiteral("20501"), QStringLiteral("10001"), QStringLiteral("20000020501"),
         QStringLiteral("10001"), QStringLiteral("20501")},
        {"one-to-one refund", QStringLiteral("1"), QStringLiteral("10502"), QStringLiteral("10001"), QStringLiteral("10000010502"),
         QStringLiteral("10502"), QStringLiteral("10001")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString id = QStringLiteral("RF-%1").arg(n);
        QVariantMap message = incoming(id, 1700000000000 + 10000 * n++, c.fromId, c.fromType, c.destId, QStringLiteral("22"),
                                       QStringLiteral("{\"money\":\"5\"}"));
        TOChatMessageManager::receiveNewMessageWith(message);
        const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(id);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first()->fromId, c.storedFromId);
        EXPECT_EQ(rows.first()->destId, c.storedDestId);
        EXPECT_EQ(rows.first()->sessionId, c.conversation);
        ASSERT_EQ(announced.objects.size(), n);
        EXPECT_EQ(Values::string(announced.objects.last().value(QStringLiteral("destId"))), c.storedDestId);
    }
    // A refund for a group this phone does not know is dropped.
    TOChatMessageManager::receiveNewMessageWith(incoming(QStringLiteral("RF-X"), 1700000900000, QStringLiteral("20599"), QStringLiteral("2"),
                                                         QStringLiteral("10001"), QStringLiteral("22")));
    EXPECT_FALSE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(QStringLiteral("RF-X")));
    EXPECT_EQ(announced.objects.size(), 2);
}

// Within one slice of incoming events friends, groups and the newest message of a conversation
// are read once; a change written meanwhile (blacklisting, a group left, another message) counts
// at once, and the alert gap is measured from the message stored just before.
TEST(MessageEngineIncomingSlice, RemembersReadsYetSeesChangesMadeDuringTheSlice)
{
    signIn();
    addFriend(QStringLiteral("10402"));
    addGroup(QStringLiteral("20401"), QStringLiteral("1"));
    Announced announced;
    ManualClock clock;
    clock.advance(int(TOChatMessageManager::kAlertQuietMs));
    Sounds sounds;
    {
        TOChatMessageManager::IncomingSlice slice;
        TOChatMessageManager::saveNewMessage(incoming(QStringLiteral("SL-1"), 1700000000000, QStringLiteral("10402")));
        // 3 s after the message stored just before: no second alert.
        clock.advance(int(TOChatMessageManager::kAlertQuietMs));
        TOChatMessageManager::saveNewMessage(incoming(QStringLiteral("SL-2"), 1700000003000, QStringLiteral("10402")));
        // 6 s after SL-2: an alert again.
        TOChatMessageManager::saveNewMessage(incoming(QStringLiteral("SL-3"), 1700000009000, QStringLiteral("10402")));
        EXPECT_EQ(sounds.played.size(), 4);
        TOChatMessageManager::saveNewMessage(incoming(QStringLiteral("SL-G1"), 1700000000000, QStringLiteral("10003"),
                                                      QStringLiteral("2"), QStringLiteral("20401")));
        // Blacklisted and group deleted during the slice: the next messages are dropped.
        TOSQDBContactsDataModel::sharedInstance().AddBlockListWithUid(QStringLiteral("10402"));
        TOSQDBGroupDataModel::sharedInstance().deleteDataFromDataBaseWithGroupId(QStringLiteral("20401"));
        TOChatMessageManager::saveNewMessage(incoming(QStringLiteral("SL-4"), 1700000020000, QStringLiteral("10402")));
        TOChatMessageManager::saveNewMessage(incoming(QStringLiteral("SL-G2"), 1700000020000, QStringLiteral("10003"),
                                                      QStringLiteral("2"), QStringLiteral("20401")));
        // A second delivery inside the slice is still stored once.
        TOChatMessageManager::saveNewMessage(incoming(QStringLiteral("SL-1"), 1700000000000, QStringLiteral("10402")));
    }
    QStringList ids;
    for (const QVariantMap& m : std::as_const(announced.objects))
        ids << Values::string(m.value(QStringLiteral("msgId")));
    EXPECT_EQ(ids, (QStringList{QStringLiteral("SL-1"), QStringLiteral("SL-2"), QStringLiteral("SL-3"), QStringLiteral("SL-G1")}));
    auto store = TOSQDBMessageDataModel::sharedInstance();
    EXPECT_EQ(store->queryDataFromDataBaseWithUid(QStringLiteral("10000010402")).size(), 3);
    EXPECT_EQ(store->newestSendTimeWithSessionId(QStringLiteral("10000010402")), 1700000009000);
    EXPECT_TRUE(store->queryDataFromDataBaseWithmsgId(QStringLiteral("SL-4")).isEmpty());
}

TEST(StickerContent, NamesTheStickerByCodeWithoutSpacesOrLineBreaks)
{
    struct Case {
        BRChatEmojiMessageModel::Sticker sticker;
        QString label;
        QString code;
    };
    const Case cases[] = {
        {{QStringLiteral("C0FFEE"), 2, QStringLiteral("Happy")}, QStringLiteral("[Happy]"), QStringLiteral("C0FFEE")},
        {{QStringLiteral("a1"), 15, QStringLiteral("big hug")}, QStringLiteral("[bighug]"), QStringLiteral("a1")},
        {{QStringLiteral("zz"), 0, QStringLiteral("开心 ")}, QStringLiteral("[开心]"), QStringLiteral("zz")},
    };
    for (const Case& c : cases) {
        const QString content = BRChatEmojiMessageModel::stringEmoji(c.sticker);
        EXPECT_FALSE(content.contains(QLatin1Char(' ')));
        EXPECT_FALSE(content.contains(QLatin1Char('\n')));
        const QVariantMap parsed = Values::fromJson(content.toUtf8()).toMap();
        EXPECT_EQ(parsed.value(QStringLiteral("msgType")).toString(), QStringLiteral("facetype"));
        EXPECT_EQ(parsed.value(QStringLiteral("msgString")).toString(), c.label);
        const QVariantList codes = Values::fromJson(parsed.value(QStringLiteral("msgCodes")).toString().toUtf8()).toList();
        ASSERT_EQ(codes.size(), 1);
        EXPECT_EQ(codes.first().toList(), (QVariantList{c.code, QString::number(c.sticker.kind)}));
        // The inner list keeps its line breaks as escapes, without indentation.
        EXPECT_TRUE(content.contains(QStringLiteral("\\n")));
    }
    EXPECT_EQ(BRChatEmojiMessageModel::arrayToJSONString({QStringLiteral("x")}), QString::fromUtf8(Values::toJson(QVariantList{QStringLiteral("x")}, true)));
    const auto model = BRChatEmojiMessageModel::initWithMessageType(34, QStringLiteral("c"), {{QStringLiteral("k"), 1}});
    EXPECT_EQ(model.messageType, 34u);
    EXPECT_EQ(model.messageContent, QStringLiteral("c"));
}
