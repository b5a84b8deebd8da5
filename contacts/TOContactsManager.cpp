#include "contacts/TOContactsManager.h"

#include "app/StringExtension.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Values.h"

namespace {

// Reply handling shared by the operations: (1, payload) on code 1, (code, payload) on a
// refusal, (-1, none) when no reply came.
void post(const QString& path, const QVariantMap& parameters, bool payloadIsInfo,
          TOContactsManager::Completed completed)
{
    TOBusinessManager::POST(
        path, parameters, {},
        [payloadIsInfo, completed](HttpOperation&, const QVariant& reply) {
            const QVariantMap object = reply.toMap();
            const qint64 code = Values::integerValue(Values::describe(object.value(QStringLiteral("code"))));
            QVariant payload = object.value(QStringLiteral("data"));
            if (payloadIsInfo)
                payload = payload.toMap().value(QStringLiteral("info"));
            if (completed)
                completed(code == 1 ? 1 : int(code), payload);
        },
        [completed](HttpOperation&, const HttpError&) {
            if (completed)
                completed(-1, {});
        });
}

QString currentUserId()
{
    return StringExtension::acquireUserId();
}

}  // namespace

void TOContactsManager::queryUserWithdestId(const QString& destId, Completed completed)
{
    const QString userId = currentUserId();
    post(QStringLiteral("/chat/getUserById"),
         {{QStringLiteral("destId"), destId},
          {QStringLiteral("userId"), userId.isNull() ? QStringLiteral("88888888") : userId}},
         false, std::move(completed));
}

void TOContactsManager::queryGroupWithGroupId(const QString& groupId, Completed completed)
{
    post(QStringLiteral("/chat/getGroupById"),
         {{QStringLiteral("groupId"), groupId}, {QStringLiteral("userId"), currentUserId()}}, false,
         std::move(completed));
}

void TOContactsManager::queryGroupMemberWithGroupId(const QString& groupId, Completed completed)
{
    post(QStringLiteral("/chat/getGroupMember"),
         {{QStringLiteral("groupId"), groupId}, {QStringLiteral("userId"), currentUserId()},
          {QStringLiteral("version"), QStringLiteral("20170203")}},
         true, std::move(completed));
}
