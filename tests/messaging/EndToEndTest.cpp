// Two clients against the local server: this process signs in as one demo user, a second run of
// this test binary (the peer, driven over its standard input and output) as another. Each has its
// own sandbox, stores and socket.
#include "DevServer.h"
#include "TestSupport.h"

#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "net/TOAboutLoginManager.h"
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
#include <QProcess>
#include <QSocketNotifier>
#include <QtMath>

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

using testsupport::DevServer;
using testsupport::waitUntil;

namespace {

constexpr char kPeerVariable[] = "TAVRENDO_E2E_PEER";
const QString kPrefix = QStringLiteral("E2E ");

bool signIn(const QString& mobile)
{
    bool done = false;
    int result = 0;
    TOAboutLoginManager::loginWithMobile(mobile, QStringLiteral("demo1234"), [&](int r, const QVariant&) {
        result = r;
        done = true;
    });
    return waitUntil([&] { return done; }, 15000) && result == 1;
}

bool connectSocket()
{
    auto& socket = TOSocketManager::sharedInstance();
    socket.setAckTimeoutMs(5000);
    socket.connect();
    return waitUntil([&] { return socket.isConnect(); }, 10000);
}

QVariantMap modelMap(const TOMessageModel& m)
{
    return {{QStringLiteral("fromType"), m.fromType}, {QStringLiteral("destId"), m.destId}, {QStringLiteral("fromId"), m.fromId},
            {QStringLiteral("msgId"), m.msgId}, {QStringLiteral("messageType"), m.messageType}, {QStringLiteral("content"), m.content},
            {QStringLiteral("durantion"), m.durantion}, {QStringLiteral("status"), m.status}, {QStringLiteral("sendTime"), m.sendTime},
            {QStringLiteral("audioLocationPath"), m.audioLocationPath}, {QStringLiteral("sessionId"), m.sessionId},
            {QStringLiteral("fromName"), m.fromName}, {QStringLiteral("language_type"), m.language_type},
            {QStringLiteral("audioBytes"), m.audioLocationPath.isEmpty() ? -1 : QFileInfo(m.audioLocationPath).size()}};
}

// One line to the driving test: "E2E <kind> <json>".
void report(const QString& kind, const QVariant& value = {})
{
    const QByteArray line = (kPrefix + kind + QLatin1Char(' ')).toUtf8() + Values::toJson(value.isValid() ? value : QVariantMap());
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The peer's commands, one a line.
void runPeerCommand(const QString& line, bool& quit)
{
    const QString command = line.section(QLatin1Char(' '), 0, 0);
    const QString argument = line.section(QLatin1Char(' '), 1);
    auto store = TOSQDBMessageDataModel::sharedInstance();
    if (command == QLatin1String("connect")) {
        report(connectSocket() ? QStringLiteral("connected") : QStringLiteral("failed"));
    } else if (command == QLatin1String("disconnect")) {
        TOSocketManager::sharedInstance().disconnect();
        report(QStringLiteral("disconnected"));
    } else if (command == QLatin1String("get")) {
        const auto rows = store->queryDataFromDataBaseWithmsgId(argument);
        report(QStringLiteral("message"), rows.isEmpty() ? QVariantMap() : modelMap(*rows.first()));
    } else if (command == QLatin1String("row")) {
        const auto rows = store->querySessionListWithmsgId(argument);
        QVariantMap row;
        if (!rows.isEmpty()) {
            const auto& r = *rows.first();
            row = {{QStringLiteral("sessionId"), r.sessionId}, {QStringLiteral("name"), r.name}, {QStringLiteral("lastMsg"), r.lastMsg},
                   {QStringLiteral("fromType"), r.fromType}, {QStringLiteral("destId"), r.destId}};
        }
        report(QStringLiteral("row"), row);
    } else if (command == QLatin1String("read")) {
        // A read receipt for a message of the one-to-one conversation "read <peer> <msgId>".
        TOChatMessageManager engine(argument.section(QLatin1Char(' '), 0, 0), QStringLiteral("1"));
        const QString id = argument.section(QLatin1Char(' '), 1);
        (void)engine.creatMessageMdodelWithmessageType(
            33, TOChatMessageManager::convertToJsonData(QVariantList{QVariantMap{{QStringLiteral("id"), id}}}), nullptr, {});
        report(QStringLiteral("sentRead"));
    } else if (command == QLatin1String("quit")) {
        quit = true;
    }
}

// What the other side of the conversation needs: a running server and the peer process.
class Peer final {
public:
    bool start(const DevServer& server, const QString& mobile)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kPeerVariable), mobile);
        env.insert(QStringLiteral("TAVRENDO_E2E_API"), server.baseUrl());
        env.insert(QStringLiteral("TAVRENDO_E2E_SOCKET"), QString::number(server.socketPort()));
        env.insert(QStringLiteral("TAVRENDO_E2E_VERSION"), server.versionBaseUrl());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { read(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process, [this] { m_log += m_process.readAllStandardError(); });
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=EndToEndPeer.DISABLED_Serve"), QStringLiteral("--gtest_also_run_disabled_tests")});
        return m_process.waitForStarted(10000) && waitFor(QStringLiteral("ready"), 30000).isValid();
    }
    ~Peer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(5000))
                m_process.kill();
        }
    }
    // Sends a command and waits for the reply of the given kind.
    QVariantMap ask(const QString& command, const QString& replyKind, int timeoutMs = 10000)
    {
        m_process.write(command.toUtf8() + '\n');
        return waitFor(replyKind, timeoutMs).toMap();
    }
    // The first report of the kind (whose "msgId" matches, when given) not yet taken.
    QVariant waitFor(const QString& kind, int timeoutMs = 10000, const QString& msgId = {})
    {
        QVariant found;
        waitUntil([&] {
            for (int i = 0; i < m_reports.size(); ++i) {
                if (m_reports[i].first != kind)
                    continue;
                if (!msgId.isEmpty() && m_reports[i].second.toMap().value(QStringLiteral("msgId")).toString() != msgId)
                    continue;
                found = m_reports.takeAt(i).second;
                found = found.isValid() ? found : QVariant(QVariantMap());
                return true;
            }
            return false;
        }, timeoutMs);
        return found;
    }
    [[nodiscard]] QString log() const { return QString::fromUtf8(m_log); }

private:
    void read()
    {
        m_buffer += m_process.readAllStandardOutput();
        int end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
            if (!line.startsWith(kPrefix))
                continue;
            const QString rest = line.mid(kPrefix.size());
            m_reports.append({rest.section(QLatin1Char(' '), 0, 0), Values::fromJson(rest.section(QLatin1Char(' '), 1).toUtf8())});
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
    QByteArray m_log;
    QList<QPair<QString, QVariant>> m_reports;
};

QString writeRecording()
{
    constexpr int rate = 8000;
    QByteArray samples;
    QDataStream out(&samples, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < rate; ++i)
        out << qint16(qSin(2 * M_PI * 440 * i / rate) * 8000);
    QByteArray wav;
    QDataStream header(&wav, QIODevice::WriteOnly);
    header.setByteOrder(QDataStream::LittleEndian);
    header.writeRawData("RIFF", 4);
    header << quint32(36 + samples.size());
    header.writeRawData("WAVEfmt ", 8);
    header << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    header.writeRawData("data", 4);
    header << quint32(samples.size());
    const QString path = QDir(Sandbox::tmpPath()).filePath(QStringLiteral("recording.wav"));
    QDir().mkpath(Sandbox::tmpPath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(wav + samples);
    return path;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.applyToConfig();
        ASSERT_TRUE(signIn(QStringLiteral("13800000001")));
        ASSERT_TRUE(connectSocket()) << server.log().toStdString();
        ASSERT_TRUE(peer.start(server, QStringLiteral("13800000002"))) << peer.log().toStdString();
        ASSERT_EQ(peer.ask(QStringLiteral("connect"), QStringLiteral("connected"), 15000).size(), 0) << peer.log().toStdString();
    }
    void TearDown() override { TOSocketManager::sharedInstance().disconnect(); }

    // Sends one message and waits for the server's acknowledgement.
    std::shared_ptr<TOMessageModel> send(TOChatMessageManager& engine, qint64 type, const QVariant& content,
                                         const std::shared_ptr<TOMessageModel>& previous = nullptr)
    {
        std::shared_ptr<TOMessageModel> ended;
        auto message = engine.creatMessageMdodelWithmessageType(type, content, previous,
                                                                [&](const std::shared_ptr<TOMessageModel>& m) { ended = m; });
        EXPECT_TRUE(waitUntil([&] { return ended != nullptr; }, 15000)) << "type " << type;
        EXPECT_EQ(message->sendStatus, 1) << "type " << type;
        return message;
    }

    DevServer server;
    Peer peer;
};

}  // namespace

// The peer's side; runs only inside the process that EndToEnd starts.
TEST(EndToEndPeer, DISABLED_Serve)
{
    const QString mobile = qEnvironmentVariable(kPeerVariable);
    if (mobile.isEmpty())
        GTEST_SKIP() << "runs as the peer of the end-to-end tests only";
    Config::setOverride(QStringLiteral("server/apiBase"), qEnvironmentVariable("TAVRENDO_E2E_API"));
    Config::setOverride(QStringLiteral("server/socketPort"), qEnvironmentVariableIntValue("TAVRENDO_E2E_SOCKET"));
    Config::setOverride(QStringLiteral("server/versionBase"), qEnvironmentVariable("TAVRENDO_E2E_VERSION"));
    ASSERT_TRUE(signIn(mobile));
    QObject owner;
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(&owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"), [](const Notification& n) {
        // The conversation list's part: a row for a new conversation, an updated one otherwise.
        const QVariantMap message = n.object.toMap();
        auto store = TOSQDBMessageDataModel::sharedInstance();
        const auto stored = store->queryDataFromDataBaseWithmsgId(Values::string(message.value(QStringLiteral("msgId"))));
        if (!stored.isEmpty() && store->querySessionListWithmsgId(stored.first()->sessionId).isEmpty())
            (void)TOMessageListModel::initWithNewMessage(message);
        else if (!stored.isEmpty())
            TOMessageListModel::upDataSessionListWithMessage(*stored.first());
        report(QStringLiteral("acquired"), message);
    });
    center.addObserver(&owner, QStringLiteral("MessageReCall"), [](const Notification& n) { report(QStringLiteral("recall"), n.object); });
    center.addObserver(&owner, QStringLiteral("MessageRead"), [](const Notification& n) { report(QStringLiteral("read"), n.object); });

    bool quit = false;
    QByteArray pending;
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &owner, [&] {
        char chunk[4096];
        const auto n = ::read(0, chunk, sizeof chunk);
        if (n <= 0) {
            quit = true;
            input.setEnabled(false);
            return;
        }
        pending.append(chunk, int(n));
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            runPeerCommand(line, quit);
        }
    });
    report(QStringLiteral("ready"));
    waitUntil([&] { return quit; }, 300000);
    TOSocketManager::sharedInstance().disconnect();
}

TEST_F(EndToEnd, EveryKindReachesTheFriendWithReceiptRecallAndOfflineDelivery)
{
    // High-quality voice is on for the friend: the recording goes up as WAV.
    bool hifiDone = false;
    TOMessageManager::userSetHifiWithDestId(QStringLiteral("10002"), QStringLiteral("2"), QStringLiteral("1"), [&](int result, const QVariant&) {
        if (result == 1)
            TOSQDBContactsDataModel::sharedInstance().updateHifiWithUid(QStringLiteral("10002"), QStringLiteral("1"));
        hifiDone = true;
    });
    ASSERT_TRUE(waitUntil([&] { return hifiDone; }, 5000));

    TOChatMessageManager engine(QStringLiteral("10002"), QStringLiteral("1"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString recording = writeRecording();
    ASSERT_FALSE(recording.isEmpty());
    engine.setSeconds(1);
    struct Case {
        qint64 type;
        QVariant content;
    };
    const Case cases[] = {
        {2, QStringLiteral("你好，周末去爬山吗？")},
        {3, picture},
        {16, recording},
        {28, QStringLiteral("{\"contactId\":\"10003\",\"nickName\":\"王佳琪\",\"headUrl\":\"\"}")},
        {29, QStringLiteral("{\"addr\":\"外滩\",\"lat\":\"31.24\",\"lut\":\"121.49\",\"oriLat\":\"31.24\",\"oriLut\":\"121.49\",\"url\":\"\"}")},
    };
    QList<std::shared_ptr<TOMessageModel>> sent;
    for (const Case& c : cases) {
        auto message = send(engine, c.type, c.content, sent.isEmpty() ? nullptr : sent.last());
        SCOPED_TRACE(message->messageType.toStdString());
        const QVariantMap acquired = peer.waitFor(QStringLiteral("acquired"), 15000, message->msgId).toMap();
        ASSERT_FALSE(acquired.isEmpty()) << peer.log().toStdString();
        const QVariantMap stored = peer.ask(QStringLiteral("get ") + message->msgId, QStringLiteral("message"));
        EXPECT_EQ(stored.value(QStringLiteral("content")).toString(), message->content);
        EXPECT_EQ(stored.value(QStringLiteral("messageType")).toString(), message->messageType);
        EXPECT_EQ(stored.value(QStringLiteral("fromId")).toString(), QStringLiteral("10001"));
        EXPECT_EQ(stored.value(QStringLiteral("sessionId")).toString(), QStringLiteral("10000010001"));
        EXPECT_EQ(stored.value(QStringLiteral("fromName")).toString(), QStringLiteral("陈安娜"));
        EXPECT_EQ(stored.value(QStringLiteral("sendTime")).toString(), message->sendTime);
        if (c.type == 3)
            EXPECT_TRUE(message->content.startsWith(server.baseUrl()));
        if (c.type == 16) {
            const QVariantMap voice = Values::fromJson(message->content.toUtf8()).toMap();
            EXPECT_TRUE(voice.value(QStringLiteral("url")).toString().endsWith(QLatin1String(".wav")));
            EXPECT_EQ(stored.value(QStringLiteral("durantion")).toString(), QStringLiteral("1"));
            EXPECT_TRUE(stored.value(QStringLiteral("audioLocationPath")).toString().endsWith(QLatin1String(".wav")));
            EXPECT_EQ(stored.value(QStringLiteral("audioBytes")).toLongLong(), QFileInfo(recording).size());
        }
        sent << message;
    }
    const QVariantMap row = peer.ask(QStringLiteral("row 10000010001"), QStringLiteral("row"));
    EXPECT_EQ(row.value(QStringLiteral("name")).toString(), QStringLiteral("陈安娜"));
    EXPECT_EQ(row.value(QStringLiteral("lastMsg")).toString(), sent.last()->content);

    // The friend reads the text: the receipt marks it here.
    QObject owner;
    int reads = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("MessageRead"), [&](const Notification&) { ++reads; });
    peer.ask(QStringLiteral("read 10001 ") + sent.first()->msgId, QStringLiteral("sentRead"));
    ASSERT_TRUE(waitUntil([&] { return reads == 1; }, 10000));
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(sent.first()->msgId).value(0)->status,
              QStringLiteral("2"));

    // The text is recalled: the friend is told which one.
    (void)engine.creatMessageMdodelWithmessageType(
        32, TOChatMessageManager::convertToJsonData(QVariantMap{{QStringLiteral("id"), sent.first()->msgId}, {QStringLiteral("name"), QStringLiteral("陈安娜")}}),
        sent.last(), {});
    const QVariantMap recall = peer.waitFor(QStringLiteral("recall"), 10000).toMap();
    ASSERT_FALSE(recall.isEmpty());
    EXPECT_EQ(Values::fromJson(recall.value(QStringLiteral("content")).toString().toUtf8()).toMap().value(QStringLiteral("id")).toString(),
              sent.first()->msgId);

    // Sent while the friend is away: it arrives when the friend connects again.
    EXPECT_TRUE(peer.ask(QStringLiteral("disconnect"), QStringLiteral("disconnected")).isEmpty());
    auto away = send(engine, 2, QStringLiteral("你在吗？"), sent.last());
    testsupport::pump(300);
    EXPECT_FALSE(peer.waitFor(QStringLiteral("acquired"), 300, away->msgId).isValid());
    peer.ask(QStringLiteral("connect"), QStringLiteral("connected"), 15000);
    EXPECT_TRUE(peer.waitFor(QStringLiteral("acquired"), 15000, away->msgId).isValid());
    EXPECT_EQ(peer.ask(QStringLiteral("get ") + away->msgId, QStringLiteral("message")).value(QStringLiteral("content")).toString(),
              QStringLiteral("你在吗？"));
}

TEST_F(EndToEnd, GroupMessagesReachAMemberOnlineAndAfterReconnecting)
{
    TOChatMessageManager engine(QStringLiteral("20001"), QStringLiteral("2"));
    const QString recording = writeRecording();
    engine.setSeconds(1);
    auto text = send(engine, 2, QStringLiteral("大家好"));
    auto card = send(engine, 28, QStringLiteral("{\"contactId\":\"10006\",\"nickName\":\"Emily\",\"headUrl\":\"\"}"), text);
    auto voice = send(engine, 16, recording, card);
    for (const auto& m : {text, card, voice}) {
        SCOPED_TRACE(m->messageType.toStdString());
        ASSERT_TRUE(peer.waitFor(QStringLiteral("acquired"), 15000, m->msgId).isValid()) << peer.log().toStdString();
        const QVariantMap stored = peer.ask(QStringLiteral("get ") + m->msgId, QStringLiteral("message"));
        EXPECT_EQ(stored.value(QStringLiteral("sessionId")).toString(), QStringLiteral("20000020001"));
        EXPECT_EQ(stored.value(QStringLiteral("fromType")).toString(), QStringLiteral("2"));
        EXPECT_EQ(stored.value(QStringLiteral("content")).toString(), m->content);
    }
    // The group keeps its ordinary voice: AMR.
    EXPECT_TRUE(Values::fromJson(voice->content.toUtf8()).toMap().value(QStringLiteral("url")).toString().endsWith(QLatin1String(".amr")));
    EXPECT_EQ(peer.ask(QStringLiteral("row 20000020001"), QStringLiteral("row")).value(QStringLiteral("name")).toString(), QStringLiteral("周末爬山群"));

    (void)engine.creatMessageMdodelWithmessageType(
        32, TOChatMessageManager::convertToJsonData(QVariantMap{{QStringLiteral("id"), card->msgId}, {QStringLiteral("name"), QStringLiteral("陈安娜")}}),
        voice, {});
    ASSERT_TRUE(peer.waitFor(QStringLiteral("recall"), 10000).isValid());

    peer.ask(QStringLiteral("disconnect"), QStringLiteral("disconnected"));
    auto away = send(engine, 2, QStringLiteral("明早七点集合"), voice);
    peer.ask(QStringLiteral("connect"), QStringLiteral("connected"), 15000);
    EXPECT_TRUE(peer.waitFor(QStringLiteral("acquired"), 15000, away->msgId).isValid());
}
