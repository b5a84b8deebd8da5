// Two clients with their screens against the local server: this process is demo user 10001,
// a second run of this test binary (the peer, driven over its standard input and output) is
// 10002 with its own sandbox, stores, socket and window.
#include "ChatSupport.h"

#include "chat/TOInputFunctionView.h"
#include "conversations/Model.h"
#include "conversations/TOMessageViewController.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/TableView.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using namespace chattest;

namespace {

constexpr char kPeerVariable[] = "TAVRENDO_CHAT_E2E_PEER";
const QString kPrefix = QStringLiteral("CHAT-E2E ");

void report(const QString& kind, const QVariant& value = {})
{
    const QByteArray line = (kPrefix + kind + QLatin1Char(' ')).toUtf8() + Values::toJson(value.isValid() ? value : QVariantMap());
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// One signed-in client: its conversation list in a navigation stack.
struct Client {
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
        for (const auto& r : list->dataModel()->dataSourceArray())
            if (r->sessionId == sessionId)
                return r;
        return nullptr;
    }
    // Taps the conversation's row in the list.
    TOChatScreen* open(const QString& sessionId)
    {
        auto r = row(sessionId);
        if (!r)
            return nullptr;
        QWidget* name = nullptr;
        for (QWidget* w : findAllByText(r->name, list->view()))
            name = w;
        if (!name)
            return nullptr;
        tap(name);
        settle();
        pump(600);
        return dynamic_cast<TOChatScreen*>(navigation->topViewController());
    }
    [[nodiscard]] TOChatScreen* chat() const { return dynamic_cast<TOChatScreen*>(navigation->topViewController()); }
};

QVariantMap rowsOf(const TOChatScreen* chat)
{
    QVariantList rows;
    if (chat)
        for (const auto& f : chat->messagesArray())
            rows << QVariantMap{{QStringLiteral("msgId"), f->message()->msgId},
                                {QStringLiteral("content"), f->message()->content},
                                {QStringLiteral("status"), f->message()->status}};
    return {{QStringLiteral("rows"), rows}};
}

void runPeerCommand(Client& client, const QString& line, bool& quit)
{
    const QString command = line.section(QLatin1Char(' '), 0, 0);
    const QString argument = line.section(QLatin1Char(' '), 1);
    if (command == QLatin1String("count")) {
        settle();
        auto r = client.row(argument);
        report(QStringLiteral("count"), QVariantMap{{QStringLiteral("count"), r ? r->unReadMessageNum : QStringLiteral("none")}});
    } else if (command == QLatin1String("open")) {
        report(QStringLiteral("opened"), rowsOf(client.open(argument)));
    } else if (command == QLatin1String("send")) {
        TOChatScreen* chat = client.chat();
        if (chat) {
            tap(chat->inputFunctionView()->textView());
            chat->inputFunctionView()->textView()->insertText(argument);
            pressReturn();
        }
        report(QStringLiteral("sent"), rowsOf(chat));
    } else if (command == QLatin1String("rows")) {
        report(QStringLiteral("rows"), rowsOf(client.chat()));
    } else if (command == QLatin1String("shot")) {
        pump(700);
        settle();
        report(QStringLiteral("shot"), QVariantMap{{QStringLiteral("path"), screenshot(argument)}});
    } else if (command == QLatin1String("quit")) {
        quit = true;
    }
}

class Peer final {
public:
    bool start(const DevServer& server)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kPeerVariable), QStringLiteral("13800000002"));
        env.insert(QStringLiteral("TAVRENDO_CHAT_E2E_API"), server.baseUrl());
        env.insert(QStringLiteral("TAVRENDO_CHAT_E2E_SOCKET"), QString::number(server.socketPort()));
        env.insert(QStringLiteral("TAVRENDO_CHAT_E2E_VERSION"), server.versionBaseUrl());
        m_process.setProcessEnvironment(env);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { read(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process, [this] { m_log += m_process.readAllStandardError(); });
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=ChatEndToEndPeer.DISABLED_Serve"), QStringLiteral("--gtest_also_run_disabled_tests")});
        return m_process.waitForStarted(10000) && waitFor(QStringLiteral("ready"), 40000).isValid();
    }
    ~Peer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(8000))
                m_process.kill();
        }
    }
    QVariantMap ask(const QString& command, const QString& replyKind, int timeoutMs = 15000)
    {
        m_process.write(command.toUtf8() + '\n');
        return waitFor(replyKind, timeoutMs).toMap();
    }
    QVariant waitFor(const QString& kind, int timeoutMs)
    {
        QVariant found;
        waitUntil([&] {
            for (int i = 0; i < m_reports.size(); ++i) {
                if (m_reports[i].first == kind) {
                    found = m_reports.takeAt(i).second;
                    return true;
                }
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

QVariantList peerRows(const QVariantMap& reply)
{
    return reply.value(QStringLiteral("rows")).toList();
}

}  // namespace

// The peer's side; runs only inside the process that the end-to-end test starts.
TEST(ChatEndToEndPeer, DISABLED_Serve)
{
    if (qEnvironmentVariable(kPeerVariable).isEmpty())
        GTEST_SKIP() << "runs as the peer of the chat end-to-end test only";
    Config::setOverride(QStringLiteral("server/apiBase"), qEnvironmentVariable("TAVRENDO_CHAT_E2E_API"));
    Config::setOverride(QStringLiteral("server/socketPort"), qEnvironmentVariableIntValue("TAVRENDO_CHAT_E2E_SOCKET"));
    Config::setOverride(QStringLiteral("server/versionBase"), qEnvironmentVariable("TAVRENDO_CHAT_E2E_VERSION"));
    AppDelegate::installIntegrations();
    ASSERT_TRUE(signInAs(qEnvironmentVariable(kPeerVariable)));
    storeFriend(kMe, QStringLiteral("陈安娜"));
    storeFriend(kOther, QStringLiteral("王佳琪"));
    ASSERT_TRUE(connectSocket());
    Client client;
    client.show();
    bool quit = false;
    QByteArray pending;
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject owner;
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
            runPeerCommand(client, line, quit);
        }
    });
    report(QStringLiteral("ready"));
    waitUntil([&] { return quit; }, 300000);
    TOSocketManager::sharedInstance().disconnect();
}

TEST(ChatEndToEnd, FriendsChatReadReceiptsOnceAndOtherChatsStayApart)
{
    DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.applyToConfig();
    AppDelegate::installIntegrations();
    ASSERT_TRUE(signInAs(QStringLiteral("13800000001")));
    storeFriend(kPeer, QStringLiteral("李博文"), QStringLiteral("小李"));
    storeFriend(kOther, QStringLiteral("王佳琪"));
    ASSERT_TRUE(connectSocket());
    Peer peer;
    ASSERT_TRUE(peer.start(server)) << peer.log().toStdString();

    // A's list holds the conversation with B; A opens it from there.
    TOMessageListModel row;
    row.fromType = QStringLiteral("1");
    row.destId = kPeer;
    row.sessionId = QStringLiteral("10000010002");
    row.name = QStringLiteral("小李");
    row.lastTime = QStringLiteral("1700000000000");
    row.lastMsg = QString();
    row.messageType = 2;
    row.unReadMessageNum = QStringLiteral("0");
    row.topFlag = QStringLiteral("0");
    row.disturbFlag = QStringLiteral("1");
    TOSQDBMessageDataModel::sharedInstance()->upDataToSessionListWithSessionModel(row);
    Client a;
    a.show();
    auto* chat = dynamic_cast<TOSingleChatViewController*>(a.open(QStringLiteral("10000010002")));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->title(), QStringLiteral("小李"));

    // Text with an emoji of the keyboard, then one of the emoji panel, each sent with return.
    TOTextView* text = chat->inputFunctionView()->textView();
    tap(text);
    text->insertText(QStringLiteral("周末去爬山吗？\U0001F60A"));
    pressReturn();
    chat->emojiFaceViewDidSelectEmoji(TOEmojiFaceView::getEmojiFaceStrWithIndex(2), TOEmojiFaceView::getEmojiNameStrWithIndex(2));
    text->insertText(QStringLiteral(" 好的"));
    pressReturn();
    ASSERT_EQ(chat->messagesArray().size(), 2);
    auto first = chat->messagesArray().at(0)->message();
    auto second = chat->messagesArray().at(1)->message();
    EXPECT_EQ(second->content, TOEmojiFaceView::getEmojiFaceStrWithIndex(2) + QStringLiteral(" 好的"));
    ASSERT_TRUE(waitUntil([&] { return first->sendStatus == 1 && second->sendStatus == 1; }, 10000)) << server.log().toStdString();
    pump(700);
    settle();
    screenshot(QStringLiteral("e2e-a-sent"));

    // B's list counts both; B opens the chat and A's bubbles turn read.
    QVariantMap count;
    ASSERT_TRUE(waitUntil([&] {
        count = peer.ask(QStringLiteral("count 10000010001"), QStringLiteral("count"), 3000);
        return count.value(QStringLiteral("count")).toString() == QLatin1String("2");
    }, 15000)) << peer.log().toStdString();
    peer.ask(QStringLiteral("shot e2e-b-list"), QStringLiteral("shot"));
    const QVariantMap opened = peer.ask(QStringLiteral("open 10000010001"), QStringLiteral("opened"));
    ASSERT_EQ(peerRows(opened).size(), 2) << peer.log().toStdString();
    EXPECT_EQ(peerRows(opened).at(1).toMap().value(QStringLiteral("content")).toString(), second->content);
    ASSERT_TRUE(waitUntil([&] { return first->status == QLatin1String("2") && second->status == QLatin1String("2"); }, 10000));
    pump(700);
    settle();
    screenshot(QStringLiteral("e2e-a-read"));
    peer.ask(QStringLiteral("shot e2e-b-chat"), QStringLiteral("shot"));

    // B answers while A's chat is open: one receipt from A for it.
    const int receiptsBefore = int(receiptIds(server, 10001).size());
    const QVariantMap answered = peer.ask(QStringLiteral("send 好啊，几点？"), QStringLiteral("sent"));
    const QString answerId = peerRows(answered).last().toMap().value(QStringLiteral("msgId")).toString();
    ASSERT_FALSE(answerId.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return rowIds(chat).contains(answerId); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return receiptIds(server, 10001).count(answerId) == 1; }, 10000));
    EXPECT_EQ(receiptIds(server, 10001).size(), receiptsBefore + 1);
    ASSERT_TRUE(waitUntil([&] {
        const QVariantList rows = peerRows(peer.ask(QStringLiteral("rows"), QStringLiteral("rows"), 3000));
        return !rows.isEmpty() && rows.last().toMap().value(QStringLiteral("status")).toString() == QLatin1String("2");
    }, 10000));
    pump(700);
    settle();
    screenshot(QStringLiteral("e2e-a-answer"));
    peer.ask(QStringLiteral("shot e2e-b-answer-read"), QStringLiteral("shot"));

    // A third friend writes to A: no row in B's chat, nothing sent to B.
    const int toPeerBefore = server.sentEvents(10002).size();
    pushTo(server, 10001, chatMessage(10003, kMe, 2, QStringLiteral("我是佳琪"), QStringLiteral("THIRD-1")));
    ASSERT_TRUE(waitUntil([] { return TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(QStringLiteral("THIRD-1")); }, 10000));
    pump(800);
    EXPECT_FALSE(rowIds(chat).contains(QStringLiteral("THIRD-1")));
    EXPECT_FALSE(receiptIds(server, 10001).contains(QStringLiteral("THIRD-1")));
    EXPECT_EQ(server.sentEvents(10002).size(), toPeerBefore);

    // Leaving writes the row the list shows; reopening sends no receipt again.
    const int receiptsNow = int(receiptIds(server, 10001).size());
    a.navigation->popViewController(false);
    settle();
    pump(100);
    settle();
    ASSERT_NE(a.row(QStringLiteral("10000010002")), nullptr);
    EXPECT_EQ(a.row(QStringLiteral("10000010002"))->lastMsg, QStringLiteral("好啊，几点？"));
    screenshot(QStringLiteral("e2e-a-list"));
    chat = dynamic_cast<TOSingleChatViewController*>(a.open(QStringLiteral("10000010002")));
    ASSERT_NE(chat, nullptr);
    pump(800);
    EXPECT_EQ(receiptIds(server, 10001).size(), receiptsNow);
    EXPECT_EQ(chat->messagesArray().size(), 3);
    TOSocketManager::sharedInstance().disconnect();
}
