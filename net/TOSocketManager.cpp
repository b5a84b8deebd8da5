#include "net/TOSocketManager.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "calls/BRNetCellMessageManager.h"
#include "contacts/TOContactsModel.h"
#include "messaging/TOChatMessageManager.h"
#include "net/ChatEventFilter.h"
#include "net/IncomingMessageCheck.h"
#include "net/NetIntegration.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RateLimitedLog.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/socketio/SocketIOClient.h"
#include "storage/SQLiteStore.h"
#include "storage/StoreBatch.h"
#include "storage/TOSQDBAddFriendRequestDataModel.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>

namespace {

const QString kChat = QStringLiteral("chat");
constexpr int kDefaultSocketPort = 9092;
constexpr int kDefaultReconnectWaitMs = 4000;
// Refusals in a row (the server no longer knows the token) before signing in again.
constexpr int kRefusalsBeforeSignIn = 3;
const QString kLogKey = QStringLiteral("socket");
// How long incoming events are handled before the main loop gets its turn (half a frame).
constexpr qint64 kIncomingBudgetNs = 8'000'000;
// Within a slice, what is stored is committed and acknowledged at least this often: a server
// that holds a connection to a window of unacknowledged messages then hands over the next ones
// while the rest of the slice is handled, not once it ends.
constexpr qint64 kAckEveryNs = 1'000'000;

// A value of a moments notice record: as received when it is a text, a number or a flag, else ""
// (the preferences hold no JSON null, and a list or a map is no field).
QVariant noticeField(const QVariantMap& source, const QString& key)
{
    const QVariant value = source.value(key);
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Bool:
        return value;
    default:
        return QString(QLatin1String(""));
    }
}

// A text of a notice record, cut to its bound at a whole character.
QVariant noticeText(const QVariantMap& source, const QString& key)
{
    const QVariant value = noticeField(source, key);
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    qsizetype keep = TOSocketManager::kMaxNoticeTextLength;
    if (text.size() <= keep)
        return text;
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep);
}

// An address or id of a notice record: a text longer than its bound is no real one and is left out.
QVariant noticeName(const QVariantMap& source, const QString& key, qsizetype bound)
{
    const QVariant value = noticeField(source, key);
    if (value.typeId() == QMetaType::QString && value.toString().size() > bound)
        return QString(QLatin1String(""));
    return value;
}

}  // namespace

TOSocketManager& TOSocketManager::sharedInstance()
{
    static TOSocketManager* manager = new TOSocketManager;
    return *manager;
}

TOSocketManager::TOSocketManager()
    : QObject(QCoreApplication::instance())
{
}

bool TOSocketManager::usesTls()
{
    const QString scheme = Config::string(QStringLiteral("server/socketScheme")).trimmed().toLower();
    if (scheme == QLatin1String("wss") || scheme == QLatin1String("https"))
        return true;
    if (scheme == QLatin1String("ws") || scheme == QLatin1String("http"))
        return false;
    // Unset: the socket follows the API, so that a session token never goes in clear beside it.
    return QUrl(Config::string(QStringLiteral("server/apiBase"))).scheme().toLower() == QLatin1String("https");
}

QString TOSocketManager::serverAddress()
{
    const QString host = Values::describe(UserDefaults::standard().objectForKey(QStringLiteral("imServerUrl")));
    const int port = Config::integer(QStringLiteral("server/socketPort"), kDefaultSocketPort);
    // The client speaks wss to an https address and ws to an http one.
    return QStringLiteral("%1://%2:%3").arg(usesTls() ? QStringLiteral("https") : QStringLiteral("http"), host).arg(port);
}

QVariantMap TOSocketManager::connectParams()
{
    const QString token = Values::describe(UserDefaults::standard().objectForKey(QStringLiteral("token")));
    // The server wants only the last part of a token made of parts joined by "|".
    const QString last = token.section(QLatin1Char('|'), -1);
    return {{QStringLiteral("token"), last}, {QStringLiteral("device"), 2}};
}

QVariantMap TOSocketManager::presenceMessage()
{
    return {{QStringLiteral("fromId"), StringExtension::acquireUserId()},
            {QStringLiteral("messageType"), QStringLiteral("1")},
            {QStringLiteral("devType"), QStringLiteral("2")},
            {QStringLiteral("versionType"), StringExtension::acquireCurrentVersion()}};
}

void TOSocketManager::connect()
{
    if (m_socket && m_isConnect)
        return;
    // What the inbox holds was taken up when this connection was made.
    takeUpInbox();

    SocketIOClient::Options options;
    options.connectParams = connectParams();
    options.log = false;
    options.reconnects = true;
    options.reconnectAttempts = -1;
    options.reconnectWaitMs = Config::integer(QStringLiteral("server/socketReconnectWaitMs"), kDefaultReconnectWaitMs);
    options.forceWebsockets = true;
    options.protocol = Config::integer(QStringLiteral("server/socketProtocol"), 3);

    // At most one live client: the one being replaced goes quiet before the new one starts.
    if (m_socket)
        retire(m_socket);
    auto* client = new SocketIOClient(QUrl(serverAddress()), options, this);
    m_socket = client;

    QPointer<TOSocketManager> self(this);
    QPointer<SocketIOClient> weakClient(client);
    client->on(QStringLiteral("connect"), [self, weakClient](const QVariantList&, const SocketAckEmitter&) {
        if (!self || self->m_socket != weakClient)
            return;
        self->m_isConnect = true;
        self->m_isReConnect = true;
        self->m_refusals = 0;
        self->m_signedInAgain = false;
        // Announced on every connection, the automatic reconnections included: the server
        // counts a user online only after the announcement.
        if (!StringExtension::acquireUserId().isNull())
            weakClient->emitEvent(kChat, {presenceMessage()});
        NotificationCenter::defaultCenter().post(QStringLiteral("socketConnect"));
    });
    client->on(QStringLiteral("connect_error"), [self, weakClient](const QVariantList&, const SocketAckEmitter&) {
        if (self && self->m_socket == weakClient)
            self->onRefused();
    });
    client->on(QStringLiteral("disconnect"), [self, weakClient](const QVariantList&, const SocketAckEmitter&) {
        if (!self || self->m_socket != weakClient)
            return;
        self->m_isConnect = false;
        self->m_isReConnect = false;
    });
    client->on(kChat, [self, weakClient](const QVariantList& items, const SocketAckEmitter& ack) {
        if (self && weakClient && self->m_socket == weakClient)
            self->onChat(weakClient, items, ack);
    });

    client->connectSocket();
}

void TOSocketManager::onChat(SocketIOClient* client, const QVariantList& items, const SocketAckEmitter& ack)
{
    // The acknowledgement names the message; an event that names none cannot be answered and
    // is not a message this app can take.
    const char* reason = nullptr;
    const std::optional<ChatEventFilter::Accepted> accepted = ChatEventFilter::accept(items, &reason);
    if (!accepted) {
        RateLimitedLog::info(kLogKey, QStringLiteral("dropped ") + QLatin1String(reason));
        return;
    }
    const QString rejection = IncomingMessageCheck::rejection(accepted->message);
    if (const auto standIn = rejection.isEmpty() ? std::nullopt : IncomingMessageCheck::oversizedStandIn(accepted->message)) {
        // Too large to take, yet the receiver sees that something came: a row in its place,
        // with nothing of the content, acknowledged once stored like any other.
        RateLimitedLog::info(kLogKey, QStringLiteral("a chat message over the size limit is kept as a notice: ") + rejection);
        m_incoming.push_back({QVariantList{*standIn}, accepted->msgId, ack, client, StringExtension::acquireUserId()});
        scheduleDrain();
        return;
    }
    if (!rejection.isEmpty()) {
        // Answered, so that the server does not deliver it again, but never stored; an id too
        // long to take is not sent back.
        const bool echo = Values::string(accepted->msgId).size() <= IncomingMessageCheck::kMaxIdLength;
        ack.with(echo ? QVariantList{accepted->msgId} : QVariantList{});
        RateLimitedLog::info(kLogKey, QStringLiteral("dropped a chat event: ") + rejection);
        return;
    }
    // Acknowledged only once stored or kept: a message the server believes delivered is on disk.
    m_incoming.push_back({items, accepted->msgId, ack, client, StringExtension::acquireUserId()});
    scheduleDrain();
}

void TOSocketManager::scheduleDrain()
{
    if (m_drainScheduled || (m_storeRetry && m_storeRetry->isActive()))
        return;
    m_drainScheduled = true;
    QTimer::singleShot(0, this, [this] { drainIncoming(); });
}

void TOSocketManager::drainIncoming()
{
    m_drainScheduled = false;
    // A handler that runs a nested event loop must not start a second drain inside the first;
    // while the store refuses messages, the queue waits for its next try.
    if (m_draining || (m_storeRetry && m_storeRetry->isActive()))
        return;
    m_draining = true;
    QElapsedTimer frame;
    frame.start();
    Segment segment;
    segment.setAsideBefore = SQLiteStore::setAsideCount();
    bool waits = false;
    {
        // The slice's messages are announced once, at its end, after they were committed.
        NotificationCenter::Hold announcements;
        segment.heldMark = NotificationCenter::defaultCenter().heldCount();
        StoreBatch batch;
        // Friends, groups and conversations are read once a slice, not once a message.
        TOChatMessageManager::IncomingSlice slice;
        qint64 acknowledgedAt = 0;
        while (!m_incoming.empty() && frame.nsecsElapsed() < kIncomingBudgetNs) {
            Incoming next = std::move(m_incoming.front());
            m_incoming.pop_front();
            // Events of a connection that was closed meanwhile are left to the server to deliver
            // again; kept ones of an account no longer signed in wait in its inbox.
            if (isStale(next)) {
                forget(next);
                continue;
            }
            // Handed out again while the copy kept before waits here: only acknowledged.
            if (!next.kept && !m_keptInMemory.isEmpty() && m_keptInMemory.contains(keyOf(next.owner, next.msgId))) {
                segment.handled.push_back(std::move(next));
                continue;
            }
            if (const QString peer = awaitedPeerOf(next); !peer.isEmpty()) {
                if (!next.kept) {
                    if (!keepInInbox(next)) {
                        segment.taken.push_back(std::move(next));
                        waits = !acknowledgeStored(batch, segment, true);
                        if (waits)
                            break;
                        continue;
                    }
                    segment.keptWaiting.emplace_back(peer, Values::string(next.msgId));
                }
                awaitPeer(peer, std::move(next));
                continue;
            }
            const quint64 failuresBefore = TOChatMessageManager::storeFailures();
            const quint64 deferredBefore = TOChatMessageManager::deferredAcknowledgements();
            receiveSocketMessageWith(next.items);
            // One stored by later work (a voice file, a translation) is kept in the inbox meanwhile,
            // and decided there once that work stored it.
            if (TOChatMessageManager::deferredAcknowledgements() != deferredBefore) {
                const bool keptNow = !next.kept && keepInInbox(next);
                segment.deferred.push_back({TOChatMessageManager::deferredAcknowledgements(), std::move(next), keptNow});
                continue;
            }
            segment.taken.push_back(next);
            // A message the store refused, and everything after it, waits for the store: nothing
            // newer is stored before it.
            if (TOChatMessageManager::storeFailures() != failuresBefore) {
                waits = !acknowledgeStored(batch, segment, true);
                if (waits)
                    break;
                continue;
            }
            // Stored or dropped: decided in the inbox, in the same commit.
            if (next.kept)
                TOSQDBMessageDataModel::sharedInstance()->decideIncomingWithMsgId(Values::string(next.msgId));
            segment.handled.push_back(std::move(next));
            if (frame.nsecsElapsed() - acknowledgedAt >= kAckEveryNs) {
                waits = !acknowledgeStored(batch, segment);
                if (waits)
                    break;
                acknowledgedAt = frame.nsecsElapsed();
            }
        }
        if (!waits)
            waits = !acknowledgeStored(batch, segment);
    }
    m_draining = false;
    if (waits) {
        waitForStore();
        return;
    }
    if (!m_incoming.empty())
        scheduleDrain();
}

void TOSocketManager::waitForStore()
{
    if (!m_toldNotSaved) {
        m_toldNotSaved = true;
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kMessagesNotSavedNotification));
    }
    if (!m_storeRetry) {
        m_storeRetry = new QTimer(this);
        m_storeRetry->setSingleShot(true);
        QObject::connect(m_storeRetry, &QTimer::timeout, this, [this] { drainIncoming(); });
    }
    m_storeRetry->start(m_storeRetryMs);
    m_storeRetryMs = std::min(m_storeRetryMs * 2, kLastStoreRetryMs);
}

bool TOSocketManager::acknowledgeStored(StoreBatch& batch, Segment& segment, bool refused)
{
    // Stored and committed, or dropped for good: acknowledged. What a refused commit leaves
    // unstored is handled again.
    const bool committed = batch.commit();
    // What was not committed is not stored: its announcements go unsaid (the messages are
    // handled again below). A damaged store's notice stays.
    if (!committed)
        NotificationCenter::defaultCenter().dropHeldSince(segment.heldMark, {QString::fromLatin1(SQLiteStore::kSetAsideNotification)});
    bool acknowledged = false;
    // Stored by their own work, outside the slice: acknowledged now when kept in the inbox by this
    // commit, else once that work has ended, whatever became of it.
    QPointer<TOSocketManager> self(this);
    for (Deferred& deferred : segment.deferred) {
        if (committed && deferred.keptNow) {
            markKept(deferred.event);
            acknowledged = true;
        }
        TOChatMessageManager::acknowledgeWhenStored(deferred.number, [self, done = deferred.event](bool stored) mutable {
            if (self)
                self->deferredSettled(std::move(done), stored);
        });
    }
    // What goes back to the head of the queue: everything when nothing was committed, else the
    // message the store refused.
    std::vector<Incoming> again;
    if (committed) {
        // What the slice kept in the preferences (moments notices) is on disk, written once,
        // before the server hears that it arrived.
        if (!segment.handled.empty())
            UserDefaults::standard().synchronize();
        bool recovered = false;
        for (Incoming& done : segment.handled) {
            recovered = recovered || done.waitedForStore;
            if (done.kept) {
                forget(done);
            } else if (done.client && done.client == m_socket) {
                done.ack.with({done.msgId});
                acknowledged = true;
            }
        }
        // Those waiting for their sender or group are acknowledged as kept; where they wait.
        for (const auto& [peer, msgId] : segment.keptWaiting) {
            const auto waiting = m_awaitingPeers.find(peer);
            if (waiting == m_awaitingPeers.end())
                continue;
            for (Incoming& event : *waiting) {
                if (!event.kept && Values::string(event.msgId) == msgId) {
                    markKept(event);
                    acknowledged = true;
                    break;
                }
            }
        }
        // On their way at once: the rest of the slice, or a long burst still being read, would
        // hold them back.
        if (acknowledged && m_socket)
            m_socket->flush();
        if (recovered) {
            // The store takes messages again: a later refusal is told anew.
            m_storeRetryMs = kFirstStoreRetryMs;
            m_toldNotSaved = false;
        }
        if (refused && !segment.taken.empty())
            again.push_back(std::move(segment.taken.back()));
    } else {
        again = std::move(segment.taken);
    }
    bool waits = false;
    if (!again.empty()) {
        if (SQLiteStore::setAsideCount() != segment.setAsideBefore && !again.front().retried) {
            // A store file was found damaged and made anew: these once more, into the new file.
            qWarning("socket: %d incoming events are stored again after a damaged store was set aside", int(again.size()));
            for (Incoming& event : again)
                event.retried = true;
        } else {
            // Kept here, in order, until the store takes them: newer ones wait behind them.
            qWarning("socket: %d incoming events not stored; they wait for the store", int(again.size()));
            for (Incoming& event : again)
                event.waitedForStore = true;
            waits = true;
        }
        for (auto it = again.rbegin(); it != again.rend(); ++it)
            m_incoming.push_front(std::move(*it));
    }
    segment.taken.clear();
    segment.handled.clear();
    segment.deferred.clear();
    segment.keptWaiting.clear();
    segment.setAsideBefore = SQLiteStore::setAsideCount();
    segment.heldMark = NotificationCenter::defaultCenter().heldCount();
    return !waits;
}

void TOSocketManager::deferredSettled(Incoming event, bool stored)
{
    if (isStale(event)) {
        forget(event);
        return;
    }
    if (stored) {
        if (event.kept) {
            TOSQDBMessageDataModel::sharedInstance()->decideIncomingWithMsgId(Values::string(event.msgId));
            forget(event);
        } else {
            event.ack.with({event.msgId});
            m_socket->flush();
        }
        if (event.waitedForStore) {
            m_storeRetryMs = kFirstStoreRetryMs;
            m_toldNotSaved = false;
        }
        return;
    }
    // The store refused it: handled again, ahead of what waits, once the store takes messages.
    event.waitedForStore = true;
    m_incoming.push_front(std::move(event));
    if (!m_draining && !(m_storeRetry && m_storeRetry->isActive()))
        waitForStore();
}

QString TOSocketManager::keyOf(const QString& owner, const QVariant& msgId)
{
    return owner + QLatin1Char('\n') + Values::string(msgId);
}

bool TOSocketManager::keepInInbox(const Incoming& event)
{
    if (event.items.isEmpty() || !Values::isMap(event.items.first()))
        return false;
    return TOSQDBMessageDataModel::sharedInstance()->keepIncomingWithMsgId(Values::string(event.msgId),
                                                                          event.items.first().toMap());
}

void TOSocketManager::markKept(Incoming& event)
{
    if (event.client && event.client == m_socket)
        event.ack.with({event.msgId});
    event.kept = true;
    m_keptInMemory.insert(keyOf(event.owner, event.msgId));
}

bool TOSocketManager::isStale(const Incoming& event) const
{
    if (event.kept)
        return event.owner != StringExtension::acquireUserId();
    return !event.client || event.client != m_socket;
}

void TOSocketManager::forget(const Incoming& event)
{
    if (event.kept)
        m_keptInMemory.remove(keyOf(event.owner, event.msgId));
}

void TOSocketManager::takeUpInbox()
{
    const QString owner = StringExtension::acquireUserId();
    if (owner.isEmpty())
        return;
    const QList<QVariantMap> waiting = TOSQDBMessageDataModel::sharedInstance()->waitingIncoming();
    std::vector<Incoming> again;
    for (const QVariantMap& message : waiting) {
        Incoming event;
        event.items = {message};
        event.msgId = message.value(QStringLiteral("msgId"));
        event.owner = owner;
        event.kept = true;
        const QString key = keyOf(owner, event.msgId);
        if (m_keptInMemory.contains(key))
            continue;
        m_keptInMemory.insert(key);
        again.push_back(std::move(event));
    }
    if (again.empty())
        return;
    RateLimitedLog::info(kLogKey, QStringLiteral("%1 received messages taken up again").arg(again.size()));
    for (auto it = again.rbegin(); it != again.rend(); ++it)
        m_incoming.push_front(std::move(*it));
    scheduleDrain();
}

namespace {

// Whether the dispatch hands an event of this type to the message engine as a message.
bool goesToMessageEngine(qint64 type)
{
    switch (type) {
    case 0: case 4: case 5: case 6: case 7: case 10: case 11: case 12: case 13: case 14: case 15:
    case 23: case 25: case 26: case 27: case 31: case 32: case 33: case 36: case 37: case 38:
    case 39: case 40: case 41: case 42: case 43: case 44: case 45: case 47: case 48: case 49:
        return false;
    default:
        return true;
    }
}

}  // namespace

QString TOSocketManager::awaitedPeerOf(const Incoming& event) const
{
    if (event.peerAsked || event.items.isEmpty() || !Values::isMap(event.items.first()))
        return {};
    const QVariantMap message = event.items.first().toMap();
    const qint64 type = ChatEventFilter::messageType(message);
    // A recall waits behind the messages of its sender, or of its group, that wait.
    if (!goesToMessageEngine(type) && type != 32)
        return {};
    const QString sender = TOChatMessageManager::personalSenderOf(message);
    const QString group = sender.isEmpty() ? TOChatMessageManager::groupOf(message) : QString();
    if (sender.isEmpty() && group.isEmpty())
        return {};
    // Keyed as their conversations are: "1" or "2", "00000", the id.
    const QString key = sender.isEmpty() ? QStringLiteral("200000") + group : QStringLiteral("100000") + sender;
    if (m_awaitingPeers.contains(key))
        return key;
    if (type == 32)
        return {};
    const bool known = sender.isEmpty() ? TOChatMessageManager::isKnownGroup(group) : TOChatMessageManager::isKnownSender(sender);
    if (known)
        return {};
    // The same message decided before (handed out again): the stores decide at once.
    if (!event.kept && TOSQDBMessageDataModel::sharedInstance()->isIncomingDecidedWithMsgId(Values::string(event.msgId)))
        return {};
    return key;
}

void TOSocketManager::awaitPeer(const QString& key, Incoming event)
{
    std::deque<Incoming>& waiting = m_awaitingPeers[key];
    waiting.push_back(std::move(event));
    if (waiting.size() == 1)
        askAboutPeer(key);
}

void TOSocketManager::askAboutPeer(const QString& key)
{
    QPointer<TOSocketManager> self(this);
    auto known = [self, key](LookupAnswer answer) {
        if (self)
            self->peerKnown(key, answer);
    };
    const QString id = key.mid(6);
    if (key.startsWith(QLatin1Char('2')))
        TOSQDBGroupDataModel::sharedInstance().learnGroupWithGroupId(id, known);
    else
        TOSQDBContactsDataModel::sharedInstance().learnSenderWithUid(id, known);
}

void TOSocketManager::peerKnown(const QString& key, LookupAnswer answer)
{
    const auto it = m_awaitingPeers.find(key);
    if (it == m_awaitingPeers.end())
        return;
    // Those of a connection closed meanwhile are the server's to deliver again; kept ones of an
    // account no longer signed in wait in its inbox.
    std::erase_if(*it, [this](const Incoming& event) {
        if (!isStale(event))
            return false;
        forget(event);
        return true;
    });
    if (it->empty()) {
        m_awaitingPeers.erase(it);
        m_peerRetryMs.remove(key);
        m_peerRefusals.remove(key);
        return;
    }
    // A server that refuses again and again (a sender it says does not exist) has answered: the
    // stores decide as they stand (a stranger's message is dropped). A request that failed is no
    // answer and is asked again for as long as it takes.
    if (answer == LookupAnswer::Refused && ++m_peerRefusals[key] >= kPeerRefusalsBeforeDrop)
        answer = LookupAnswer::Answered;
    if (answer != LookupAnswer::Answered) {
        // Kept meanwhile; the server is asked again later, each time a little later.
        int& wait = m_peerRetryMs[key];
        wait = wait == 0 ? kPeerRetryMs : qMin(wait * 2, kPeerRetryMaxMs);
        Timer::scheduledTimer(wait, false, this, [this, key](Timer&) {
            if (m_awaitingPeers.contains(key))
                askAboutPeer(key);
        });
        return;
    }
    m_peerRetryMs.remove(key);
    m_peerRefusals.remove(key);
    // Decided now, by the stored friends or groups, ahead of whatever came since: nothing of this
    // sender or group came since without waiting here too.
    std::deque<Incoming> events = std::move(*it);
    m_awaitingPeers.erase(it);
    for (auto event = events.rbegin(); event != events.rend(); ++event) {
        event->peerAsked = true;
        m_incoming.push_front(std::move(*event));
    }
    scheduleDrain();
}

void TOSocketManager::retire(SocketIOClient* client)
{
    if (!client)
        return;
    client->removeAllHandlers();
    client->disconnectSocket();
    client->deleteLater();
    // Its acknowledgements can no longer come: the messages waiting for them were not sent.
    std::vector<quint64> orphaned;
    for (const PendingSend& pending : m_pendingSends) {
        if (!pending.client || pending.client == client)
            orphaned.push_back(pending.id);
    }
    QPointer<TOSocketManager> self(this);
    for (quint64 id : orphaned)
        Dispatch::asyncMain([self, id] {
            if (self)
                self->finishSend(id, 0);
        });
}

void TOSocketManager::disconnect()
{
    if (m_socket)
        retire(m_socket);
    m_socket = nullptr;
    m_isConnect = false;
    m_isReConnect = false;
}

void TOSocketManager::sendChatMessageWithMessage(const QVariantMap& message, SendStatusChange sendStatusChange)
{
    const quint64 id = m_nextSendId++;
    m_pendingSends.push_back({id, m_socket, std::move(sendStatusChange)});
    QPointer<TOSocketManager> self(this);
    if (!m_socket) {
        // Nothing to send it on: report it as not sent rather than leave it waiting.
        Dispatch::asyncMain([self, id] {
            if (self)
                self->finishSend(id, 0);
        });
        return;
    }
    m_socket->emitWithAck(kChat, {message}, m_ackTimeoutMs, [self, id](const QVariantList& items) {
        if (!self)
            return;
        const bool timedOut = !items.isEmpty() && items.first().typeId() == QMetaType::QString
            && items.first().toString() == SocketIOClient::kNoAck;
        self->finishSend(id, timedOut ? 0 : 1);
    });
}

void TOSocketManager::finishSend(quint64 id, int status)
{
    const auto it = std::find_if(m_pendingSends.begin(), m_pendingSends.end(),
                                 [id](const PendingSend& p) { return p.id == id; });
    if (it == m_pendingSends.end())
        return;
    SendStatusChange block = std::move(it->block);
    m_pendingSends.erase(it);
    if (block)
        block(status);
}

void TOSocketManager::receiveSocketMessageWith(const QVariantList& items)
{
    if (items.isEmpty() || !Values::isMap(items.first()))
        return;
    receiveSocketMessage(items.first().toMap());
}

void TOSocketManager::sendWebsocketConnetMessage()
{
    m_connectCount = 0;
    connect();
}

void TOSocketManager::reConnect()
{
    m_connectCount = 0;
    if (!m_isNetworkReachable) {
        connect();
        return;
    }
    UserDefaults& defaults = UserDefaults::standard();
    QString code = Values::describe(defaults.objectForKey(QStringLiteral("USERLogin_phoneCode")));
    if (code == QLatin1String("(null)"))
        code = QStringLiteral("86");
    QString number = Values::describe(defaults.objectForKey(QStringLiteral("USERLogin_phoneNumber")));
    if (number == QLatin1String("(null)"))
        number.clear();
    QString password = Values::describe(defaults.objectForKey(QStringLiteral("USERLogin_phonePwd")));
    if (password == QLatin1String("(null)"))
        password = QLatin1String("");
    // The login goes as the user last signed in with it ("Login_mobile": a phone number with its
    // code, or an account name); only without one is it made of the remembered code and number.
    QString login = defaults.stringForKey(QStringLiteral("Login_mobile"));
    if (login.isEmpty())
        login = QStringLiteral("+") + code + number;
    // The password goes as the login sends it: the server checks the typed text, and would
    // refuse its digest.
    const QVariantMap parameters{{QStringLiteral("mobile"), login},
                                 {QStringLiteral("pwd"), password},
                                 {QStringLiteral("device"), QStringLiteral("2")},
                                 {QStringLiteral("versionType"), StringExtension::acquireCurrentVersion()}};
    QPointer<TOSocketManager> self(this);
    auto refused = [self] {
        if (!self)
            return;
        NotificationCenter::defaultCenter().post(QStringLiteral("NOsocketConnect"));
        self->m_signingIn = false;
        if (self->m_signedInAgain) {
            // Signing in again after the server forgot the session did not work either.
            self->signInRequired();
            return;
        }
        self->m_isReConnect = true;
        self->m_isConnect = false;
        self->connect();
    };
    TOBusinessManager::POST(
        QStringLiteral("/chat/doLogin"), parameters, {},
        [self, refused](HttpOperation&, const QVariant& reply) {
            if (!self)
                return;
            if (TOBusinessManager::replyCode(reply) != 1)
                return refused();
            const QVariantMap data = reply.toMap().value(QStringLiteral("data")).toMap();
            UserDefaults& defaults = UserDefaults::standard();
            defaults.setObject(data.value(QStringLiteral("imServerUrl")), QStringLiteral("imServerUrl"));
            defaults.setObject(data.value(QStringLiteral("token")), QStringLiteral("token"));
            // The wallet calls need the new session's lyToken too; the old one is void.
            if (data.contains(QStringLiteral("lyToken")))
                defaults.setObject(data.value(QStringLiteral("lyToken")), QStringLiteral("lyToken"));
            defaults.synchronize();
            self->m_isReConnect = false;
            self->m_signingIn = false;
            self->connect();
        },
        [self, refused](HttpOperation&, const HttpError&) {
            // No answer at all (network, time-out): nothing was refused, so the next round of
            // refused handshakes signs in again instead of signing out.
            if (self)
                self->m_signedInAgain = false;
            refused();
        });
}

bool TOSocketManager::hasRememberedLogin()
{
    UserDefaults& defaults = UserDefaults::standard();
    return !defaults.stringForKey(QStringLiteral("USERLogin_phoneNumber")).isEmpty()
        && !defaults.stringForKey(QStringLiteral("USERLogin_phonePwd")).isEmpty();
}

void TOSocketManager::onRefused()
{
    RateLimitedLog::info(kLogKey, QStringLiteral("connection refused by the server"));
    if (++m_refusals < kRefusalsBeforeSignIn || m_signingIn)
        return;
    m_refusals = 0;
    QPointer<TOSocketManager> self(this);
    // Not from inside the client's own handler: both ways replace or close the client.
    Dispatch::asyncMain([self] {
        if (!self)
            return;
        if (self->m_signedInAgain || !hasRememberedLogin()) {
            self->signInRequired();
            return;
        }
        // The server answered, so the network is there.
        self->m_isNetworkReachable = true;
        self->m_signedInAgain = true;
        self->m_signingIn = true;
        self->reConnect();
    });
}

void TOSocketManager::signInRequired()
{
    RateLimitedLog::info(kLogKey, QStringLiteral("the server no longer knows this session; back to the login page"));
    m_signingIn = false;
    m_signedInAgain = false;
    m_refusals = 0;
    TOBusinessManager::userLogOut();
    NetIntegration::instance().showText(AppLocalizedString(QStringLiteral("登录已失效，请重新登录")));
}

void TOSocketManager::receiveSocketMessage(const QVariantMap& received)
{
    const qint64 type = ChatEventFilter::messageType(received);
    // Call signalling judges an invitation's age by what the sender wrote; a moments notice
    // records its time as it came.
    const bool keepsTime = (type >= 42 && type <= 45) || (type >= 47 && type <= 49) || type == 37 || type == 38;
    // Others' times are on the server's clock: the phone's plus "syncTime".
    const qint64 serverNow = QDateTime::currentMSecsSinceEpoch()
        + UserDefaults::standard().integerForKey(QStringLiteral("syncTime"));
    const QVariantMap dic = IncomingMessageCheck::normalised(received, serverNow, keepsTime);
    switch (type) {
    case 0: case 4: case 5: case 6: case 26: case 31: case 36:
        return;
    case 7: {
        const QString uid = Values::string(dic.value(QStringLiteral("fromId")));
        if (uid.isEmpty())
            return;
        // Only a stored friend can remove himself, and his conversation with him; the sender's
        // own request to the user goes either way.
        if (TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(uid))
            TOSQDBContactsDataModel::deleteFriendWithUid(uid);
        TOSQDBAddFriendRequestDataModel::sharedInstance().deleteAddFriendRequestStatusWithRequestId(
            uid, StringExtension::acquireUserId(), QStringLiteral("1"));
        return;
    }
    case 8:
        TOChatMessageManager::receiveNewMessageWith(dic);
        TOSQDBGroupDataModel::sharedInstance().uploadGroupMemberDataWithDic(dic);
        return;
    case 9:
        TOChatMessageManager::receiveNewMessageWith(dic);
        TOSQDBGroupDataModel::sharedInstance().delGroupMemberDataWithDic(dic);
        return;
    case 10: case 14:
        TOSQDBGroupDataModel::sharedInstance().uploadGroupDataWithDic(dic);
        return;
    case 11: case 13:
        TOChatMessageManager::receiveAddFriendApplyWith(dic);
        return;
    case 12: case 23:
        TOSQDBContactsDataModel::sharedInstance().uploadWithDataDic(dic);
        return;
    case 15: {
        const QString busy = Values::string(UserDefaults::standard().objectForKey(QStringLiteral("NSUSERDEFILE_ISBUSY")));
        if (!busy.isEmpty()) {
            // A call is up: the call dispatcher decides; nothing is logged out here.
            NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_LOGOUT"));
            return;
        }
        TOBusinessManager::userLogOut();
        NetIntegration::instance().showText(QStringLiteral("账户从其他地方登陆，被迫下线"));
        return;
    }
    case 25:
        TOSQDBGroupDataModel::sharedInstance().uploadGroupDataWithGroupNameChangeDic(dic);
        return;
    case 27:
        TOSQDBGroupDataModel::sharedInstance().upDateGroupMemberDataWithGroupNameChangeDic(dic);
        return;
    case 32:
        TOChatMessageManager::receiveReCallMeaaageWith(dic);
        return;
    case 33:
        TOChatMessageManager::receiveReadMeaaageWith(dic);
        return;
    case 37: case 38:
        friendFieldCount(dic);
        return;
    case 39:
        NotificationCenter::defaultCenter().post(QStringLiteral("RECEIVE_OR_PAY_SUC_NOTI"), dic);
        return;
    case 40:
        NotificationCenter::defaultCenter().post(QStringLiteral("RECEIVE_FROM_OTHERS_NOTI"), dic);
        return;
    case 41:
        NotificationCenter::defaultCenter().post(QStringLiteral("PAY_TO_OTHERS_NOTI"), dic);
        return;
    case 42: case 43: case 44: case 45:
        BRNetCellMessageManager::receiveNetCallMessage(dic);
        return;
    case 47: case 48: case 49:
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ACQUIRE_OFFER_MESSAGE"), dic);
        return;
    default:
        TOChatMessageManager::receiveNewMessageWith(dic);
        return;
    }
}

void TOSocketManager::friendFieldCount(const QVariantMap& dic)
{
    UserDefaults& defaults = UserDefaults::standard();
    const qint64 count = defaults.integerForKey(QStringLiteral("BRUnReadMessageCount")) + 1;
    defaults.setInteger(count, QStringLiteral("BRUnReadMessageCount"));

    QVariantList aboutMe = defaults.arrayForKey(QStringLiteral("about_me_messages"));
    QVariantList history = defaults.arrayForKey(QStringLiteral("history_messages"));

    // "content" is JSON text; anything else reads as no object.
    const QVariant contentValue = dic.value(QStringLiteral("content"));
    QVariantMap content;
    if (contentValue.typeId() == QMetaType::QString)
        content = Values::fromJson(contentValue.toString().toUtf8()).toMap();

    // Each field bounded too, so that the kept notices stay small whatever the fields hold.
    const QVariantMap record{
        {QStringLiteral("headImage"), noticeName(dic, QStringLiteral("imageIconUrl"), kMaxNoticeAddressLength)},
        {QStringLiteral("name"), noticeText(dic, QStringLiteral("fromName"))},
        {QStringLiteral("reply"), noticeText(content, QStringLiteral("msg"))},
        {QStringLiteral("buildTime"), noticeName(dic, QStringLiteral("sendTime"), kMaxNoticeIdLength)},
        {QStringLiteral("feedText"), noticeText(content, QStringLiteral("feedmsg"))},
        {QStringLiteral("feedId"), noticeName(content, QStringLiteral("feedId"), kMaxNoticeIdLength)},
    };
    // The newest few hundred are kept: a flood of comments must not grow the preferences file
    // without end. The badge still counts every notice.
    const auto keepNewest = [&record](QVariantList& list) {
        list << record;
        if (list.size() > kMaxMomentsNotices)
            list.erase(list.begin(), list.begin() + (list.size() - kMaxMomentsNotices));
    };
    keepNewest(history);
    keepNewest(aboutMe);

    // Written once the slice is handled (before its acknowledgement, else on the next turn of
    // the event loop), not once per notice.
    defaults.setObject(aboutMe, QStringLiteral("about_me_messages"));
    defaults.setObject(history, QStringLiteral("history_messages"));
    defaults.setBool(true, QStringLiteral("BRFieldHasNewMessage"));

    NotificationCenter::defaultCenter().post(QStringLiteral("BRFieldHasNewMessageNotification"));
    NotificationCenter::defaultCenter().post(QStringLiteral("DiscoveryBadgeNumber"), QString::number(count));
}
