#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <deque>
#include <functional>
#include <vector>

#include "platform/socketio/SocketIOClient.h"
#include "storage/LookupAnswer.h"

class QTimer;
class StoreBatch;

// The app's one realtime connection to the message server: opens it after login, announces
// the user, routes every incoming "chat" event and acknowledges it, and sends chat messages with an
// acknowledgement. Incoming events wait in arrival order and are handled a frame's worth at a time;
// those the store refuses wait, ahead of the newer ones, until it takes them. An event is
// acknowledged once what it brought is stored (or dropped for good), or, when that has to wait, once
// it is kept as received in the message store's inbox: a one-to-one message from someone the
// contacts store does not know, with whatever of his comes after it, until the server said who he is;
// a message of a group the groups store does not hold likewise, until the server said whether the
// user is one of its members; a text to translate or a voice to fetch until that work has ended. A
// server that refuses to say, kPeerRefusalsBeforeDrop times, has said: the messages are then decided
// as the stores stand. What the inbox holds is decided, stored and announced from there, and what a
// closed app left in it is taken up again at the account's next connect. Main thread only.
class TOSocketManager final : public QObject {
public:
    // Called once with 1 when the server acknowledged the message, 0 when it did not.
    using SendStatusChange = std::function<void(int status)>;

    static constexpr int kDefaultAckTimeoutMs = 20000;
    // Moments notices kept in "about_me_messages" and "history_messages" (the newest), and the
    // bounds of a kept record's fields: its texts (name, reply, post text) are cut to
    // kMaxNoticeTextLength characters; an avatar address or an id (post, time) longer than its
    // bound is kept as "".
    static constexpr int kMaxMomentsNotices = 300;
    static constexpr int kMaxNoticeTextLength = 500;
    static constexpr int kMaxNoticeAddressLength = 2048;
    static constexpr int kMaxNoticeIdLength = 128;

    // Posted (main thread, no object) when received messages could not be stored and wait to be
    // stored again; once for each spell of refused writes.
    static constexpr const char* kMessagesNotSavedNotification = "IncomingMessagesNotSaved";
    // How long received messages that the store refused wait before they are stored again: the
    // first wait, doubled after each refusal up to the last.
    static constexpr int kFirstStoreRetryMs = 250;
    static constexpr int kLastStoreRetryMs = 4000;
    // How long a message from an unknown sender, or of an unknown group, waits before the server
    // is asked again about him or it, when it could not be asked or gave no record: 2 s, then
    // twice the last wait, at most a minute.
    static constexpr int kPeerRetryMs = 2000;
    static constexpr int kPeerRetryMaxMs = 60000;
    // Refusals (an answer without the record asked for) after which the server counts as having
    // answered: the waiting messages are decided by the stores as they stand. Asked at 0, 2, 6, 14
    // and 30 s.
    static constexpr int kPeerRefusalsBeforeDrop = 5;

    static TOSocketManager& sharedInstance();

    // Opens the connection; nothing when one is up. A client that is still connecting or
    // has dropped is replaced, and shut down so that nothing is dispatched twice. Either way the
    // messages the signed-in account's inbox still holds are taken up, ahead of what comes next.
    void connect();
    // Closes the connection and clears both connection flags.
    void disconnect();
    void sendChatMessageWithMessage(const QVariantMap& message, SendStatusChange sendStatusChange);
    void receiveSocketMessageWith(const QVariantList& items);
    // Logs in again over HTTP with the remembered phone and password, then connects. Also the
    // answer to a server that refuses the stored token again and again.
    void reConnect();
    void sendWebsocketConnetMessage();
    void sendHeartBeat() {}

    // Routes one incoming message by its "messageType".
    void receiveSocketMessage(const QVariantMap& dic);
    // Records a moments notice (types 37 and 38) in the user defaults and tells the screens.
    void friendFieldCount(const QVariantMap& dic);

    [[nodiscard]] bool isConnect() const { return m_isConnect; }
    void setIsConnect(bool value) { m_isConnect = value; }
    [[nodiscard]] bool isNetworkReachable() const { return m_isNetworkReachable; }
    void setIsNetworkReachable(bool value) { m_isNetworkReachable = value; }
    [[nodiscard]] bool isReConnect() const { return m_isReConnect; }
    void setIsReConnect(bool value) { m_isReConnect = value; }
    [[nodiscard]] SocketIOClient* socket() const { return m_socket; }
    // Replaces the connection object without opening or closing anything.
    void setSocket(SocketIOClient* socket) { m_socket = socket; }
    [[nodiscard]] qint64 connectCount() const { return m_connectCount; }
    void setConnectCount(qint64 value) { m_connectCount = value; }
    // The wait before the server is asked again about the sender or group of a conversation
    // ("100000" or "200000" and the id); 0 while no question about it went unanswered.
    [[nodiscard]] int peerRetryWaitMs(const QString& key) const { return m_peerRetryMs.value(key); }

    // How long a sent message waits for its acknowledgement (20 s; tests shorten it).
    [[nodiscard]] int ackTimeoutMs() const { return m_ackTimeoutMs; }
    void setAckTimeoutMs(int ms) { m_ackTimeoutMs = ms > 0 ? ms : kDefaultAckTimeoutMs; }

    // The handshake parameters and address for the stored login state.
    [[nodiscard]] static QVariantMap connectParams();
    [[nodiscard]] static QString serverAddress();
    // Whether the socket goes over TLS (wss): the setting "server/socketScheme" ("wss" or "ws"),
    // and without one the scheme of "server/apiBase" (https gives wss).
    [[nodiscard]] static bool usesTls();
    // The presence announcement for the current user.
    [[nodiscard]] static QVariantMap presenceMessage();

private:
    TOSocketManager();
    void retire(SocketIOClient* client);
    void onChat(SocketIOClient* client, const QVariantList& items, const SocketAckEmitter& ack);
    // The server refused the connection (it does not know the token): after a few refusals in
    // a row, signs in again with the remembered phone and password, or, without them or when
    // that fails too, ends the session and shows the login page with a message.
    void onRefused();
    void signInRequired();
    [[nodiscard]] static bool hasRememberedLogin();
    void finishSend(quint64 id, int status);
    void scheduleDrain();
    void drainIncoming();
    // Tells the user once that messages cannot be stored, and tries again after a while.
    void waitForStore();

    // A received "chat" event waiting to be handled, with its acknowledgement.
    struct Incoming {
        QVariantList items;
        QVariant msgId;
        SocketAckEmitter ack;
        QPointer<SocketIOClient> client;
        QString owner;  // the account it came for
        bool kept = false;  // in the owner's inbox and acknowledged: no longer the connection's
        bool retried = false;  // handled once more after a damaged store was set aside
        bool peerAsked = false;  // waited for the server's word on its sender or group
        bool waitedForStore = false;  // the store refused it before
    };
    // One whose storing waits for later work (a voice file, a translation).
    struct Deferred {
        quint64 number = 0;
        Incoming event;
        bool keptNow = false;  // its inbox row is part of this slice's commit
    };
    // What a slice took since its last commit.
    struct Segment {
        std::vector<Incoming> taken;    // every event, for one more go after a damaged store
        std::vector<Incoming> handled;  // stored, or dropped for good
        std::vector<Deferred> deferred;
        // Waiting for their sender or group (by that key), kept in the inbox by this slice.
        std::vector<std::pair<QString, QString>> keptWaiting;
        int setAsideBefore = 0;
        qsizetype heldMark = 0;  // the announcements made since wait from here
    };
    // Commits what the slice stored so far and acknowledges it; the segment starts anew. With
    // refused (the last event taken could not be stored), or when the commit fails, what was not
    // stored goes back to the head of the queue and waits for the store. False then.
    bool acknowledgeStored(StoreBatch& batch, Segment& segment, bool refused = false);
    // The conversation of an event that has to wait until the server said who its sender or
    // group is (a one-to-one message from someone the contacts store does not know, a message of
    // a group the groups store does not hold, or anything of theirs that comes while an earlier
    // one waits): "100000" and the sender, or "200000" and the group; empty for the rest.
    [[nodiscard]] QString awaitedPeerOf(const Incoming& event) const;
    // A message stored by later work (a voice file, a translation): decided in the inbox (or, when
    // it could not be kept there, acknowledged) when stored, handled again when the store refused it.
    void deferredSettled(Incoming event, bool stored);
    // Writes the event's message into its owner's inbox (inside the slice's batch); false when the
    // store refused it.
    static bool keepInInbox(const Incoming& event);
    // Once kept and committed: acknowledged, and no longer the connection's.
    void markKept(Incoming& event);
    // Whether the event belongs to nobody any more: a kept one of an account no longer signed in,
    // any other of a connection that was closed (the server hands it out again).
    [[nodiscard]] bool isStale(const Incoming& event) const;
    // Lets an event go from memory (its inbox row, if any, stays).
    void forget(const Incoming& event);
    // The inbox's messages of the signed-in account that are not in memory, ahead of the queue.
    void takeUpInbox();
    [[nodiscard]] static QString keyOf(const QString& owner, const QVariant& msgId);
    void awaitPeer(const QString& key, Incoming event);
    void askAboutPeer(const QString& key);
    void peerKnown(const QString& key, LookupAnswer answer);

    struct PendingSend {
        quint64 id = 0;
        QPointer<SocketIOClient> client;
        SendStatusChange block;
    };

    bool m_isConnect = false;
    bool m_isNetworkReachable = false;
    bool m_isReConnect = false;
    QPointer<SocketIOClient> m_socket;
    qint64 m_connectCount = 0;
    int m_ackTimeoutMs = kDefaultAckTimeoutMs;
    std::deque<PendingSend> m_pendingSends;
    quint64 m_nextSendId = 1;
    int m_refusals = 0;
    bool m_signingIn = false;
    bool m_signedInAgain = false;
    std::deque<Incoming> m_incoming;
    bool m_drainScheduled = false;
    bool m_draining = false;
    // Events that wait for the server's word on their sender or group, by conversation, in
    // arrival order.
    QHash<QString, std::deque<Incoming>> m_awaitingPeers;
    // The next wait before asking again, by conversation, while its question goes unanswered.
    QHash<QString, int> m_peerRetryMs;
    // The refusals heard about it, by conversation, while its messages wait.
    QHash<QString, int> m_peerRefusals;
    // The kept events in memory (owner and msgId): a copy handed out again is only acknowledged,
    // and the inbox is not taken up twice.
    QSet<QString> m_keptInMemory;
    // While it runs, the store refused received messages: the queue waits for it.
    QTimer* m_storeRetry = nullptr;
    int m_storeRetryMs = kFirstStoreRetryMs;
    bool m_toldNotSaved = false;
};
