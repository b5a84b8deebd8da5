#include "calls/BRNetCellMessageManager.h"

#include "app/StringExtension.h"
#include "calls/BRMediaNotification.h"
#include "contacts/TOContactsModel.h"
#include "messaging/BRChatStatusModel.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageListModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RateLimitedLog.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "storage/BRDBManager.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QHash>

#include <optional>

namespace {

bool readTime(const QVariant& value, qint64* time)
{
    if (!value.isValid() || value.isNull())
        return false;
    bool ok = false;
    *time = Values::string(value).trimmed().toLongLong(&ok);
    return ok && *time > 0;
}

void sendCall(qint64 type, const QString& content, const QString& peer)
{
    TOChatMessageManager manager;
    (void)manager.creatMessageMdodelWithmessageTypeContentUserid(type, content, peer);
}

bool isBlacklisted(const QString& peer)
{
    auto& contacts = TOSQDBContactsDataModel::sharedInstance();
    if (!contacts.isFriendWithContactId(peer))
        return false;
    const auto rows = contacts.queryDataFromDataBaseWithContactId(peer);
    return !rows.isEmpty() && Values::integer(rows.first()->isBlack) != 0;
}

bool isRequest(qint64 type)
{
    return type == 42 || type == 44;
}

bool isReply(qint64 type)
{
    return type == 43 || type == 45;
}

// The contents a call record is kept for, of any of the four types: invitations, withdrawals,
// acceptances, refusals and busy answers.
bool isRecord(qint64 type, const QString& content)
{
    return (isRequest(type) || isReply(type))
           && (content == QLatin1String("1") || content == QLatin1String("0") || content == QLatin1String("3"));
}

// An invitation a peer sent this user that is not yet withdrawn or answered: its kind, when it
// was sent by the peer's clock, and whether this side asked whether it still rings.
struct OpenInvitation {
    QString owner;
    int home = -1;  // the sandbox generation
    qint64 type = 0;
    qint64 sentAt = 0;
    bool queried = false;
};

// Later messages of the same peer belong to its invitation for this long, by the peer's clock:
// the ringing time and more.
constexpr qint64 kInvitationLifeMs = 120000;
constexpr int kMaxOpenInvitations = 256;

QHash<QString, OpenInvitation>& openInvitations()
{
    static QHash<QString, OpenInvitation> invitations;
    return invitations;
}

void openInvitation(const QString& peer, qint64 type, const QVariantMap& message)
{
    QHash<QString, OpenInvitation>& open = openInvitations();
    if (open.size() >= kMaxOpenInvitations && !open.contains(peer))
        open.erase(open.begin());
    qint64 sentAt = 0;
    (void)readTime(message.value(QStringLiteral("sendTime")), &sentAt);
    open.insert(peer, {StringExtension::acquireUserId(), Sandbox::generation(), type, sentAt, false});
}

// The peer's open invitation of this kind that a message sent at the peer's time may answer.
OpenInvitation* invitationFor(const QString& peer, qint64 type, const QVariantMap& message)
{
    const auto it = openInvitations().find(peer);
    if (it == openInvitations().end() || it->owner != StringExtension::acquireUserId() || it->home != Sandbox::generation()
        || it->type != type)
        return nullptr;
    qint64 sentAt = 0;
    if (!readTime(message.value(QStringLiteral("sendTime")), &sentAt) || it->sentAt == 0 || sentAt < it->sentAt
        || sentAt - it->sentAt > kInvitationLifeMs)
        return nullptr;
    return &it.value();
}

// The peer of the call window that closed last, for the user signed in then: a late answer of
// that call still reaches the dispatcher.
struct ClosedCall {
    QString owner;
    int home = -1;
    QString peer;
};

ClosedCall& lastClosedCall()
{
    static ClosedCall call;
    return call;
}

bool isLastClosedCallPeer(const QString& peer)
{
    const ClosedCall& call = lastClosedCall();
    return !peer.isEmpty() && call.peer == peer && call.owner == StringExtension::acquireUserId()
           && call.home == Sandbox::generation();
}

// Whether this side holds invitations it sent the peer (its call window for the peer is up).
bool hasInvited(const QString& peer)
{
    return !BRDBManager::shareIntance()
                .selectFromDBModelClassName(QStringLiteral("br_") + peer, QStringLiteral("BRChatStatusModel"))
                .isEmpty();
}

// Whether a message belongs to a call this side knows, as the codes of each type say: an
// invitation starts one; a withdrawal and the answers to a state query end or confirm an
// invitation of the peer; a state query asks about the invitations of this side; a reply
// answers this side's invitation or the call that is up with the peer. Closing messages close
// the invitation.
bool belongsToKnownCall(qint64 type, const QString& content, const QString& peer, const QString& busy,
                        const QVariantMap& message)
{
    if (peer.isEmpty())
        return false;
    if (isReply(type))
        return busy == peer || hasInvited(peer) || isLastClosedCallPeer(peer);
    if (!isRequest(type))
        return false;
    if (content == QLatin1String("1")) {
        openInvitation(peer, type, message);
        return true;
    }
    // A state query asks about this side's own invitations: one without an id matches none of
    // them and is answered "10".
    if (content == QLatin1String("12"))
        return true;
    OpenInvitation* invitation = invitationFor(peer, type, message);
    // A "3" of the request kind belongs where a withdrawal would, and ends nothing.
    if (content == QLatin1String("3"))
        return invitation || busy == peer;
    bool known = false;
    if (content == QLatin1String("0"))
        known = invitation || busy == peer;
    else if (content == QLatin1String("10") || content == QLatin1String("11"))
        known = invitation && invitation->queried;
    if (known && invitation)
        openInvitations().remove(peer);
    return known;
}

}  // namespace

std::optional<qint64> BRNetCellMessageManager::ageOf(const QVariantMap& message)
{
    qint64 sent = 0;
    qint64 received = 0;
    if (!readTime(message.value(QStringLiteral("sendTime")), &sent) || !readTime(message.value(QStringLiteral("receiveTime")), &received))
        return std::nullopt;
    return received - sent;
}

void BRNetCellMessageManager::receiveNetCallMessage(const QVariantMap& message)
{
    const QString content = Values::string(message.value(QStringLiteral("content")));
    const qint64 type = Values::integer(message.value(QStringLiteral("messageType")));
    const QString peer = Values::string(message.value(QStringLiteral("fromId")));
    const QString busy = Values::string(UserDefaults::standard().objectForKey(QStringLiteral("NSUSERDEFILE_ISBUSY")));
    // What belongs to no call this side knows (a hang-up or an answer out of nowhere) is neither
    // recorded nor answered.
    if (!belongsToKnownCall(type, content, peer, busy, message)) {
        RateLimitedLog::info(QStringLiteral("calls"), QStringLiteral("call message %1 \"%2\" of %3 belongs to no known call; dropped")
                                                          .arg(QString::number(type), content.left(16), peer.left(32)));
        return;
    }
    if (isRecord(type, content)) {
        (void)TOMessageListModel::initWithNewMessage(message);
        saveNewMessage(message);
    }
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));

    // Someone the user blacklisted neither rings nor gets an answer, busy or otherwise.
    if (isRequest(type) && isBlacklisted(peer))
        return;
    // An unknown age counts as too old; a negative one (the sender's clock is ahead) as fresh.
    const std::optional<qint64> known = ageOf(message);
    const bool current = known && *known <= kMaxAgeMs;
    if (!busy.isEmpty() && busy != peer) {
        // Busy answers a live invitation; a state query is answered below all the same.
        if (content == QLatin1String("1") && current)
            sendCall(type == 42 ? 43 : 45, QStringLiteral("3"), peer);
        if (!(isRequest(type) && content == QLatin1String("12")))
            return;
    }
    if (isReply(type)) {
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ACQUIRE_VIDEO_MESSAGE"), message);
        return;
    }
    if (!current)
        return;
    const qint64 age = *known;
    const bool voice = type == 42;
    if (content == QLatin1String("1")) {
        if (age <= kFreshMs) {
            voice ? startVoiceCallWithFromId(peer) : startVideoCallWithFromId(peer);
        } else {
            if (auto it = openInvitations().find(peer); it != openInvitations().end())
                it->queried = true;
            TOChatMessageManager manager;
            (void)manager.creatMessageMdodelWithmessageTypeContentUseridMsgId(
                type, QStringLiteral("12"), peer, Values::string(message.value(QStringLiteral("msgId"))));
        }
    } else if (content == QLatin1String("0") || content == QLatin1String("10")) {
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ACQUIRE_VIDEO_MESSAGE"), message);
    } else if (content == QLatin1String("11")) {
        voice ? startVoiceCallWithFromId(peer) : startVideoCallWithFromId(peer);
    } else if (content == QLatin1String("12")) {
        const QString requestId = Values::string(message.value(QStringLiteral("requestId")));
        const auto rows = BRDBManager::shareIntance().selectFromDBModelClassName(QStringLiteral("br_") + peer,
                                                                                 QStringLiteral("BRChatStatusModel"));
        if (rows.isEmpty()) {
            sendCall(type, QStringLiteral("10"), peer);
            return;
        }
        for (const auto& row : rows) {
            const auto* status = dynamic_cast<const BRChatStatusModel*>(row.get());
            const bool ringing = status && status->msgId == requestId;
            sendCall(type, ringing ? QStringLiteral("11") : QStringLiteral("10"), peer);
        }
    }
}

void BRNetCellMessageManager::callWindowClosed(const QString& peer)
{
    if (!peer.isEmpty())
        lastClosedCall() = {StringExtension::acquireUserId(), Sandbox::generation(), peer};
}

void BRNetCellMessageManager::startVoiceCallWithFromId(const QString& fromId)
{
    BRMediaNotification::sharedInstance().startChatType(1, 1, fromId);
}

void BRNetCellMessageManager::startVideoCallWithFromId(const QString& fromId)
{
    BRMediaNotification::sharedInstance().startChatType(0, 1, fromId);
}

void BRNetCellMessageManager::saveNewMessage(const QVariantMap& message)
{
    if (Values::string(message.value(QStringLiteral("fromType"))) != QLatin1String("1"))
        return;
    const QString peer = Values::string(message.value(QStringLiteral("fromId")));
    auto& contacts = TOSQDBContactsDataModel::sharedInstance();
    if (peer.isEmpty() || !contacts.isFriendWithContactId(peer))
        return;
    const auto rows = contacts.queryDataFromDataBaseWithContactId(peer);
    if (rows.isEmpty() || Values::integer(rows.first()->isBlack) != 0)
        return;
    TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithDic(message);
}
