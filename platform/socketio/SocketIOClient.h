#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class QTimer;
class QWebSocket;
class SocketIOClient;
struct SocketIOPacket;

// Answers an incoming event's acknowledgement (no-op when none was asked).
class SocketAckEmitter {
public:
    SocketAckEmitter() = default;

    void with(const QVariantList& items) const;   // send the ack once; later calls ignored
    [[nodiscard]] bool expected() const;          // the server asked for an ack

private:
    friend class SocketIOClient;
    struct State;
    explicit SocketAckEmitter(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
};

// A Socket.IO client over the websocket transport, speaking Engine.IO 3 (Socket.IO 2)
// or Engine.IO 4 (Socket.IO 4). Lives on the main thread; every handler and ack callback
// runs there.
class SocketIOClient final : public QObject {
public:
    enum class Status { NotConnected, Disconnected, Connecting, Connected };
    struct Options {
        QVariantMap connectParams;      // sent as query parameters of the handshake URL
        bool log = false;
        bool reconnects = true;
        int reconnectAttempts = -1;     // -1: no limit
        int reconnectWaitMs = 4000;
        bool forceWebsockets = true;    // websocket transport only
        int protocol = 3;               // Engine.IO revision: 3 (Socket.IO 2) or 4 (Socket.IO 4)
        QString path = "/socket.io/";
        QString nsp = "/";
        int connectTimeoutMs = 20000;   // an attempt not connected by then is given up and retried
    };
    using Handler = std::function<void(const QVariantList& items, const SocketAckEmitter& ack)>;
    using AckCallback = std::function<void(const QVariantList& items)>;
    static inline const QString kNoAck = QStringLiteral("NO ACK");  // first item of a timed-out ack

    SocketIOClient(const QUrl& url, Options options, QObject* parent = nullptr);
    ~SocketIOClient() override;       // closes the connection; no handler runs after destruction

    // Also the client's own events, which a server event of the same name never reaches:
    // "connect" [namespace], "disconnect" [reason], "error" [message or the server's
    // connect error data], "connect_error" [the server's connect error data, just before
    // "error": the server refused the connection, as opposed to a failed transport],
    // "reconnect" [reason], "reconnectAttempt" [attempts left, -1 without limit],
    // "statusChange" [Status as int].
    quint64 on(const QString& event, Handler handler);
    void off(quint64 id);
    void off(const QString& event);
    void removeAllHandlers();

    void connectSocket();                 // opens; reconnects on its own per options
    void disconnectSocket();              // closes for good (no reconnect); fires "disconnect"
    [[nodiscard]] Status status() const;

    // Buffered while not connected, sent on connect.
    void emitEvent(const QString& event, const QVariantList& items);
    // Hands what was sent so far to the network now rather than at the next turn of the loop
    // (a handler that answers many events at once, while more keep arriving).
    void flush();
    // callback once: with the server's ack items, or with [kNoAck] after timeoutMs
    // (timeoutMs <= 0: no time-out). A buffered emit whose time-out passes is not sent.
    void emitWithAck(const QString& event, const QVariantList& items, int timeoutMs, AckCallback callback);

    // The handshake address for the options (websocket scheme, path, query).
    [[nodiscard]] QUrl handshakeUrl() const;

private:
    friend class SocketAckEmitter;

    struct HandlerEntry {
        quint64 id = 0;
        QString event;
        std::shared_ptr<const Handler> handler;
    };
    struct PendingAck {
        AckCallback callback;
        qint64 deadline = -1;  // on m_ackClock, in ms; -1: no time-out
    };
    struct Outgoing {
        QString frame;
        qint64 ackId = -1;
    };
    enum class Stage { Idle, Opening, Handshaking, Open };

    void openAttempt();
    void onOpened();
    void onTextMessage(const QString& text);
    void onBinaryMessage();
    void onSocketGone(const QString& reason);
    void handleEngineOpen(QStringView payload);
    void handlePacket(const SocketIOPacket& packet);
    // A packet whose payload could not be read: answered when it is an event asking for an
    // acknowledgement, dropped with a log line either way.
    void refuse(const SocketIOPacket& header, const QString& why);
    void onNamespaceConnected();
    void drop(const QString& reason, bool fireError = false);
    void retireSocket(bool graceful);
    void stopTimers();
    void checkAlive();
    void sendFrame(const QString& frame);
    void sendPacket(const SocketIOPacket& packet);
    void sendAck(qint64 id, quint64 generation, const QVariantList& items);
    // Sets the acknowledgement timer to the earliest time-out (stops it when none is left).
    void armAckTimer();
    // Answers [kNoAck] to every emit whose time-out has passed, earliest first.
    void expireAcks();
    void queueOrSend(Outgoing outgoing);
    void flushBuffer();
    // Sets the status and reports a change; false when the client was destroyed meanwhile.
    bool setStatus(Status status);
    // Runs the handlers of event; false when the client was destroyed meanwhile.
    bool fire(const QString& event, const QVariantList& items, const SocketAckEmitter& ack = {});
    void log(const QString& message) const;

    QUrl m_url;
    Options m_options;
    Status m_status = Status::NotConnected;
    Stage m_stage = Stage::Idle;
    QWebSocket* m_socket = nullptr;
    quint64 m_generation = 0;         // counts connections, so stale acks go nowhere
    int m_binaryFramesDue = 0;        // attachments of a dropped binary packet still to come
    int m_dispatchDepth = 0;          // > 0 while inside a websocket signal
    bool m_wantConnection = false;
    int m_attemptsMade = 0;

    int m_pingIntervalMs = 25000;
    int m_pingTimeoutMs = 20000;
    QElapsedTimer m_lastReceived;
    QTimer* m_pingTimer = nullptr;      // Engine.IO 3: the client pings
    QTimer* m_aliveTimer = nullptr;     // missed pings
    QTimer* m_connectTimer = nullptr;
    QTimer* m_reconnectTimer = nullptr;

    std::vector<HandlerEntry> m_handlers;
    quint64 m_nextHandlerId = 1;
    QHash<qint64, PendingAck> m_pendingAcks;
    std::set<std::pair<qint64, qint64>> m_ackDeadlines;  // (deadline, ack id) of timed emits
    QElapsedTimer m_ackClock;
    QTimer* m_ackTimer = nullptr;
    qint64 m_nextAckId = 0;
    QList<Outgoing> m_buffer;
};
