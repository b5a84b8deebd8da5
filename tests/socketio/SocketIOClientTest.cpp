#include "SocketPeer.h"
#include "TestSupport.h"

#include "platform/foundation/Values.h"
#include "platform/foundation/RateLimitedLog.h"
#include "platform/socketio/SocketIOClient.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

using testsupport::pump;
using testsupport::waitUntil;

namespace {

using Status = SocketIOClient::Status;

// Everything a client reports through its handlers, in order.
struct Recorder {
    struct Entry {
        QString event;
        QVariantList items;
    };
    QList<Entry> entries;

    void attach(SocketIOClient& client)
    {
        for (const char* name : {"connect", "disconnect", "error", "reconnect", "reconnectAttempt", "statusChange",
                                 "chat", "question"}) {
            const QString event = QString::fromLatin1(name);
            client.on(event, [this, event](const QVariantList& items, const SocketAckEmitter&) {
                entries.append({event, items});
            });
        }
    }
    [[nodiscard]] int count(const QString& event) const
    {
        return int(std::count_if(entries.cbegin(), entries.cend(), [&](const Entry& e) { return e.event == event; }));
    }
    [[nodiscard]] QList<QVariantList> items(const QString& event) const
    {
        QList<QVariantList> result;
        for (const Entry& e : entries) {
            if (e.event == event)
                result.append(e.items);
        }
        return result;
    }
    [[nodiscard]] QList<int> statuses() const
    {
        QList<int> result;
        for (const QVariantList& items : items("statusChange"))
            result.append(items.value(0).toInt());
        return result;
    }
};

QByteArray json(const QVariant& value)
{
    return Values::toJson(value);
}

SocketPeer::Predicate eventNamed(const QString& name)
{
    return [name](const QVariantMap& r) { return r.value("event").toString() == name; };
}

// Both protocol revisions run every test.
class SocketIOClientTest : public testing::TestWithParam<int> {
protected:
    int protocol() const { return GetParam(); }

    SocketIOClient::Options options(const QVariantMap& params = {}) const
    {
        SocketIOClient::Options o;
        o.protocol = protocol();
        o.reconnectWaitMs = 200;
        o.connectParams = params;
        return o;
    }

    // A client connected to peer, with a recorder attached.
    std::unique_ptr<SocketIOClient> connected(SocketPeer& peer, Recorder& recorder,
                                              const SocketIOClient::Options& o)
    {
        auto client = std::make_unique<SocketIOClient>(peer.url(), o);
        recorder.attach(*client);
        client->connectSocket();
        const bool ok = waitUntil([&] { return recorder.count("connect") == 1; }, 10000);
        EXPECT_TRUE(ok) << "no connection; errors: " << recorder.items("error").size();
        return client;
    }
    std::unique_ptr<SocketIOClient> connected(SocketPeer& peer, Recorder& recorder)
    {
        return connected(peer, recorder, options());
    }
};

INSTANTIATE_TEST_SUITE_P(Revisions, SocketIOClientTest, testing::Values(3, 4),
                         [](const testing::TestParamInfo<int>& info) { return "EIO" + std::to_string(info.param); });

TEST_P(SocketIOClientTest, ConnectsWithTheQueryParametersAndRevision)
{
    SocketPeer peer;
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    const QString token = QStringLiteral("a|b c&d=e+f%/?#中文");
    Recorder recorder;
    auto client = connected(peer, recorder, options({{"token", token}, {"device", 2}, {"EIO", "9"}}));

    ASSERT_TRUE(peer.waitFor("connection"));
    const QVariantMap connection = peer.records("connection").constFirst();
    EXPECT_EQ(Values::integer(connection.value("eio")), protocol());
    const QVariantMap query = connection.value("query").toMap();
    EXPECT_EQ(query.value("token").toString(), token);
    EXPECT_EQ(query.value("device").toString(), "2");
    EXPECT_EQ(query.value("EIO").toString(), QString::number(protocol()));   // not overridable
    EXPECT_EQ(query.value("transport").toString(), "websocket");

    EXPECT_EQ(client->status(), Status::Connected);
    EXPECT_EQ(recorder.items("connect"), QList<QVariantList>{QVariantList{"/"}});
    EXPECT_EQ(recorder.statuses(), (QList<int>{int(Status::Connecting), int(Status::Connected)}));
    EXPECT_EQ(recorder.count("error"), 0);
    pump(300);
    EXPECT_EQ(peer.count("connection"), 1);
}

TEST_P(SocketIOClientTest, SendsEmitsMadeBeforeTheConnectionFirstAndInOrder)
{
    SocketPeer peer;
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    SocketIOClient client(peer.url(), options());
    Recorder recorder;
    recorder.attach(client);
    const QVariantMap presence{{"fromId", "10001"}, {"messageType", "1"}, {"devType", "2"}, {"versionType", "1.0"}};
    client.emitEvent("chat", {presence});
    client.emitEvent("chat", {2, "二"});
    client.on("connect", [&](const QVariantList&, const SocketAckEmitter&) { client.emitEvent("chat", {3}); });
    client.connectSocket();

    ASSERT_TRUE(peer.waitFor("event", 3, 5000, eventNamed("chat")));
    const QList<QVariantMap> events = peer.records("event", eventNamed("chat"));
    EXPECT_EQ(json(events[0].value("args")), json(QVariantList{presence}));
    EXPECT_EQ(json(events[1].value("args")), json(QVariantList{2, "二"}));
    EXPECT_EQ(json(events[2].value("args")), json(QVariantList{3}));
    EXPECT_FALSE(events[0].value("ack").toBool());
}

TEST_P(SocketIOClientTest, AcknowledgementRoundTrip)
{
    SocketPeer peer;
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    Recorder recorder;
    auto client = connected(peer, recorder);

    const QVariantList sent{QVariantMap{{"msgId", "m1"}, {"content", "你好 😀"}}, 5, 1.5, QString(), true};
    QList<QVariantList> answers;
    client->emitWithAck("echo", sent, 5000, [&](const QVariantList& items) { answers.append(items); });
    QList<QVariantList> empty;
    client->emitWithAck("echo", {}, 5000, [&](const QVariantList& items) { empty.append(items); });

    ASSERT_TRUE(waitUntil([&] { return answers.size() == 1 && empty.size() == 1; }));
    EXPECT_EQ(json(answers.first()), json(sent));
    EXPECT_TRUE(empty.first().isEmpty());   // an empty acknowledgement is still one
    pump(300);
    EXPECT_EQ(answers.size(), 1);
    EXPECT_EQ(empty.size(), 1);
}

TEST_P(SocketIOClientTest, AcknowledgementTimeOutGivesTheMarkerOnce)
{
    SocketPeer peer;
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    Recorder recorder;
    auto client = connected(peer, recorder);

    QList<QVariantList> silent;
    QList<QVariantList> late;
    QElapsedTimer clock;
    clock.start();
    client->emitWithAck("noack", {1}, 300, [&](const QVariantList& items) { silent.append(items); });
    // The late answer comes three times the time-out after the emit.
    client->emitWithAck("lateAck", {900}, 300, [&](const QVariantList& items) { late.append(items); });

    ASSERT_TRUE(waitUntil([&] { return silent.size() == 1 && late.size() == 1; }));
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_EQ(silent.first(), QVariantList{SocketIOClient::kNoAck});
    EXPECT_EQ(late.first(), QVariantList{SocketIOClient::kNoAck});
    // The late acknowledgement arrives and is ignored.
    ASSERT_TRUE(peer.waitFor("lateAckSent"));
    pump(300);
    EXPECT_EQ(silent.size(), 1);
    EXPECT_EQ(late.size(), 1);
    EXPECT_EQ(client->status(), Status::Connected);
}

// Emits of different time-outs, answered or not, mixed: each silent one gets the marker, the
// earliest time-out first whatever the order of the emits; the answered ones get their answers
// and never the marker, and a silent one emitted from a time-out's callback still gets its own.
TEST_P(SocketIOClientTest, TimeOutsOfManyEmitsComeEarliestFirst)
{
    SocketPeer peer;
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    Recorder recorder;
    auto client = connected(peer, recorder);

    QStringList order;
    const auto silent = [&](const QString& name, int timeoutMs) {
        client->emitWithAck("noack", {name}, timeoutMs, [&order, name](const QVariantList& items) {
            order << name + (items == QVariantList{SocketIOClient::kNoAck} ? QString() : QStringLiteral("?"));
        });
    };
    silent(QStringLiteral("c"), 1500);
    client->emitWithAck("echo", {"e1"}, 400, [&](const QVariantList& items) { order << items.value(0).toString(); });
    silent(QStringLiteral("a"), 150);
    client->emitWithAck("noack", {"b"}, 400, [&](const QVariantList& items) {
        order << QStringLiteral("b") + (items == QVariantList{SocketIOClient::kNoAck} ? QString() : QStringLiteral("?"));
        silent(QStringLiteral("d"), 50);
    });
    client->emitWithAck("echo", {"e2"}, 5000, [&](const QVariantList& items) { order << items.value(0).toString(); });

    ASSERT_TRUE(waitUntil([&] { return order.size() == 6; }));
    pump(200);
    // The answers come at once; then a, b, and d (50 ms after b) before c (1.5 s).
    const QStringList timedOut = [&] {
        QStringList names = order;
        names.removeAll(QStringLiteral("e1"));
        names.removeAll(QStringLiteral("e2"));
        return names;
    }();
    EXPECT_EQ(timedOut, (QStringList{"a", "b", "d", "c"})) << order.join(u',').toStdString();
    EXPECT_EQ(order.size(), 6);
    EXPECT_EQ(client->status(), Status::Connected);
}

TEST_P(SocketIOClientTest, BufferedEmitWhoseTimeOutPassedIsNeverSent)
{
    SocketPeer peer;
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    SocketIOClient client(peer.url(), options());
    Recorder recorder;
    recorder.attach(client);
    QList<QVariantList> answers;
    client.emitWithAck("echo", {"stale"}, 100, [&](const QVariantList& items) { answers.append(items); });
    client.emitWithAck("echo", {"fresh"}, 5000, [&](const QVariantList& items) { answers.append(items); });
    pump(300);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first(), QVariantList{SocketIOClient::kNoAck});

    client.connectSocket();
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers.last(), QVariantList{"fresh"});
    const QList<QVariantMap> echoes = peer.records("event", eventNamed("echo"));
    ASSERT_EQ(echoes.size(), 1);
    EXPECT_EQ(json(echoes.first().value("args")), json(QVariantList{"fresh"}));
}

TEST_P(SocketIOClientTest, AnswersAnIncomingEventOnce)
{
    SocketPeer peer;
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    Recorder recorder;
    auto client = connected(peer, recorder);
    QList<bool> expected;
    client->on("chat", [&](const QVariantList& items, const SocketAckEmitter& ack) {
        expected.append(ack.expected());
        const QString msgId = items.value(0).toMap().value("msgId").toString();
        ack.with({msgId});
        ack.with({"again"});   // ignored
    });

    const QVariantMap message{{"msgId", "m7"}, {"messageType", "1"}, {"content", "hi"}};
    ASSERT_TRUE(peer.command({{"cmd", "emit"}, {"event", "chat"}, {"args", QVariantList{message}}, {"ack", true}}));
    ASSERT_TRUE(peer.waitFor("ack"));
    EXPECT_EQ(json(peer.records("ack").first().value("args")), R"(["m7"])");
    ASSERT_EQ(recorder.items("chat").size(), 1);
    EXPECT_EQ(json(recorder.items("chat").first()), json(QVariantList{message}));

    // Without an acknowledgement asked, answering does nothing.
    ASSERT_TRUE(peer.command({{"cmd", "emit"}, {"event", "chat"}, {"args", QVariantList{message}}}));
    ASSERT_TRUE(waitUntil([&] { return expected.size() == 2; }));
    pump(300);
    EXPECT_EQ(expected, (QList<bool>{true, false}));
    EXPECT_EQ(peer.count("ackPacket"), 1);
    EXPECT_EQ(peer.count("ack"), 1);
}

TEST_P(SocketIOClientTest, ReconnectsAfterTheServerDropsTheConnection)
{
    struct Case {
        const char* name;
        QVariantMap command;
    };
    const QList<Case> cases{
        {"Socket.IO disconnect", {{"cmd", "disconnect"}}},
        {"Engine.IO close", {{"cmd", "closeTransport"}}},
        {"connection lost", {{"cmd", "kill"}}},
        {"server restart", {{"cmd", "restart"}, {"downMs", 800}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SocketPeer peer;
        ASSERT_TRUE(peer.start()) << peer.error().toStdString();
        Recorder recorder;
        auto client = connected(peer, recorder);

        ASSERT_TRUE(peer.command(c.command));
        ASSERT_TRUE(waitUntil([&] { return recorder.count("disconnect") == 1; }));
        EXPECT_EQ(client->status(), Status::Connecting);
        EXPECT_EQ(recorder.count("reconnect"), 1);
        ASSERT_TRUE(waitUntil([&] { return recorder.count("connect") == 2; }, 10000));
        EXPECT_EQ(client->status(), Status::Connected);
        EXPECT_EQ(recorder.count("disconnect"), 1);
        EXPECT_GE(recorder.count("reconnectAttempt"), 1);
        if (c.command.value("cmd") == "restart") {
            EXPECT_GE(recorder.count("reconnectAttempt"), 2);   // refused while the server was down
        }
        EXPECT_EQ(recorder.items("reconnectAttempt").first(), QVariantList{-1});

        // The new connection carries events and acknowledgements.
        QList<QVariantList> answers;
        client->emitWithAck("echo", {"again"}, 5000, [&](const QVariantList& items) { answers.append(items); });
        ASSERT_TRUE(waitUntil([&] { return answers.size() == 1; }));
        EXPECT_EQ(answers.first(), QVariantList{"again"});
        EXPECT_EQ(peer.count("connection"), 2);
    }
}

TEST_P(SocketIOClientTest, HeartbeatsKeepAQuietConnectionOpen)
{
    SocketPeer peer({200, 300, {}});
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    Recorder recorder;
    auto client = connected(peer, recorder);
    // Revision 3: the peer answered our pings; revision 4: it got our pongs. Four of them, one
    // each 200 ms, outlast a ping interval and time-out (500 ms) by far.
    EXPECT_TRUE(peer.waitFor("heartbeat", 4, 5000));
    EXPECT_EQ(recorder.count("disconnect"), 0);
    EXPECT_EQ(peer.count("disconnect"), 0);
    EXPECT_EQ(client->status(), Status::Connected);
}

TEST_P(SocketIOClientTest, DetectsAHalfOpenConnectionByMissedPings)
{
    SocketPeer peer({300, 300, {}});
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    Recorder recorder;
    auto client = connected(peer, recorder);

    ASSERT_TRUE(peer.command({{"cmd", "stall"}}));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitUntil([&] { return recorder.count("disconnect") == 1; }, 5000));
    // Noticed within the ping interval and time-out, with a margin of three times.
    EXPECT_LE(clock.elapsed(), 3 * (300 + 300));
    EXPECT_EQ(recorder.items("disconnect").first(), QVariantList{"ping timeout"});
    // New connections pass again.
    ASSERT_TRUE(waitUntil([&] { return recorder.count("connect") == 2; }, 5000));
}

TEST_P(SocketIOClientTest, GivesUpAnAttemptThatHangsAndRetries)
{
    SocketPeer peer;
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    SocketIOClient::Options o = options();
    o.connectTimeoutMs = 400;
    Recorder recorder;
    auto client = connected(peer, recorder, o);

    // The server accepts connections but never answers them.
    ASSERT_TRUE(peer.command({{"cmd", "stall"}, {"newLinks", true}}));
    ASSERT_TRUE(peer.command({{"cmd", "kill"}}));
    ASSERT_TRUE(waitUntil([&] { return recorder.count("error") >= 2; }, 5000));
    EXPECT_EQ(recorder.items("error").first(), QVariantList{"connect timeout"});
    EXPECT_EQ(recorder.count("connect"), 1);
    EXPECT_EQ(client->status(), Status::Connecting);
}

TEST_P(SocketIOClientTest, DropsMalformedFramesAndStaysConnected)
{
    SocketPeer peer;
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    Recorder recorder;
    auto client = connected(peer, recorder);

    const QStringList frames{
        "",  "9",  "x",  "4",  "4x", "47", "42", "42[", "42{}", "42[]", "42[1,2]", "42[null]", "42abc[\"chat\"]",
        "4299999999999999999999[\"chat\"]", "42[\"chat\"", "43[]", "4399[]", "43{}", "40{\"sid\":\"again\"}",
        "0{bad", "0{\"sid\":\"x\",\"pingInterval\":0}", "42[\"connect\"]", "42[\"disconnect\",\"forged\"]",
        "42[\"statusChange\",3]", "451-[\"chat\",{\"_placeholder\":true,\"num\":0}]", "42/other,[\"chat\",1]",
        "42" + QString(300000, QLatin1Char('[')), "42[\"chat\"," + QString(1 << 20, QLatin1Char('x')) + "]",
    };
    ASSERT_TRUE(peer.command({{"cmd", "raw"}, {"frames", frames}}));
    ASSERT_TRUE(peer.command({{"cmd", "rawBinary"}, {"bytes", QVariantList{4, 1, 2, 3}}}));
    ASSERT_TRUE(peer.command({{"cmd", "raw"}, {"frames", QStringList{R"(42["chat",{"ok":1}])"}}}));

    ASSERT_TRUE(waitUntil([&] { return recorder.count("chat") >= 1; }));
    pump(300);
    ASSERT_EQ(recorder.count("chat"), 1);
    EXPECT_EQ(json(recorder.items("chat").first()), R"([{"ok":1}])");
    EXPECT_EQ(recorder.count("connect"), 1);
    EXPECT_EQ(recorder.count("disconnect"), 0);
    EXPECT_EQ(recorder.statuses().size(), 2);
    EXPECT_EQ(client->status(), Status::Connected);

    QList<QVariantList> answers;
    client->emitWithAck("echo", {"still here"}, 5000, [&](const QVariantList& items) { answers.append(items); });
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers.first(), QVariantList{"still here"});
}

TEST_P(SocketIOClientTest, ABinaryEventIsAcknowledgedAndDroppedWithOneLogLine)
{
    SocketPeer peer;
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    Recorder recorder;
    auto client = connected(peer, recorder);
    QStringList lines;
    RateLimitedLog::setSink([&](const QString& line) { lines << line; });

    ASSERT_TRUE(peer.command({{"cmd", "emitBinary"}, {"event", "chat"}, {"msgId", "bin-1"}, {"bytes", QVariantList{1, 2, 3, 4}}}));
    // The server hears back, so it does not send it again; the handler never sees it.
    ASSERT_TRUE(peer.waitFor("ack"));
    EXPECT_EQ(json(peer.records("ack").first().value("args")), "[]");
    ASSERT_TRUE(peer.command({{"cmd", "raw"}, {"frames", QStringList{R"(42["chat",{"ok":1}])"}}}));
    ASSERT_TRUE(waitUntil([&] { return recorder.count("chat") >= 1; }));
    pump(100);
    RateLimitedLog::setSink(nullptr);
    EXPECT_EQ(recorder.count("chat"), 1);
    EXPECT_EQ(lines.filter("binary").size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(client->status(), Status::Connected);
}

TEST_P(SocketIOClientTest, AnEventThePayloadParserRefusesIsAcknowledgedWithOneLogLine)
{
    SocketPeer peer;
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    Recorder recorder;
    auto client = connected(peer, recorder);
    QStringList lines;
    RateLimitedLog::setSink([&](const QString& line) { lines << line; });

    // Deeper than the JSON parser takes: refused, yet answered, or the server would deliver it
    // again on every connection.
    ASSERT_TRUE(peer.command({{"cmd", "emit"}, {"event", "chat"}, {"ack", true}, {"nestDepth", 3000}}));
    ASSERT_TRUE(peer.waitFor("ack"));
    EXPECT_EQ(json(peer.records("ack").first().value("args")), "[]");
    ASSERT_TRUE(peer.command({{"cmd", "raw"}, {"frames", QStringList{R"(42["chat",{"ok":1}])"}}}));
    ASSERT_TRUE(waitUntil([&] { return recorder.count("chat") >= 1; }));
    pump(100);
    RateLimitedLog::setSink(nullptr);
    EXPECT_EQ(recorder.count("chat"), 1);
    EXPECT_EQ(peer.records("ack").size(), 1);
    EXPECT_EQ(lines.filter("acknowledged and dropped").size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(client->status(), Status::Connected);
}

TEST_P(SocketIOClientTest, HandlerMayDestroyTheClient)
{
    SocketPeer peer;
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    Recorder recorder;
    auto client = connected(peer, recorder);
    int first = 0;
    int second = 0;
    client->on("chat", [&](const QVariantList&, const SocketAckEmitter& ack) {
        ++first;
        client.reset();
        ack.with({"after"});   // the client is gone: nothing is sent
    });
    client->on("chat", [&](const QVariantList&, const SocketAckEmitter&) { ++second; });

    ASSERT_TRUE(peer.command({{"cmd", "flood"}, {"count", 50}, {"ack", true}}));
    ASSERT_TRUE(waitUntil([&] { return !client; }));
    ASSERT_TRUE(peer.waitFor("disconnect"));
    pump(300);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(recorder.count("chat"), 1);   // the recorder's handler ran before the one that destroyed
    EXPECT_EQ(peer.count("ackPacket"), 0);
}

TEST_P(SocketIOClientTest, NoHandlerRunsAfterDestruction)
{
    SocketPeer peer;
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();

    // A connected client with an acknowledgement pending.
    {
        Recorder recorder;
        auto client = connected(peer, recorder);
        int callbacks = 0;
        client->emitWithAck("noack", {}, 200, [&](const QVariantList&) { ++callbacks; });
        client.reset();
        ASSERT_TRUE(peer.waitFor("disconnect"));
        EXPECT_EQ(peer.records("disconnect").first().value("reason").toString(), "client namespace disconnect");
        pump(500);
        EXPECT_EQ(callbacks, 0);
        EXPECT_EQ(recorder.count("disconnect"), 0);
    }
    // A dropped client waiting to reconnect.
    {
        Recorder recorder;
        auto client = connected(peer, recorder);
        ASSERT_TRUE(peer.command({{"cmd", "kill"}}));
        ASSERT_TRUE(waitUntil([&] { return recorder.count("disconnect") == 1; }));
        const int connections = peer.count("connection");
        client.reset();
        pump(700);
        EXPECT_EQ(recorder.count("connect"), 1);
        EXPECT_EQ(recorder.count("reconnectAttempt"), 0);
        EXPECT_EQ(peer.count("connection"), connections);
    }
}

TEST_P(SocketIOClientTest, DisconnectStopsReconnection)
{
    SocketPeer peer;
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    Recorder recorder;
    auto client = connected(peer, recorder);

    client->disconnectSocket();
    EXPECT_EQ(client->status(), Status::Disconnected);
    EXPECT_EQ(recorder.items("disconnect"), QList<QVariantList>{QVariantList{"Disconnect"}});
    ASSERT_TRUE(peer.waitFor("disconnect"));
    EXPECT_EQ(peer.records("disconnect").first().value("reason").toString(), "client namespace disconnect");
    pump(800);
    EXPECT_EQ(recorder.count("connect"), 1);
    EXPECT_EQ(recorder.count("disconnect"), 1);
    EXPECT_EQ(peer.count("connection"), 1);

    // While waiting to reconnect after a drop, too.
    client->connectSocket();
    ASSERT_TRUE(waitUntil([&] { return recorder.count("connect") == 2; }));
    ASSERT_TRUE(peer.command({{"cmd", "kill"}}));
    ASSERT_TRUE(waitUntil([&] { return recorder.count("disconnect") == 2; }));
    client->disconnectSocket();
    pump(800);
    EXPECT_EQ(recorder.count("connect"), 2);
    EXPECT_EQ(peer.count("connection"), 2);
    EXPECT_EQ(client->status(), Status::Disconnected);
}

TEST_P(SocketIOClientTest, RefusedConnectionIsReportedAndRetried)
{
    SocketPeer peer({2000, 2000, "bad"});
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    SocketIOClient client(peer.url(), options({{"token", "bad"}}));
    Recorder recorder;
    recorder.attach(client);
    client.connectSocket();

    ASSERT_TRUE(peer.waitFor("rejected", 2, 5000));
    ASSERT_TRUE(waitUntil([&] { return recorder.count("error") >= 2; }));
    const QVariant reason = recorder.items("error").first().value(0);
    if (protocol() == 3) {
        EXPECT_EQ(reason.toString(), "not authorized");
    } else {
        EXPECT_EQ(reason.toMap().value("message").toString(), "not authorized");
    }
    EXPECT_EQ(recorder.count("connect"), 0);
    EXPECT_EQ(client.status(), Status::Connecting);
    client.disconnectSocket();
    EXPECT_EQ(client.status(), Status::Disconnected);
}

TEST_P(SocketIOClientTest, ConnectsToANamespace)
{
    SocketPeer peer;
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    SocketIOClient::Options o = options();
    o.nsp = "/admin";
    Recorder recorder;
    auto client = connected(peer, recorder, o);
    EXPECT_EQ(recorder.items("connect").first(), QVariantList{"/admin"});
    ASSERT_TRUE(peer.waitFor("connection", [](const QVariantMap& r) { return r.value("nsp") == "/admin"; }));

    QList<QVariantList> answers;
    client->emitWithAck("echo", {"ns"}, 5000, [&](const QVariantList& items) { answers.append(items); });
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers.first(), QVariantList{"ns"});
    EXPECT_EQ(peer.records("event", eventNamed("echo")).first().value("nsp").toString(), "/admin");

    ASSERT_TRUE(peer.command({{"cmd", "emit"}, {"event", "question"}, {"args", QVariantList{1}}}));
    ASSERT_TRUE(waitUntil([&] { return recorder.count("question") == 1; }));
}

// --- without a server ---

TEST(SocketIOClient, BuildsTheHandshakeAddress)
{
    SocketIOClient::Options o;
    o.connectParams = {{"token", "t 1"}, {"device", 2}, {"transport", "polling"}};
    EXPECT_EQ(SocketIOClient(QUrl("http://im.example:9092"), o).handshakeUrl().toString(QUrl::FullyEncoded),
              "ws://im.example:9092/socket.io/?EIO=3&transport=websocket&device=2&token=t%201");
    o.protocol = 4;
    o.path = "rt";
    o.connectParams = {};
    EXPECT_EQ(SocketIOClient(QUrl("https://im.example/app?x=1#f"), o).handshakeUrl().toString(QUrl::FullyEncoded),
              "wss://im.example/rt/?x=1&EIO=4&transport=websocket");
    EXPECT_FALSE(SocketIOClient(QUrl("ftp://im.example"), o).handshakeUrl().isValid());
    EXPECT_FALSE(SocketIOClient(QUrl("http://"), o).handshakeUrl().isValid());
}

TEST(SocketIOClient, UnreachableServerIsRetriedUpToTheLimit)
{
    SocketIOClient::Options o;
    o.reconnectWaitMs = 50;
    o.reconnectAttempts = 2;
    SocketIOClient client(QUrl("http://127.0.0.1:1"), o);
    Recorder recorder;
    recorder.attach(client);
    client.connectSocket();
    ASSERT_TRUE(waitUntil([&] { return client.status() == Status::Disconnected; }));
    EXPECT_EQ(recorder.count("error"), 3);   // the first attempt and two more
    EXPECT_EQ(recorder.items("reconnectAttempt"), (QList<QVariantList>{{1}, {0}}));
    EXPECT_EQ(recorder.count("connect"), 0);
    EXPECT_EQ(recorder.count("disconnect"), 0);
    pump(300);
    EXPECT_EQ(recorder.count("error"), 3);
}

TEST(SocketIOClient, InvalidAddressFailsLikeAnUnreachableServer)
{
    SocketIOClient::Options o;
    o.reconnectWaitMs = 50;
    SocketIOClient client(QUrl("ftp://127.0.0.1"), o);
    Recorder recorder;
    recorder.attach(client);
    client.connectSocket();
    ASSERT_TRUE(waitUntil([&] { return recorder.count("error") >= 2; }));
    EXPECT_EQ(recorder.items("error").first(), QVariantList{"invalid address"});
    EXPECT_EQ(client.status(), Status::Connecting);
    client.disconnectSocket();
    EXPECT_EQ(recorder.count("disconnect"), 1);
    pump(200);
    const int errors = recorder.count("error");
    pump(200);
    EXPECT_EQ(recorder.count("error"), errors);
}

TEST(SocketIOClient, HandlersCanBeRemoved)
{
    SocketIOClient client(QUrl("http://127.0.0.1:1"), {});
    int calls = 0;
    const quint64 a = client.on("statusChange", [&](const QVariantList&, const SocketAckEmitter&) { ++calls; });
    client.on("statusChange", [&](const QVariantList&, const SocketAckEmitter&) { calls += 10; });
    client.off(a);
    client.connectSocket();
    EXPECT_EQ(calls, 10);
    client.off("statusChange");
    client.disconnectSocket();
    EXPECT_EQ(calls, 10);
    client.on("disconnect", [&](const QVariantList&, const SocketAckEmitter&) { ++calls; });
    client.removeAllHandlers();
    client.connectSocket();
    client.disconnectSocket();
    EXPECT_EQ(calls, 10);
}

TEST(SocketIOClient, DefaultAckEmitterDoesNothing)
{
    const SocketAckEmitter ack;
    EXPECT_FALSE(ack.expected());
    ack.with({1});
}

}  // namespace
