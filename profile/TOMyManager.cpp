#include "profile/TOMyManager.h"

#include "app/StdBase64Coder.h"
#include "app/StringExtension.h"
#include "platform/foundation/Config.h"
#include "net/TOBusinessManager.h"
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

enum class MyReplyPart { Whole, Data };

// A call whose reply counts as success when its code reads successCode.
void myPost(const QString& path, const QVariantMap& parameters, qint64 successCode, MyReplyPart part,
            const TOMyManager::Completed& completed)
{
    TOBusinessManager::POST(
        path, parameters, {},
        [completed, successCode, part](HttpOperation&, const QVariant& reply) {
            if (!completed)
                return;
            const int result = TOBusinessManager::replyCode(reply) == successCode ? 1 : -1;
            completed(result, part == MyReplyPart::Whole ? reply : reply.toMap().value(QStringLiteral("data")));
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

QString TOMyManager::partnerUserKey(const QString& userId)
{
    return StdBase64Coder::encodeBase64String(Config::string(QStringLiteral("exchange/partnerKey")) + userId);
}

void TOMyManager::getBalance(Completed completed)
{
    myPost(QStringLiteral("/wallet/getBalance"), {{QStringLiteral("userId"), StringExtension::acquireUserId()}}, 1,
           MyReplyPart::Whole, completed);
}

void TOMyManager::getWalletHistory(Completed completed)
{
    myPost(QStringLiteral("/wallet/getWalletHistory"), {{QStringLiteral("userId"), StringExtension::acquireUserId()}},
           1, MyReplyPart::Whole, completed);
}

void TOMyManager::updateAutheWithUserId(const QString& userId, const QString& mobile, const QString& validateNum,
                                        const QString& name, const QString& idNo, Completed completed)
{
    myPost(QStringLiteral("/chat/updateAuth"),
           {{QStringLiteral("userId"), userId},
            {QStringLiteral("mobile"), mobile},
            {QStringLiteral("validateNum"), validateNum},
            {QStringLiteral("name"), name},
            {QStringLiteral("idNo"), idNo}},
           1, MyReplyPart::Whole, completed);
}

void TOMyManager::userWalletUpdateWithUserId(const QString& userId, const QString& type, const QString& money,
                                             Completed completed, const QString& idempotencyKey)
{
    QVariantMap parameters{{QStringLiteral("uid"), partnerUserKey(userId)},
                           {QStringLiteral("type"), type},
                           {QStringLiteral("money"), money}};
    if (!idempotencyKey.isEmpty())
        parameters.insert(QStringLiteral("idempotencyKey"), idempotencyKey);
    myPost(QStringLiteral("/user/walletupdate"), parameters, 1, MyReplyPart::Data, completed);
}

void TOMyManager::userWChatLogincompleted(Completed completed)
{
    myPost(QStringLiteral("/app/login"),
           {{QStringLiteral("username"), Config::string(QStringLiteral("partner/account"))},
            {QStringLiteral("password"), Config::string(QStringLiteral("partner/password"))}},
           0, MyReplyPart::Data, completed);
}

void TOMyManager::userWChatGetAppListWithtoken(const QString& token, Completed completed)
{
    myPost(QStringLiteral("/app/getAppList"), {{QStringLiteral("token"), token}}, 0, MyReplyPart::Whole, completed);
}

void TOMyManager::userWChatGetPayCodeWithtoken(const QString& token, const QString& totalFee, const QString& appId,
                                               Completed completed)
{
    myPost(QStringLiteral("/app/getPayCodeUrl"),
           {{QStringLiteral("token"), token},
            {QStringLiteral("total_fee"), totalFee},
            {QStringLiteral("app_id"), appId},
            {QStringLiteral("title"), QStringLiteral("VUV")}},
           0, MyReplyPart::Data, completed);
}

void TOMyManager::userWChatSaveOrderWithoutTradeNo(const QString& outTradeNo, const QString& money,
                                                   Completed completed)
{
    myPost(QStringLiteral("/user/wxorders"),
           {{QStringLiteral("uid"), partnerUserKey(StringExtension::acquireUserId())},
            {QStringLiteral("money"), money},
            {QStringLiteral("outTradeNo"), outTradeNo}},
           1, MyReplyPart::Data, completed);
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
