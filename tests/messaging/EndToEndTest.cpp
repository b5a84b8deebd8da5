// Two clients against the local server: this process signs in as one demo user, a second run of
// this test binary (the peer, driven over its standard input and output) as another. Each has its
// own sandbox, stores and socket.
#include "DevServer.h"
#include "PeerProcess.h"
#include "TestSupport.h"

#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Values.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtMath>

#include <gtest/gtest.h>

using testsupport::DevServer;
using testsupport::PeerProcess;
using testsupport::PeerSide;
using testsupport::connectClientSocket;
using testsupport::signInDemoUser;
using testsupport::waitUntil;

namespace {

// Flattens a stored message so that it can cross to the test as one report. The keys are read back
// by name in the tests, odd spellings such as "durantion" included. The audio file lies in the
// sandbox of the process that calls this, so its size is measured here: -1 stands for no path at
// all, while a path whose file does not exist gives 0.
QVariantMap modelMap(const TOMessageModel& m)
{
    return {{QStringLiteral("fromType"), m.fromType}, {QStringLiteral("destId"), m.destId}, {QStringLiteral("fromId"), m.fromId},
            {QStringLiteral("msgId"), m.msgId}, {QStringLiteral("messageType"), m.messageType}, {QStringLiteral("content"), m.content},
            {QStringLiteral("durantion"), m.durantion}, {QStringLiteral("status"), m.status}, {QStringLiteral("sendTime"), m.sendTime},
            {QStringLiteral("audioLocationPath"), m.audioLocationPath}, {QStringLiteral("sessionId"), m.sessionId},
            {QStringLiteral("fromName"), m.fromName}, {QStringLiteral("language_type"), m.language_type},
            {QStringLiteral("audioBytes"), m.audioLocationPath.isEmpty() ? -1 : QFileInfo(m.audioLocationPath).size()}};
}

// The peer's commands, one a line.
void runPeerCommand(const QString& command, const QString& argument)
{
    auto store = TOSQDBMessageDataModel::sharedInstance();
    if (command == QLatin1String("connect")) {
        // Success and failure go out under different names, so a test that asks for "connected"
        // does not take a failed attempt for a connection.
        PeerSide::report(connectClientSocket(5000) ? QStringLiteral("connected") : QStringLiteral("failed"));
    } else if (command == QLatin1String("disconnect")) {
        TOSocketManager::sharedInstance().disconnect();
        PeerSide::report(QStringLiteral("disconnected"));
    } else if (command == QLatin1String("get")) {
        const auto rows = store->queryDataFromDataBaseWithmsgId(argument);
        // An id the store does not hold is still answered, with an empty map, so the asking test
        // fails on its comparisons and not for want of a reply.
        PeerSide::report(QStringLiteral("message"), rows.isEmpty() ? QVariantMap() : modelMap(*rows.first()));
    } else if (command == QLatin1String("row")) {
        // Despite the query's name, the argument is a session id, such as 10000010001.
        const auto rows = store->querySessionListWithmsgId(argument);
        QVariantMap row;
        if (!rows.isEmpty()) {
            const auto& r = *rows.first();
            row = {{QStringLiteral("sessionId"), r.sessionId}, {QStringLiteral("name"), r.name}, {QStringLiteral("lastMsg"), r.lastMsg},
                   {QStringLiteral("fromType"), r.fromType}, {QStringLiteral("destId"), r.destId}};
        }
        PeerSide::report(QStringLiteral("row"), row);
    } else if (command == QLatin1String("read")) {
        // A read receipt for a message of the one-to-one conversation "read <peer> <msgId>".
        TOChatMessageManager engine(argument.section(QLatin1Char(' '), 0, 0), QStringLiteral("1"));
        // Everything after the first space is the message id: "10001 ABC" gives the conversation
        // with 10001 and the id "ABC".
        const QString id = argument.section(QLatin1Char(' '), 1);
        (void)engine.creatMessageMdodelWithmessageType(
            33, TOChatMessageManager::convertToJsonData(QVariantList{QVariantMap{{QStringLiteral("id"), id}}}), nullptr, {});
        // Reported as soon as the receipt is handed to the engine, with no wait for the server.
        // The test therefore has to wait for the receipt's effect on its own side.
        PeerSide::report(QStringLiteral("sentRead"));
    }
}

// Writes one second of a 440 Hz tone as a mono 16-bit WAV file and returns its path, or an empty
// string when the file cannot be opened. The samples are built first because the header states
// their size: 8000 samples of 2 bytes make 16000 bytes, and with the 44-byte header the file has
// 16044.
QString writeRecording()
{
    constexpr int rate = 8000;
    QByteArray samples;
    QDataStream out(&samples, QIODevice::WriteOnly);
    // WAV numbers are little-endian, while QDataStream writes big-endian unless told otherwise.
    out.setByteOrder(QDataStream::LittleEndian);
    // As many samples as the rate gives exactly one second, the length the tests pass to
    // setSeconds.
    for (int i = 0; i < rate; ++i)
        out << qint16(qSin(2 * M_PI * 440 * i / rate) * 8000);
    QByteArray wav;
    QDataStream header(&wav, QIODevice::WriteOnly);
    header.setByteOrder(QDataStream::LittleEndian);
    // Raw writes put down the four letters alone; the stream operator for a C string would put a
    // length in front of them and break the header.
    header.writeRawData("RIFF", 4);
    // The size field counts what follows it: 44 header bytes less the first 8 are 36, so 36 +
    // 16000 = 16036 here.
    header << quint32(36 + samples.size());
    header.writeRawData("WAVEfmt ", 8);
    // In order: a format block of 16 bytes, PCM, one channel, 8000 samples a second, 16000 bytes a
    // second, 2 bytes a sample frame, 16 bits a sample. The byte rate and frame size follow from
    // the others and must change with them.
    header << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    header.writeRawData("data", 4);
    header << quint32(samples.size());
    const QString path = QDir(Sandbox::tmpPath()).filePath(QStringLiteral("recording.wav"));
    // Opening a file does not create its directory, so the directory is made first.
    QDir().mkpath(Sandbox::tmpPath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(wav + samples);
    return path;
}

// GoogleTest builds a new fixture for each test, so each test gets a server and a peer process of
// its own. This process acts as user 10001 and the peer as 10002.
class EndToEnd : public ::testing::Test {
protected:
    // The order matters: the server must run before its address goes into the configuration, and
    // the configuration must be set before the sign-in and the socket use it. The peer comes last
    // because it is started with the running server. A failed assertion here keeps the test body
    // from running.
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.applyToConfig();
        ASSERT_TRUE(signInDemoUser(QStringLiteral("13800000001")));
        ASSERT_TRUE(connectClientSocket(5000)) << server.log().toStdString();
        ASSERT_TRUE(peer.start(server, QStringLiteral("13800000002"))) << peer.log().toStdString();
        // Starting the peer only signs it in; its socket opens on this command.
        ASSERT_TRUE(peer.ask(QStringLiteral("connect"), QStringLiteral("connected"), 15000)) << peer.log().toStdString();
    }
    // The socket manager is a singleton that outlives the fixture, so its connection is closed
    // here, before the server member is destroyed.
    void TearDown() override { TOSocketManager::sharedInstance().disconnect(); }

    // Sends one message and waits for the server's acknowledgement.
    std::shared_ptr<TOMessageModel> send(TOChatMessageManager& engine, qint64 type, const QVariant& content,
                                         const std::shared_ptr<TOMessageModel>& previous = nullptr)
    {
        // Stays null until the engine calls the completion; the wait below watches it to learn
        // that sending has ended, well or badly.
        std::shared_ptr<TOMessageModel> ended;
        auto message = engine.creatMessageMdodelWithmessageType(type, content, previous,
                                                                [&](const std::shared_ptr<TOMessageModel>& m) { ended = m; });
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with
        // a result does not allow.
        EXPECT_TRUE(waitUntil([&] { return ended != nullptr; }, 15000)) << "type " << type;
        EXPECT_EQ(message->sendStatus, 1) << "type " << type;
        return message;
    }

    // Declared before the peer, so it is destroyed after it and the peer process never outlives
    // its server.
    DevServer server;
    // The full name of the test below, which the second process runs as its whole work; renaming
    // that test means changing this string too.
    PeerProcess peer{QStringLiteral("EndToEndPeer.DISABLED_Serve")};
};

}  // namespace

// The peer's side; runs only inside the process that EndToEnd starts.
TEST(EndToEndPeer, DISABLED_Serve)
{
    // Someone may run the disabled tests by hand; without a parent process there is no server to
    // use and nobody to send commands.
    if (!PeerSide::active())
        GTEST_SKIP() << "runs as the peer of the end-to-end tests only";
    // Must precede the sign-in, which already talks to the parent's server.
    PeerSide::applyServer();
    ASSERT_TRUE(signInDemoUser(PeerSide::mobile()));
    QObject owner;
    auto& center = NotificationCenter::defaultCenter();
    // The observers are in place before commands are served, and so before the first "connect" can
    // bring a message in.
    center.addObserver(&owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"), [](const Notification& n) {
        // The conversation list's part: a row for a new conversation, an updated one otherwise.
        const QVariantMap message = n.object.toMap();
        auto store = TOSQDBMessageDataModel::sharedInstance();
        // The session id is taken from the stored message, so a message that was announced but not
        // stored gets no conversation row.
        const auto stored = store->queryDataFromDataBaseWithmsgId(Values::string(message.value(QStringLiteral("msgId"))));
        if (!stored.isEmpty() && store->querySessionListWithmsgId(stored.first()->sessionId).isEmpty())
            (void)TOMessageListModel::initWithNewMessage(message);
        else if (!stored.isEmpty())
            TOMessageListModel::upDataSessionListWithMessage(*stored.first());
        // Reported last, so a test that has seen "acquired" can ask for the message or its row at
        // once and find both up to date.
        PeerSide::report(QStringLiteral("acquired"), message);
    });
    center.addObserver(&owner, QStringLiteral("MessageReCall"), [](const Notification& n) { PeerSide::report(QStringLiteral("recall"), n.object.toMap()); });
    center.addObserver(&owner, QStringLiteral("MessageRead"), [](const Notification& n) { PeerSide::report(QStringLiteral("read"), n.object.toMap()); });
    // Handles the test's commands until serving ends; only then is the socket closed.
    PeerSide::serve(runPeerCommand, 300000);
    TOSocketManager::sharedInstance().disconnect();
}

TEST_F(EndToEnd, EveryKindReachesTheFriendWithReceiptRecallAndOfflineDelivery)
{
    // High-quality voice is on for the friend: the recording goes up as WAV.
    bool hifiDone = false;
    // The local contact is changed only when the server accepts the setting (result 1), but the
    // flag is set either way. A refusal so ends the wait early and shows later, where the voice's
    // address should end in ".wav".
    TOMessageManager::userSetHifiWithDestId(QStringLiteral("10002"), QStringLiteral("2"), QStringLiteral("1"), [&](int result, const QVariant&) {
        if (result == 1)
            TOSQDBContactsDataModel::sharedInstance().updateHifiWithUid(QStringLiteral("10002"), QStringLiteral("1"));
        hifiDone = true;
    });
    ASSERT_TRUE(waitUntil([&] { return hifiDone; }, 5000));

    // The second argument is the conversation kind as it appears in fromType: "1" for one person,
    // "2" for a group.
    TOChatMessageManager engine(QStringLiteral("10002"), QStringLiteral("1"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString recording = writeRecording();
    ASSERT_FALSE(recording.isEmpty());
    // The engine is told the recording's length; it comes back as "durantion" on the friend's
    // side.
    engine.setSeconds(1);
    struct Case {
        qint64 type;
        QVariant content;
    };
    // The content's type differs by kind: a string, an image, the path of a file or JSON text,
    // hence the QVariant.
    const Case cases[] = {
        {2, QStringLiteral("你好，周末去爬山吗？")},
        {3, picture},
        {16, recording},
        {28, QStringLiteral("{\"contactId\":\"10003\",\"nickName\":\"王佳琪\",\"headUrl\":\"\"}")},
        {29, QStringLiteral("{\"addr\":\"外滩\",\"lat\":\"31.24\",\"lut\":\"121.49\",\"oriLat\":\"31.24\",\"oriLut\":\"121.49\",\"url\":\"\"}")},
    };
    QList<std::shared_ptr<TOMessageModel>> sent;
    for (const Case& c : cases) {
        // Each message is given the one before it, and null for the first.
        auto message = send(engine, c.type, c.content, sent.isEmpty() ? nullptr : sent.last());
        SCOPED_TRACE(message->messageType.toStdString());
        // Waits by message id, so a report of another message cannot be taken for this one.
        const QVariantMap acquired = peer.waitFor(QStringLiteral("acquired"), 15000, message->msgId);
        ASSERT_FALSE(acquired.isEmpty()) << peer.log().toStdString();
        const QVariantMap stored = peer.ask(QStringLiteral("get ") + message->msgId, QStringLiteral("message"));
        // Compared with the content after sending, which for a picture or a voice is no longer
        // what was passed in.
        EXPECT_EQ(stored.value(QStringLiteral("content")).toString(), message->content);
        EXPECT_EQ(stored.value(QStringLiteral("messageType")).toString(), message->messageType);
        EXPECT_EQ(stored.value(QStringLiteral("fromId")).toString(), QStringLiteral("10001"));
        // The friend files the conversation under the sender, not under himself: 10001 gives
        // 10000010001.
        EXPECT_EQ(stored.value(QStringLiteral("sessionId")).toString(), QStringLiteral("10000010001"));
        EXPECT_EQ(stored.value(QStringLiteral("fromName")).toString(), QStringLiteral("陈安娜"));
        EXPECT_EQ(stored.value(QStringLiteral("sendTime")).toString(), message->sendTime);
        if (c.type == 3) {
            // An address on the server shows that the picture was uploaded and not sent as a local
            // path.
            EXPECT_TRUE(message->content.startsWith(server.baseUrl()));
        }
        if (c.type == 16) {
            const QVariantMap voice = Values::fromJson(message->content.toUtf8()).toMap();
            EXPECT_TRUE(voice.value(QStringLiteral("url")).toString().endsWith(QLatin1String(".wav")));
            EXPECT_EQ(stored.value(QStringLiteral("durantion")).toString(), QStringLiteral("1"));
            EXPECT_TRUE(stored.value(QStringLiteral("audioLocationPath")).toString().endsWith(QLatin1String(".wav")));
            // The same size, 16044 bytes, on both sides: the recording was neither converted nor
            // cut short on its way.
            EXPECT_EQ(stored.value(QStringLiteral("audioBytes")).toLongLong(), QFileInfo(recording).size());
        }
        sent << message;
    }
    const QVariantMap row = peer.ask(QStringLiteral("row 10000010001"), QStringLiteral("row"));
    EXPECT_EQ(row.value(QStringLiteral("name")).toString(), QStringLiteral("陈安娜"));
    // The last case is the location, so the row holds its raw JSON.
    EXPECT_EQ(row.value(QStringLiteral("lastMsg")).toString(), sent.last()->content);

    // The friend reads the text: the receipt marks it here.
    QObject owner;
    int reads = 0;
    // Observed before the peer is told to read, so the receipt cannot slip past.
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("MessageRead"), [&](const Notification&) { ++reads; });
    peer.ask(QStringLiteral("read 10001 ") + sent.first()->msgId, QStringLiteral("sentRead"));
    // The peer's "sentRead" says only that the receipt left; this wait is for its arrival here.
    ASSERT_TRUE(waitUntil([&] { return reads == 1; }, 10000));
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(sent.first()->msgId).value(0)->status,
              QStringLiteral("2"));

    // The text is recalled: the friend is told which one.
    (void)engine.creatMessageMdodelWithmessageType(
        32, TOChatMessageManager::convertToJsonData(QVariantMap{{QStringLiteral("id"), sent.first()->msgId}, {QStringLiteral("name"), QStringLiteral("陈安娜")}}),
        sent.last(), {});
    // No message id is given, as this is the only recall in the test; the recalled message is
    // named inside the content, which is JSON within the report.
    const QVariantMap recall = peer.waitFor(QStringLiteral("recall"), 10000);
    ASSERT_FALSE(recall.isEmpty());
    EXPECT_EQ(Values::fromJson(recall.value(QStringLiteral("content")).toString().toUtf8()).toMap().value(QStringLiteral("id")).toString(),
              sent.first()->msgId);

    // Sent while the friend is away: it arrives when the friend connects again.
    EXPECT_TRUE(peer.ask(QStringLiteral("disconnect"), QStringLiteral("disconnected")).isEmpty());
    // The server acknowledges to the sender although the receiver is away, so this returns
    // normally.
    auto away = send(engine, 2, QStringLiteral("你在吗？"), sent.last());
    testsupport::pump(300);
    // Nothing is expected, so the whole wait is spent on each good run and is kept short.
    EXPECT_FALSE(peer.waitFor(QStringLiteral("acquired"), 300, away->msgId));
    peer.ask(QStringLiteral("connect"), QStringLiteral("connected"), 15000);
    EXPECT_TRUE(peer.waitFor(QStringLiteral("acquired"), 15000, away->msgId));
    EXPECT_EQ(peer.ask(QStringLiteral("get ") + away->msgId, QStringLiteral("message")).value(QStringLiteral("content")).toString(),
              QStringLiteral("你在吗？"));
}

TEST_F(EndToEnd, GroupMessagesReachAMemberOnlineAndAfterReconnecting)
{
    // No high-quality setting is made here, so the same recording that goes up as WAV in the test
    // above has to end as AMR.
    TOChatMessageManager engine(QStringLiteral("20001"), QStringLiteral("2"));
    const QString recording = writeRecording();
    engine.setSeconds(1);
    auto text = send(engine, 2, QStringLiteral("大家好"));
    auto card = send(engine, 28, QStringLiteral("{\"contactId\":\"10006\",\"nickName\":\"Emily\",\"headUrl\":\"\"}"), text);
    auto voice = send(engine, 16, recording, card);
    // All three were sent before the first is looked for, so their reports may already be in; each
    // is found by its id.
    for (const auto& m : {text, card, voice}) {
        SCOPED_TRACE(m->messageType.toStdString());
        ASSERT_TRUE(peer.waitFor(QStringLiteral("acquired"), 15000, m->msgId)) << peer.log().toStdString();
        const QVariantMap stored = peer.ask(QStringLiteral("get ") + m->msgId, QStringLiteral("message"));
        // A group conversation is filed under the group and not the sender: 20001 gives
        // 20000020001.
        EXPECT_EQ(stored.value(QStringLiteral("sessionId")).toString(), QStringLiteral("20000020001"));
        EXPECT_EQ(stored.value(QStringLiteral("fromType")).toString(), QStringLiteral("2"));
        EXPECT_EQ(stored.value(QStringLiteral("content")).toString(), m->content);
    }
    // The group keeps its ordinary voice: AMR.
    EXPECT_TRUE(Values::fromJson(voice->content.toUtf8()).toMap().value(QStringLiteral("url")).toString().endsWith(QLatin1String(".amr")));
    // The row carries the group's name, although the messages came from one of its members.
    EXPECT_EQ(peer.ask(QStringLiteral("row 20000020001"), QStringLiteral("row")).value(QStringLiteral("name")).toString(), QStringLiteral("周末爬山群"));

    (void)engine.creatMessageMdodelWithmessageType(
        32, TOChatMessageManager::convertToJsonData(QVariantMap{{QStringLiteral("id"), card->msgId}, {QStringLiteral("name"), QStringLiteral("陈安娜")}}),
        voice, {});
    ASSERT_TRUE(peer.waitFor(QStringLiteral("recall"), 10000));

    peer.ask(QStringLiteral("disconnect"), QStringLiteral("disconnected"));
    auto away = send(engine, 2, QStringLiteral("明早七点集合"), voice);
    peer.ask(QStringLiteral("connect"), QStringLiteral("connected"), 15000);
    EXPECT_TRUE(peer.waitFor(QStringLiteral("acquired"), 15000, away->msgId));
}
