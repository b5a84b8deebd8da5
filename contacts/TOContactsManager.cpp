#include "contacts/TOContactsManager.h"

#include "app/StringExtension.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/RateLimitedLog.h"
#include "platform/foundation/Values.h"

namespace {

// How an operation reads its reply besides the common rule.
struct ReplyRule {
    bool payloadIsInfo = false;       // the payload is data's "info"
    bool noPayloadOnRefusal = false;  // a refusal passes no payload
    bool errorOnFailure = false;      // a transport failure passes {"error": description}
};

// (1, payload) on code 1, (code, payload) on a refusal (0 for a missing or non-numeric
// code), (-1, none) when no usable reply came. Every request goes out once, lookups too.
void post(const QString& path, const QVariantMap& parameters, ReplyRule rule, TOContactsManager::Completed completed)
{
    TOBusinessManager::POST(
        path, parameters, {},
        [rule, completed](HttpOperation&, const QVariant& reply) {
            const QVariantMap object = reply.toMap();
            const qint64 code = Values::integerValue(Values::describe(object.value(QStringLiteral("code"))));
            QVariant payload = object.value(QStringLiteral("data"));
            if (rule.payloadIsInfo)
                payload = payload.toMap().value(QStringLiteral("info"));
            if (code != 1 && rule.noPayloadOnRefusal)
                payload = QVariant();
            if (completed)
                completed(code == 1 ? 1 : int(code), payload);
        },
        [rule, completed](HttpOperation&, const HttpError& error) {
            if (!completed)
                return;
            if (rule.errorOnFailure)
                completed(-1, QVariantMap{{QStringLiteral("error"), error.description}});
            else
                completed(-1, {});
        });
}

// A lookup of one user or group: a reply that names another record (or none) is no answer to
// it, and is dropped as a failed lookup.
TOContactsManager::Completed checkedLookup(const QString& what, const QString& asked,
                                           TOContactsManager::Completed completed)
{
    return [what, asked, completed](int result, const QVariant& data) {
        if (result == 1 && !TOBusinessManager::recordIsAbout(data, asked)) {
            RateLimitedLog::info(QStringLiteral("contacts"),
                                 QStringLiteral("a reply about another %1 than %2 dropped").arg(what, asked));
            if (completed)
                completed(-1, {});
            return;
        }
        if (completed)
            completed(result, data);
    };
}

QString currentUserId()
{
    return StringExtension::acquireUserId();
}

QVariantMap withUser(QVariantMap fields)
{
    fields.insert(QStringLiteral("userId"), currentUserId());
    return fields;
}

}  // namespace

TOContactsManager& TOContactsManager::sharedInstance()
{
    static TOContactsManager instance;
    return instance;
}

void TOContactsManager::creatGroupWithName(const QString& name, const QString& member, Completed completed)
{
    QVariantMap fields{{QStringLiteral("name"), name}};
    if (!member.isNull())
        fields.insert(QStringLiteral("ids"), member);
    post(QStringLiteral("/chat/createGroup"), withUser(fields), {.noPayloadOnRefusal = true}, std::move(completed));
}

void TOContactsManager::addGroupMemberWithinviteIds(const QString& inviteIds, const QString& groupId,
                                                    Completed completed)
{
    post(QStringLiteral("/chat/addGroupMember"),
         withUser({{QStringLiteral("inviteIds"), inviteIds}, {QStringLiteral("groupId"), groupId}}),
         {.noPayloadOnRefusal = true}, std::move(completed));
}

void TOContactsManager::requestFriendWithdestId(const QString& destId, const QString& destType, Completed completed)
{
    post(QStringLiteral("/chat/requestFriend"),
         withUser({{QStringLiteral("destId"), destId}, {QStringLiteral("destType"), destType}}), {},
         std::move(completed));
}

void TOContactsManager::acceptFriendWithdestId(const QString& destId, const QString& destType, const QString&,
                                               const QString& friendGroupId, const QString& groupId,
                                               Completed completed)
{
    QVariantMap fields{{QStringLiteral("destId"), destId}, {QStringLiteral("destType"), destType}};
    if (!friendGroupId.isNull())
        fields.insert(QStringLiteral("friendGroupId"), friendGroupId);
    if (!groupId.isNull())
        fields.insert(QStringLiteral("groupId"), groupId);
    post(QStringLiteral("/chat/acceptRequest"), withUser(fields), {}, std::move(completed));
}

void TOContactsManager::delFriendWithdestId(const QString& destId, Completed completed)
{
    post(QStringLiteral("/chat/delFriend"), withUser({{QStringLiteral("destId"), destId}}), {}, std::move(completed));
}

void TOContactsManager::queryUserWithMobile(const QString& mobile, Completed completed)
{
    post(QStringLiteral("/chat/queryUser"), withUser({{QStringLiteral("mobile"), mobile}}), {}, std::move(completed));
}

void TOContactsManager::queryUserWithdestId(const QString& destId, Completed completed)
{
    const QString userId = currentUserId();
    // Signed out, the lookup names the anonymous viewer.
    post(QStringLiteral("/chat/getUserById"),
         {{QStringLiteral("destId"), destId},
          {QStringLiteral("userId"), userId.isEmpty() ? QStringLiteral("88888888") : userId}},
         {}, checkedLookup(QStringLiteral("user"), destId, std::move(completed)));
}

void TOContactsManager::queryGroupWithGroupId(const QString& groupId, Completed completed)
{
    post(QStringLiteral("/chat/getGroupById"), withUser({{QStringLiteral("groupId"), groupId}}), {},
         checkedLookup(QStringLiteral("group"), groupId, std::move(completed)));
}

void TOContactsManager::queryGroupWithGroupName(const QString& groupName, Completed completed)
{
    post(QStringLiteral("/chat/queryGroup"), withUser({{QStringLiteral("groupName"), groupName}}), {},
         std::move(completed));
}

void TOContactsManager::quitGroupWithGroupId(const QString& groupId, Completed completed)
{
    post(QStringLiteral("/chat/quitGroup"), withUser({{QStringLiteral("groupId"), groupId}}),
         {.errorOnFailure = true}, std::move(completed));
}

void TOContactsManager::queryGroupMemberWithGroupId(const QString& groupId, Completed completed)
{
    post(QStringLiteral("/chat/getGroupMember"),
         withUser({{QStringLiteral("groupId"), groupId}, {QStringLiteral("version"), QStringLiteral("20170203")}}),
         {.payloadIsInfo = true}, std::move(completed));
}

void TOContactsManager::createFriendGroupWithName(const QString& name, Completed completed)
{
    post(QStringLiteral("/chat/queryUser"), withUser({{QStringLiteral("name"), name}}), {}, std::move(completed));
}

void TOContactsManager::addBlockListWithBlockId(const QString& blockId, Completed completed)
{
    post(QStringLiteral("/chat/setBlock"), withUser({{QStringLiteral("blockId"), blockId}}), {},
         std::move(completed));
}

void TOContactsManager::removeBlockListWithDestId(const QString& destId, Completed completed)
{
    post(QStringLiteral("/chat/removeBlack"), withUser({{QStringLiteral("destId"), destId}}), {},
         std::move(completed));
}

void TOContactsManager::updateRemarkWithDestId(const QString& destId, const QString& remark, Completed completed)
{
    post(QStringLiteral("/chat/updateRemark"),
         withUser({{QStringLiteral("destId"), destId}, {QStringLiteral("remark"), remark}}), {}, std::move(completed));
}

void TOContactsManager::updateGroupRemarkWithGroupId(const QString& groupId, const QString& markName,
                                                     Completed completed)
{
    post(QStringLiteral("/chat/updateGroup"),
         withUser({{QStringLiteral("groupId"), groupId}, {QStringLiteral("markName"), markName}}),
         {.errorOnFailure = true}, std::move(completed));
}

void TOContactsManager::updateGroupMemberRemarkWithGroupId(const QString& groupId, const QString& markName,
                                                           Completed completed)
{
    post(QStringLiteral("/chat/updateGroupMemberMark"),
         withUser({{QStringLiteral("groupId"), groupId}, {QStringLiteral("markName"), markName}}),
         {.errorOnFailure = true}, std::move(completed));
}
