#include "profile/TOMyManager.h"

#include "app/StringExtension.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"

namespace {

// A pay-password call: the raw reply body read as JSON, (1, reply) on code 1.
void postPayPassword(const QString& path, const QVariantMap& parameters, const TOMyManager::Completed& completed)
{
    TOBusinessManager::POST(
        path, parameters, {},
        [completed](HttpOperation& op, const QVariant& parsed) {
            QVariant reply = HttpClient::parseJson(op.responseData());
            if (!reply.isValid())
                reply = parsed;
            if (completed)
                completed(TOBusinessManager::replyCode(reply) == 1 ? 1 : -1, reply);
        },
        [completed](HttpOperation&, const HttpError& error) {
            if (completed)
                completed(-1, QVariantMap{{QStringLiteral("error"), error.description}});
        });
}

// Base64 of the partner key immediately followed by the user id.
QString partnerUid(const QString& userId)
{
    const QString key = Config::string(QStringLiteral("partner/userKey"));
    return QString::fromLatin1((key + userId).toUtf8().toBase64());
}

void postPartner(const QString& path, const QVariantMap& parameters, const TOMyManager::Completed& completed)
{
    TOBusinessManager::POST(
        path, parameters, {},
        [completed](HttpOperation&, const QVariant& reply) {
            if (completed)
                completed(TOBusinessManager::replyCode(reply) == 1 ? 1 : -1, reply.toMap().value(QStringLiteral("data")));
        },
        [completed](HttpOperation&, const HttpError& error) {
            if (completed)
                completed(-1, QVariantMap{{QStringLiteral("error"), error.description}});
        });
}

}  // namespace

void TOMyManager::userImportPhoneWithPhone(const QString& phones, const QString& userId, Completed completed)
{
    postPartner(QStringLiteral("/user/import"),
                {{QStringLiteral("uid"), partnerUid(userId)}, {QStringLiteral("phones"), phones}}, completed);
}

void TOMyManager::userSetreferWithPhone(const QString& mobile, Completed completed)
{
    postPartner(QStringLiteral("/user/setrefer"),
                {{QStringLiteral("uid"), partnerUid(StringExtension::acquireUserId())},
                 {QStringLiteral("mobile"), mobile}},
                completed);
}

void TOMyManager::userGetreferWithPhone(const QString& phone, Completed completed)
{
    TOBusinessManager::POST(
        QStringLiteral("/user/getrefer"), {{QStringLiteral("mobile"), phone}}, {},
        [completed](HttpOperation&, const QVariant& reply) {
            if (completed)
                completed(TOBusinessManager::replyCode(reply) == 1 ? 1 : -1, reply.toMap().value(QStringLiteral("data")));
        },
        [completed](HttpOperation&, const HttpError& error) {
            if (completed)
                completed(-1, QVariantMap{{QStringLiteral("error"), error.description}});
        });
}

void TOMyManager::setPayPwdWithpwd(const QString& pwd, Completed completed)
{
    postPayPassword(QStringLiteral("/pay/setPayPwd"),
                    {{QStringLiteral("pwd"), pwd}, {QStringLiteral("userId"), StringExtension::acquireUserId()}},
                    completed);
}

void TOMyManager::setOrUpdatePayPassword(const QString& pwd, const QString& mobile, const QString& validateNum,
                                         Completed callBack)
{
    Q_UNUSED(mobile);
    Q_UNUSED(validateNum);
    postPayPassword(QStringLiteral("/pay/setPayPwd"),
                    {{QStringLiteral("pwd"), pwd},
                     {QStringLiteral("lyToken"), UserDefaults::standard().stringForKey(QStringLiteral("lyToken"))}},
                    callBack);
}

void TOMyManager::validatePayPwd(const QString& pwd, Completed completed)
{
    postPayPassword(QStringLiteral("/pay/validatePayPwd"),
                    {{QStringLiteral("pwd"), pwd}, {QStringLiteral("userId"), StringExtension::acquireUserId()}},
                    completed);
}

void TOMyManager::getBalance(Completed completed)
{
    TOBusinessManager::POST(
        QStringLiteral("/wallet/getBalance"), {{QStringLiteral("userId"), StringExtension::acquireUserId()}}, {},
        [completed](HttpOperation&, const QVariant& reply) {
            if (completed)
                completed(TOBusinessManager::replyCode(reply) == 1 ? 1 : -1, reply);
void TOMyManager::userRockWithLat(const QString& lat, const QString& lng, Completed completed)
{
    TOBusinessManager::POST(
        QStringLiteral("/geo/findRandom"),
        {{QStringLiteral("userId"), StringExtension::acquireUserId()},
         {QStringLiteral("latitude"), lat},
         {QStringLiteral("longitude"), lng}},
        {},
        [completed](HttpOperation&, const QVariant& reply) {
            if (completed)
                completed(TOBusinessManager::replyCode(reply) == 1 ? 1 : -1, reply.toMap().value(QStringLiteral("data")));
        },
        [completed](HttpOperation&, const HttpError& error) {
            if (completed)
                completed(-1, QVariantMap{{QStringLiteral("error"), error.description}});
        });
}
