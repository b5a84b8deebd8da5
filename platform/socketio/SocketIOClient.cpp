#include "platform/socketio/SocketIOClient.h"

#include "platform/foundation/RateLimitedLog.h"
#include "platform/foundation/Values.h"
#include "platform/socketio/SocketIOPacket.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QNetworkRequest>
#include <QSslError>
#include <QThread>
#include <QTimer>
#include <QVarLengthArray>
#include <QWebSocket>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSocketIO, "tavrendo.socketio")

namespace {

constexpr qint64 kMaxIncomingMessageBytes = 16 * 1024 * 1024;
constexpr int kDefaultPingIntervalMs = 25000;
constexpr int kDefaultPingTimeoutMs = 20000;
// Bounds for the heartbeat timings a server announces, so that a bad handshake can
// neither make us ping in a busy loop nor never notice a dead connection.
constexpr int kMinHeartbeatMs = 20;
constexpr int kMaxHeartbeatMs = 10 * 60 * 1000;
// A retired socket gets this long to finish its closing handshake.
constexpr int kCloseGraceMs = 2000;

// What the server sends can repeat without end: those lines are rate-limited.
void dropped(const QString& line)
{
    RateLimitedLog::info(QStringLiteral("socket.io"), line);
}

// Events the client raises itself; a server event of one of these names is dropped so
// that a peer cannot fake the connection state.
bool isClientEvent(const QString& name)
{
    static const QStringList names = {
        QStringLiteral("connect"),   QStringLiteral("disconnect"),       QStringLiteral("error"),
        QStringLiteral("reconnect"), QStringLiteral("reconnectAttempt"), QStringLiteral("statusChange"),
        QStringLiteral("connect_error"),
    };
    return names.contains(name);
}

// Query keys the transport sets itself.
bool isReservedQueryKey(const QString& key)
{
    static const QStringList keys = {
        QStringLiteral("EIO"), QStringLiteral("transport"), QStringLiteral("sid"),
        QStringLiteral("t"),   QStringLiteral("j"),         QStringLiteral("b64"),
    };
    return keys.contains(key);
}

QString queryValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (Values::isMap(value) || Values::isList(value))
        return QString::fromUtf8(Values::toJson(value));
    return Values::string(value);
}

int heartbeatSetting(const QVariantMap& handshake, const QString& key, int fallback)
{
    const QVariant value = handshake.value(key);
    if (Values::isMissing(value))
        return fallback;
    return int(std::clamp<qint64>(Values::integer(value), kMinHeartbeatMs, kMaxHeartbeatMs));
}

}  // namespace

// --- SocketAckEmitter ---------------------------------------------------------------

struct SocketAckEmitter::State {
    QPointer<SocketIOClient> client;
    qint64 id = -1;
    quint64 generation = 0;
    bool sent = false;
};

SocketAckEmitter::SocketAckEmitter(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

void SocketAckEmitter::with(const QVariantList& items) const
{
    if (!m_state || m_state->sent)
        return;
    m_state->sent = true;
    if (m_state->client)
        m_state->client->sendAck(m_state->id, m_state->generation, items);
}

bool SocketAckEmitter::expected() const
{
    return m_state != nullptr;
}

// --- SocketIOClient -----------------------------------------------------------------

namespace {

// Marks the time spent inside a websocket signal: the socket must not be closed or
// deleted under its own feet, so retiring it then is deferred.
class SignalScope final {
public:
    explicit SignalScope(int& depth, QObject* owner)
        : m_owner(owner)
        , m_depth(&depth)
    {
        ++*m_depth;
    }
    ~SignalScope()
    {
        if (m_owner)
            --*m_depth;
    }
    SignalScope(const SignalScope&) = delete;
    SignalScope& operator=(const SignalScope&) = delete;

private:
    QPointer<QObject> m_owner;
    int* m_depth;
};

}  // namespace

SocketIOClient::SocketIOClient(const QUrl& url, Options options, QObject* parent)
    : QObject(parent)
    , m_url(url)
    , m_options(std::move(options))
{
    if (m_options.protocol != 3 && m_options.protocol != 4) {
        qCWarning(lcSocketIO) << "unsupported Engine.IO revision" << m_options.protocol << "- using 3";
        m_options.protocol = 3;
    }
    if (m_options.nsp.isEmpty())
        m_options.nsp = QStringLiteral("/");
    else if (!m_options.nsp.startsWith(QLatin1Char('/')))
        m_options.nsp.prepend(QLatin1Char('/'));
    if (!m_options.forceWebsockets)
        log(QStringLiteral("only the websocket transport is available; using it"));

    m_pingTimer = new QTimer(this);
    connect(m_pingTimer, &QTimer::timeout, this, [this] { sendFrame(QStringLiteral("2")); });

    m_aliveTimer = new QTimer(this);
    m_aliveTimer->setSingleShot(true);
    connect(m_aliveTimer, &QTimer::timeout, this, [this] { checkAlive(); });

    m_connectTimer = new QTimer(this);
    m_connectTimer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, [this] { drop(QStringLiteral("connect timeout"), true); });

    m_ackTimer = new QTimer(this);
    m_ackTimer->setSingleShot(true);
    m_ackTimer->setTimerType(Qt::PreciseTimer);
    connect(m_ackTimer, &QTimer::timeout, this, [this] { expireAcks(); });
    m_ackClock.start();

    m_reconnectTimer = new QTimer(this);
    m_reconnectTimer->setSingleShot(true);
    connect(m_reconnectTimer, &QTimer::timeout, this, [this] {
        if (!m_wantConnection)
            return;
        ++m_attemptsMade;
        const int left = m_options.reconnectAttempts < 0 ? -1 : m_options.reconnectAttempts - m_attemptsMade;
        openAttempt();
        fire(QStringLiteral("reconnectAttempt"), {left});
    });
}

SocketIOClient::~SocketIOClient()
{
    m_wantConnection = false;
    m_handlers.clear();
    m_pendingAcks.clear();
    m_ackDeadlines.clear();
    if (m_socket && m_stage != Stage::Idle && m_stage != Stage::Opening)
        sendPacket(SocketIOPacket{SocketIOPacket::Type::Disconnect, m_options.nsp, -1, 0, {}});
    retireSocket(true);
}

quint64 SocketIOClient::on(const QString& event, Handler handler)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const quint64 id = m_nextHandlerId++;
    m_handlers.push_back({id, event, std::make_shared<const Handler>(std::move(handler))});
    return id;
}

void SocketIOClient::off(quint64 id)
{
    std::erase_if(m_handlers, [id](const HandlerEntry& entry) { return entry.id == id; });
}

void SocketIOClient::off(const QString& event)
{
    std::erase_if(m_handlers, [&event](const HandlerEntry& entry) { return entry.event == event; });
}

void SocketIOClient::removeAllHandlers()
{
    m_handlers.clear();
}

SocketIOClient::Status SocketIOClient::status() const
{
    return m_status;
}

QUrl SocketIOClient::handshakeUrl() const
{
    QUrl url = m_url;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws"))
        url.setScheme(QStringLiteral("ws"));
    else if (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
        url.setScheme(QStringLiteral("wss"));
    else
        return {};
    if (url.host().isEmpty())
        return {};

    QString path = m_options.path.isEmpty() ? QStringLiteral("/socket.io/") : m_options.path;
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    if (!path.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/'));
    url.setPath(path);

    QStringList query;
    if (url.hasQuery() && !url.query(QUrl::FullyEncoded).isEmpty())
        query << url.query(QUrl::FullyEncoded);
    query << QStringLiteral("EIO=%1").arg(m_options.protocol) << QStringLiteral("transport=websocket");
    for (auto it = m_options.connectParams.cbegin(); it != m_options.connectParams.cend(); ++it) {
        if (it.key().isEmpty() || isReservedQueryKey(it.key()))
            continue;
        query << QString::fromLatin1(QUrl::toPercentEncoding(it.key()) + '='
                                     + QUrl::toPercentEncoding(queryValue(it.value())));
    }
    url.setQuery(query.join(QLatin1Char('&')), QUrl::StrictMode);
    url.setFragment({});
    return url;
}

void SocketIOClient::connectSocket()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_status == Status::Connected || m_status == Status::Connecting)
        return;
    m_wantConnection = true;
    m_attemptsMade = 0;
    openAttempt();
    setStatus(Status::Connecting);
}

void SocketIOClient::disconnectSocket()
{
    Q_ASSERT(QThread::currentThread() == thread());
    const Status previous = m_status;
    m_wantConnection = false;
    m_reconnectTimer->stop();
    stopTimers();
    if (m_socket && (m_stage == Stage::Handshaking || m_stage == Stage::Open))
        sendPacket(SocketIOPacket{SocketIOPacket::Type::Disconnect, m_options.nsp, -1, 0, {}});
    retireSocket(true);
    m_stage = Stage::Idle;
    // What was waiting for this connection is not sent to a later one; acknowledged emits
    // still get their time-out.
    m_buffer.clear();
    if (!setStatus(Status::Disconnected))
        return;
    if (previous == Status::Connected || previous == Status::Connecting)
        fire(QStringLiteral("disconnect"), {QStringLiteral("Disconnect")});
}

void SocketIOClient::emitEvent(const QString& event, const QVariantList& items)
{
    Q_ASSERT(QThread::currentThread() == thread());
    QVariantList data;
    data.reserve(items.size() + 1);
    data.append(event);
    data.append(items);
    queueOrSend({SocketIOPacket{SocketIOPacket::Type::Event, m_options.nsp, -1, 0, data}.encode(), -1});
}

void SocketIOClient::emitWithAck(const QString& event, const QVariantList& items, int timeoutMs,
                                 AckCallback callback)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const qint64 id = m_nextAckId++;
    PendingAck pending{std::move(callback), -1};
    if (timeoutMs > 0) {
        pending.deadline = m_ackClock.elapsed() + timeoutMs;
        const auto [at, inserted] = m_ackDeadlines.emplace(pending.deadline, id);
        if (at == m_ackDeadlines.begin())
            armAckTimer();
    }
    m_pendingAcks.insert(id, std::move(pending));

    QVariantList data;
    data.reserve(items.size() + 1);
    data.append(event);
    data.append(items);
    queueOrSend({SocketIOPacket{SocketIOPacket::Type::Event, m_options.nsp, id, 0, data}.encode(), id});
}

void SocketIOClient::armAckTimer()
{
    if (m_ackDeadlines.empty()) {
        m_ackTimer->stop();
        return;
    }
    m_ackTimer->start(int(std::max<qint64>(0, m_ackDeadlines.begin()->first - m_ackClock.elapsed())));
}

void SocketIOClient::expireAcks()
{
    // One timer for every awaited acknowledgement, set to the earliest time-out: a Qt timer for
    // each emit cost its registration and, with thousands waiting, a long search to remove it.
    QPointer<SocketIOClient> self(this);
    while (!m_ackDeadlines.empty() && m_ackDeadlines.begin()->first <= m_ackClock.elapsed()) {
        const qint64 id = m_ackDeadlines.begin()->second;
        m_ackDeadlines.erase(m_ackDeadlines.begin());
        PendingAck pending = m_pendingAcks.take(id);
        // The caller now treats the emit as failed: one still waiting for a connection is
        // withdrawn, so that it cannot arrive after all.
        m_buffer.removeIf([id](const Outgoing& outgoing) { return outgoing.ackId == id; });
        if (pending.callback)
            pending.callback({kNoAck});
        if (!self)
            return;
    }
    armAckTimer();
}

// --- connection ---------------------------------------------------------------------

void SocketIOClient::openAttempt()
{
    retireSocket(false);
    stopTimers();
    m_stage = Stage::Opening;

    const QUrl url = handshakeUrl();
    log(QStringLiteral("connecting to %1").arg(url.adjusted(QUrl::RemoveQuery).toString()));
    if (!url.isValid()) {
        // Fails like an unreachable server: reported, then retried per the options.
        const quint64 generation = m_generation;
        QTimer::singleShot(0, this, [this, generation] {
            if (m_stage == Stage::Opening && !m_socket && m_generation == generation)
                drop(QStringLiteral("invalid address"), true);
        });
        return;
    }

    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket->setMaxAllowedIncomingMessageSize(kMaxIncomingMessageBytes);
    QWebSocket* socket = m_socket;
    connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        SignalScope scope(m_dispatchDepth, this);
        onTextMessage(text);
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this] {
        SignalScope scope(m_dispatchDepth, this);
        onBinaryMessage();
    });
    connect(socket, &QWebSocket::disconnected, this, [this] {
        SignalScope scope(m_dispatchDepth, this);
        onSocketGone(QStringLiteral("transport close"));
    });
    // A certificate the trust store refuses ends the attempt like an unreachable server (retried
    // per the options); the reason goes to the log once in a while.
    connect(socket, &QWebSocket::sslErrors, this, [](const QList<QSslError>& errors) {
        dropped(QStringLiteral("TLS certificate refused: ") + (errors.isEmpty() ? QString() : errors.first().errorString()));
    });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, socket] {
        SignalScope scope(m_dispatchDepth, this);
        onSocketGone(socket->errorString());
    });
    if (m_options.connectTimeoutMs > 0)
        m_connectTimer->start(m_options.connectTimeoutMs);
    QNetworkRequest request(url);
    m_socket->open(request);
}

void SocketIOClient::onTextMessage(const QString& text)
{
    m_lastReceived.restart();
    if (text.isEmpty()) {
        dropped(QStringLiteral("empty frame dropped"));
        return;
    }
    const QStringView payload = QStringView(text).sliced(1);
    switch (text.at(0).unicode()) {
    case '0':
        if (m_stage == Stage::Opening)
            handleEngineOpen(payload);
        else
            dropped(QStringLiteral("unexpected open packet dropped"));
        return;
    case '1':
        drop(QStringLiteral("transport close"));
        return;
    case '2':
        // Engine.IO 4: the server pings and we answer; in revision 3 the server never
        // pings, and answering would break its heartbeat direction.
        if (m_options.protocol == 4)
            sendFrame(QStringLiteral("3") + payload.toString());
        return;
    case '3':      // pong: its arrival has already counted as a sign of life
    case '5':      // upgrade and noop: nothing to do on a websocket-only connection
    case '6':
        return;
    case '4': {
        if (m_stage != Stage::Handshaking && m_stage != Stage::Open) {
            qCWarning(lcSocketIO) << "message before the handshake dropped";
            return;
        }
        QString error;
        SocketIOPacket header;
        const std::optional<SocketIOPacket> packet = SocketIOPacket::decode(payload, &error, &header);
        if (!packet) {
            refuse(header, QStringLiteral("%1 (%2 characters)").arg(error.left(200)).arg(text.size()));
            return;
        }
        handlePacket(*packet);
        return;
    }
    default:
        dropped(QStringLiteral("unknown Engine.IO packet dropped (%1 characters)").arg(text.size()));
        return;
    }
}

void SocketIOClient::refuse(const SocketIOPacket& header, const QString& why)
{
    const bool binary = header.type == SocketIOPacket::Type::BinaryEvent || header.type == SocketIOPacket::Type::BinaryAck;
    if (binary)
        m_binaryFramesDue = std::max(0, header.attachments);
    const bool event = header.type == SocketIOPacket::Type::Event || header.type == SocketIOPacket::Type::BinaryEvent;
    // An event that asks for an answer gets an empty one, as a binary event does: unanswered,
    // the server would deliver it again on every connection.
    if (event && header.id >= 0 && header.nsp == m_options.nsp && m_stage == Stage::Open) {
        sendAck(header.id, m_generation, {});
        dropped(QStringLiteral("malformed event acknowledged and dropped: ") + why);
        return;
    }
    dropped(QStringLiteral("malformed packet dropped: ") + why);
}

void SocketIOClient::onBinaryMessage()
{
    m_lastReceived.restart();
    // The attachments of a binary packet went with its one log line.
    if (m_binaryFramesDue > 0) {
        --m_binaryFramesDue;
        return;
    }
    dropped(QStringLiteral("binary frame dropped: binary payloads are not supported"));
}

void SocketIOClient::onSocketGone(const QString& reason)
{
    drop(reason, m_stage == Stage::Opening);
}

void SocketIOClient::handleEngineOpen(QStringView payload)
{
    QString error;
    const QVariantMap handshake = Values::mapFromJson(payload.toUtf8(), &error);
    if (!error.isEmpty() || Values::string(handshake.value(QStringLiteral("sid"))).isEmpty()) {
        qCWarning(lcSocketIO) << "malformed handshake";
        drop(QStringLiteral("malformed handshake"), true);
        return;
    }
    m_pingIntervalMs = heartbeatSetting(handshake, QStringLiteral("pingInterval"), kDefaultPingIntervalMs);
    m_pingTimeoutMs = heartbeatSetting(handshake, QStringLiteral("pingTimeout"), kDefaultPingTimeoutMs);
    m_stage = Stage::Handshaking;
    ++m_generation;
    m_binaryFramesDue = 0;
    m_lastReceived.start();
    m_aliveTimer->start(m_pingIntervalMs + m_pingTimeoutMs);
    if (m_options.protocol == 3)
        m_pingTimer->start(m_pingIntervalMs);
    // Socket.IO 4 waits for the client to join a namespace; Socket.IO 2 joins the main
    // namespace on its own and is asked only for others.
    if (m_options.protocol == 4 || m_options.nsp != QLatin1String("/"))
        sendPacket(SocketIOPacket{SocketIOPacket::Type::Connect, m_options.nsp, -1, 0, {}});
}

void SocketIOClient::handlePacket(const SocketIOPacket& packet)
{
    if (packet.nsp != m_options.nsp)
        return;
    switch (packet.type) {
    case SocketIOPacket::Type::Connect:
        if (m_stage == Stage::Handshaking)
            onNamespaceConnected();
        return;
    case SocketIOPacket::Type::Disconnect:
        drop(QStringLiteral("io server disconnect"));
        return;
    case SocketIOPacket::Type::ConnectError: {
        log(QStringLiteral("connection refused by the server"));
        const QVariant data = packet.data;
        if (!fire(QStringLiteral("connect_error"), {data}))
            return;
        if (!fire(QStringLiteral("error"), {data}))
            return;
        if (m_stage == Stage::Handshaking)
            drop(QStringLiteral("connect error"));
        return;
    }
    case SocketIOPacket::Type::Event: {
        if (m_stage != Stage::Open)
            return;
        const QString name = packet.eventName();
        if (isClientEvent(name)) {
            dropped(QStringLiteral("server event with a reserved name dropped: ") + name.left(100));
            return;
        }
        SocketAckEmitter ack;
        if (packet.id >= 0)
            ack = SocketAckEmitter(std::make_shared<SocketAckEmitter::State>(
                SocketAckEmitter::State{this, packet.id, m_generation, false}));
        fire(name, packet.eventItems(), ack);
        return;
    }
    case SocketIOPacket::Type::Ack: {
        const auto it = m_pendingAcks.find(packet.id);
        if (it == m_pendingAcks.end()) {
            log(QStringLiteral("acknowledgement %1 is not awaited; dropped").arg(packet.id));
            return;
        }
        PendingAck pending = std::move(it.value());
        m_pendingAcks.erase(it);
        // The timer stays set: when it goes off with nothing due it is set again.
        if (pending.deadline >= 0)
            m_ackDeadlines.erase({pending.deadline, packet.id});
        if (pending.callback)
            pending.callback(packet.data.toList());
        return;
    }
    case SocketIOPacket::Type::BinaryEvent:
    case SocketIOPacket::Type::BinaryAck:
        // Its attachments follow as binary frames, which are dropped as well. An event that asks
        // for an acknowledgement gets an empty one, or the server would send it again for ever.
        m_binaryFramesDue = std::max(0, packet.attachments);
        if (packet.type == SocketIOPacket::Type::BinaryEvent && packet.id >= 0 && m_stage == Stage::Open) {
            sendAck(packet.id, m_generation, {});
            dropped(QStringLiteral("binary event acknowledged and dropped: binary payloads are not supported"));
            return;
        }
        dropped(QStringLiteral("binary packet dropped: binary payloads are not supported"));
        return;
    }
}

void SocketIOClient::onNamespaceConnected()
{
    m_stage = Stage::Open;
    m_connectTimer->stop();
    m_attemptsMade = 0;
    m_status = Status::Connected;
    log(QStringLiteral("connected"));
    flushBuffer();
    if (!fire(QStringLiteral("statusChange"), {int(Status::Connected)}))
        return;
    fire(QStringLiteral("connect"), {m_options.nsp});
}

void SocketIOClient::drop(const QString& reason, bool fireError)
{
    if (m_stage == Stage::Idle && !m_socket)
        return;
    const bool wasOpen = m_stage == Stage::Open;
    const Status previous = m_status;
    stopTimers();
    retireSocket(false);
    m_stage = Stage::Idle;
    log(QStringLiteral("connection lost: %1").arg(reason));

    const bool retry = m_wantConnection && m_options.reconnects
                       && (m_options.reconnectAttempts < 0 || m_attemptsMade < m_options.reconnectAttempts);
    if (retry) {
        m_status = Status::Connecting;
        m_reconnectTimer->start(std::max(0, m_options.reconnectWaitMs));
    } else {
        m_wantConnection = false;
        m_status = Status::Disconnected;
    }

    if (fireError && !fire(QStringLiteral("error"), {reason}))
        return;
    if (wasOpen && !fire(QStringLiteral("disconnect"), {reason}))
        return;
    if (m_reconnectTimer->isActive() && !fire(QStringLiteral("reconnect"), {reason}))
        return;
    if (m_status != previous)
        fire(QStringLiteral("statusChange"), {int(m_status)});
}

void SocketIOClient::stopTimers()
{
    m_pingTimer->stop();
    m_aliveTimer->stop();
    m_connectTimer->stop();
}

void SocketIOClient::checkAlive()
{
    if (m_stage != Stage::Handshaking && m_stage != Stage::Open)
        return;
    const qint64 limit = qint64(m_pingIntervalMs) + m_pingTimeoutMs;
    const qint64 elapsed = m_lastReceived.elapsed();
    if (elapsed >= limit) {
        drop(QStringLiteral("ping timeout"));
        return;
    }
    m_aliveTimer->start(int(limit - elapsed) + 1);
}

void SocketIOClient::retireSocket(bool graceful)
{
    if (!m_socket)
        return;
    QWebSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    if (!QCoreApplication::instance()) {   // at exit, with no event loop left
        delete socket;
        return;
    }
    socket->setParent(nullptr);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kCloseGraceMs, socket, &QObject::deleteLater);
    auto finish = [socket, graceful] {
        if (graceful && socket->state() == QAbstractSocket::ConnectedState) {
            socket->close();
        } else {
            socket->abort();
            socket->deleteLater();
        }
    };
    // Never close a socket inside its own signal: it goes on reading after the signal.
    if (m_dispatchDepth > 0)
        QMetaObject::invokeMethod(socket, finish, Qt::QueuedConnection);
    else
        finish();
}

// --- sending --------------------------------------------------------------------------

void SocketIOClient::sendFrame(const QString& frame)
{
    if (m_socket)
        m_socket->sendTextMessage(frame);
}

void SocketIOClient::flush()
{
    if (m_socket)
        m_socket->flush();
}

void SocketIOClient::sendPacket(const SocketIOPacket& packet)
{
    sendFrame(QLatin1Char('4') + packet.encode());
}

void SocketIOClient::sendAck(qint64 id, quint64 generation, const QVariantList& items)
{
    if (generation != m_generation || m_stage != Stage::Open) {
        log(QStringLiteral("acknowledgement for a closed connection dropped"));
        return;
    }
    sendPacket(SocketIOPacket{SocketIOPacket::Type::Ack, m_options.nsp, id, 0, items});
}

void SocketIOClient::queueOrSend(Outgoing outgoing)
{
    if (m_stage == Stage::Open && m_socket)
        sendFrame(QLatin1Char('4') + outgoing.frame);
    else
        m_buffer.append(std::move(outgoing));
}

void SocketIOClient::flushBuffer()
{
    const QList<Outgoing> buffer = std::exchange(m_buffer, {});
    for (const Outgoing& outgoing : buffer)
        sendFrame(QLatin1Char('4') + outgoing.frame);
}

// --- handlers -------------------------------------------------------------------------

bool SocketIOClient::setStatus(Status status)
{
    if (m_status == status)
        return true;
    m_status = status;
    return fire(QStringLiteral("statusChange"), {int(status)});
}

bool SocketIOClient::fire(const QString& event, const QVariantList& items, const SocketAckEmitter& ack)
{
    QVarLengthArray<std::pair<quint64, std::shared_ptr<const Handler>>, 4> matched;
    for (const HandlerEntry& entry : m_handlers) {
        if (entry.event == event)
            matched.append({entry.id, entry.handler});
    }
    if (matched.isEmpty())
        return true;
    QPointer<SocketIOClient> self(this);
    for (qsizetype i = 0; i < matched.size(); ++i) {
        const quint64 id = matched[i].first;
        // A handler may have removed a later one.
        if (i > 0 && std::none_of(m_handlers.cbegin(), m_handlers.cend(),
                                  [id](const HandlerEntry& entry) { return entry.id == id; }))
            continue;
        (*matched[i].second)(items, ack);
        if (!self)
            return false;
    }
    return true;
}

void SocketIOClient::log(const QString& message) const
{
    if (m_options.log)
        qCInfo(lcSocketIO).noquote() << message;
}
