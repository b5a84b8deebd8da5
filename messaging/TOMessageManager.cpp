/*
 * Sends the signed-in user's chat, red packet and transfer requests to the server and reports each
 * outcome through a callback. Each request method only fills a form and picks a Payload; the
 * shared post helper adds the user id, sends the form and reduces the reply to 1 for success or -1
 * for failure plus a value. The chosen Payload decides what a caller still sees when the server
 * refuses. Nothing here writes to local storage, so callers apply a successful change to their own
 * rows.
 */
#include "messaging/TOMessageManager.h"

#include "app/StringExtension.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Values.h"

namespace {

// What a successful reply hands to the caller.
enum class Payload {
    Data,          // the reply's "data", whatever the code
    WholeReply,    // the reply object itself
    DataOnSuccess, // the reply's "data" on code 1, nothing otherwise
};

// form is taken by value because the user id is added to it. The callbacks keep their own copies
// of completed and payload, so they do not depend on this call still running.
void post(const QString& path, QVariantMap form, Payload payload, TOMessageManager::Completed completed)
{
    // Read for each request, so it goes out under whoever is signed in at that moment; a "userId"
    // already in the form would be replaced.
    form.insert(QStringLiteral("userId"), StringExtension::acquireUserId());
    TOBusinessManager::POST(
        path, form, {},
        [payload, completed](HttpOperation&, const QVariant& reply) {
            // The callback is optional: the request is sent all the same and its result dropped.
            if (!completed)
                return;
            // Anything that is not a JSON object gives -1 and no data.
            if (!Values::isMap(reply)) {
                completed(-1, {});
                return;
            }
            const QVariantMap object = reply.toMap();
            // Going through text first lets a code sent as the number 1 or as the string "1" count
            // as success.
            const bool ok = Values::integerValue(Values::describe(object.value(QStringLiteral("code")))) == 1;
            const QVariant data = object.value(QStringLiteral("data"));
            switch (payload) {
            case Payload::Data:
                // Data goes along with -1 too, so callers must check the code before using it.
                completed(ok ? 1 : -1, data);
                break;
            case Payload::WholeReply:
                // The full object lets the caller read the fields beside "data", also on a
                // refusal.
                completed(ok ? 1 : -1, object);
                break;
            case Payload::DataOnSuccess:
                completed(ok ? 1 : -1, ok ? data : QVariant());
                break;
            }
        },
        [completed](HttpOperation& op, const HttpError& error) {
            if (!completed)
                return;
            // A reply that came but was not JSON is no transport failure.
            if (error.kind == HttpError::Kind::BadJson) {
                completed(-1, {});
                return;
            }
            // A transport failure hands over a map with the text under "error", whereas a reply
            // that is no JSON object gives an empty value with the same -1.
            completed(-1, QVariantMap{{QStringLiteral("error"), error.description}});
        });
}

}  // namespace

TOMessageManager& TOMessageManager::sharedInstance()
{
    // Created on the first call; C++ guarantees that this happens once even if threads race to it.
    static TOMessageManager instance;
    return instance;
}

void TOMessageManager::userSetIgonreWithDestId(const QString& destId, const QString& destType, const QString& receiveTip,
                                               Completed completed)
{
    // The path is sent exactly as spelled, here and in the methods below, so correcting a spelling
    // on this side alone would address a different endpoint.
    post(QStringLiteral("/chat/setIgonre"),
         {{QStringLiteral("destId"), destId}, {QStringLiteral("destType"), destType}, {QStringLiteral("receiveTip"), receiveTip}},
         Payload::Data, std::move(completed));
}

void TOMessageManager::userSetHifiWithDestId(const QString& destId, const QString& isGroupOrFriend, const QString& isDistory,
                                             Completed completed)
{
    post(QStringLiteral("/chat/changIsDistory"),
         {{QStringLiteral("destId"), destId}, {QStringLiteral("isGroupOrFriend"), isGroupOrFriend},
          {QStringLiteral("isDistory"), isDistory}},
         Payload::Data, std::move(completed));
}

// The arguments are all strings, with the content before the count, so swapped ones still compile;
// the form itself goes by key and not by order.
void TOMessageManager::sendRedPacketWithdestId(const QString& destId, const QString& destType, const QString& redPacketAmount,
                                               const QString& redPacketContent, const QString& redPacketCount,
                                               const QString& redPacketType, Completed completed)
{
    post(QStringLiteral("/chat/sendRedPacket"),
         {{QStringLiteral("destId"), destId}, {QStringLiteral("destType"), destType},
          {QStringLiteral("redPacketAmount"), redPacketAmount}, {QStringLiteral("redPacketCount"), redPacketCount},
          {QStringLiteral("redPacketType"), redPacketType}, {QStringLiteral("redPacketContent"), redPacketContent}},
         Payload::WholeReply, std::move(completed));
}

void TOMessageManager::openRedPacketWithredPacketId(const QString& redPacketId, Completed completed)
{
    // The whole reply is handed over, so "data" has to be taken out of it by the caller, unlike in
    // getRedPacketHistoryWithredPacketId.
    post(QStringLiteral("/chat/openRedPacket"), {{QStringLiteral("redPacketId"), redPacketId}}, Payload::WholeReply,
         std::move(completed));
}

void TOMessageManager::getRedPacketHistoryWithredPacketId(const QString& redPacketId, Completed completed)
{
    post(QStringLiteral("/chat/getRedPacketHistory"), {{QStringLiteral("redPacketId"), redPacketId}}, Payload::Data,
         std::move(completed));
}

// Differs from sessionCancleTopWithdestId only in the path. The topFlag of a stored row is not
// touched by either.
void TOMessageManager::sessionSetTopWithdestId(const QString& destId, const QString& destType, Completed completed)
{
    post(QStringLiteral("/chat/setTop"), {{QStringLiteral("destId"), destId}, {QStringLiteral("destType"), destType}},
         Payload::Data, std::move(completed));
}

void TOMessageManager::sessionCancleTopWithdestId(const QString& destId, const QString& destType, Completed completed)
{
    post(QStringLiteral("/chat/cancleTop"), {{QStringLiteral("destId"), destId}, {QStringLiteral("destType"), destType}},
         Payload::Data, std::move(completed));
}

void TOMessageManager::getMsgHistoryWithdestId(const QString& destId, const QString& destType, const QString& size,
                                               const QString& startMsgId, Completed completed)
{
    QVariantMap form{{QStringLiteral("destId"), destId}, {QStringLiteral("destType"), destType}};
    // Null and empty differ here: a null QString leaves the field out of the request, while an
    // empty one is sent as an empty value. The same holds for startMsgId.
    if (!size.isNull())
        form.insert(QStringLiteral("size"), size);
    if (!startMsgId.isNull())
        form.insert(QStringLiteral("startMsgId"), startMsgId);
    post(QStringLiteral("/chat/getMsgHistory"), form, Payload::Data, std::move(completed));
}

void TOMessageManager::tranferToUserWithdestId(const QString& destId, const QString& amount, const QString& msg,
                                               const QString& payPwd, const QString&, Completed completed)
{
    QVariantMap form{{QStringLiteral("destId"), destId}, {QStringLiteral("amount"), amount}, {QStringLiteral("payPwd"), payPwd}};
    // A null message is left out, an empty one is sent.
    if (!msg.isNull())
        form.insert(QStringLiteral("msg"), msg);
    // On a refusal the caller gets -1 with an empty value, so data can be present only when the
    // transfer was accepted.
    post(QStringLiteral("/transfer/createTransfer"), form, Payload::DataOnSuccess, std::move(completed));
}

void TOMessageManager::tranferStatusWithtransId(const QString& transId, const QString&, Completed completed)
{
    // Reports 1 when the query itself succeeded; what became of the transfer has to be read from
    // the data.
    post(QStringLiteral("/transfer/viewTransfer"), {{QStringLiteral("transId"), transId}}, Payload::Data, std::move(completed));
}

void TOMessageManager::confimTransferWithtransId(const QString& transId, const QString&, Completed completed)
{
    post(QStringLiteral("/transfer/confimTransfer"), {{QStringLiteral("transId"), transId}}, Payload::Data,
         std::move(completed));
}
