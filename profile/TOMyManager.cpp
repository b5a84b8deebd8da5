/*
 * Sends the account, wallet, payment and referral requests and reports each answer in one shape.
 * Each request method picks a path, the fields, the reply code that means success and how much of
 * the reply the caller gets; myPost does the sending and the callbacks. The caller receives 1 or
 * -1 and then the data, with network errors also reported as -1. Fields named "userId" carry the
 * plain id, while fields named "uid" carry the result of partnerUserKey. Nothing is kept here
 * between calls.
 */
#include "profile/TOMyManager.h"

#include "app/StdBase64Coder.h"
#include "app/StringExtension.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// Data hands over the reply's "data" entry, Whole the entire reply with its code. The choice is
// fixed per method, so changing it breaks how that method's callers read the value.
enum class MyReplyPart { Data, Whole };

// Gives a network error the form of a map with one "error" entry, so check the result before
// reading the data as a normal answer.
QVariantMap myFailure(const HttpError& error)
{
    return QVariantMap{{QStringLiteral("error"), error.description}};
}

// Posts the fields and hands (result, data) on.
void myPost(const QString& path, const QVariantMap& fields, qint64 successCode, MyReplyPart part,
            const TOMyManager::Completed& completed)
{
    // completed is captured by value, since the answer can come after myPost has returned. It may
    // be empty: both branches test it before the call.
    TOBusinessManager::POST(
        path, fields, {},
        [completed, successCode, part](HttpOperation&, const QVariant& reply) {
            // toMap() of a reply that is not a map is empty, so with Data the caller then gets an
            // invalid QVariant.
            const QVariant data = part == MyReplyPart::Whole ? reply : reply.toMap().value(QStringLiteral("data"));
            if (completed)
                completed(TOMyManager::resultOf(reply, successCode), data);
        },
        [completed](HttpOperation&, const HttpError& error) {
            if (completed)
                completed(-1, myFailure(error));
        });
}

// A null QString is distinct from an empty one; optional profile fields are sent as empty text in
// both cases.
QString orEmpty(const QString& value)
{
    return value.isNull() ? QString(QLatin1String("")) : value;
}

QString currentUser()
{
    return StringExtension::acquireUserId();
}

}  // namespace

QString TOMyManager::partnerUserKey(const QString& userId)
{
    // The configured key comes first and the id follows: with key "ab" and id "7" the encoder gets
    // "ab7".
    return StdBase64Coder::encodeBase64String(Config::string(QStringLiteral("exchange/partnerKey")) + userId);
}

int TOMyManager::resultOf(const QVariant& reply, qint64 successCode)
{
    // With success code 1, reply code 1 gives 1 and reply code 0 gives -1; with success code 0 it
    // is the other way round.
    return TOBusinessManager::replyCode(reply) == successCode ? 1 : -1;
}

void TOMyManager::setUserInfoWithUserId(const QString& userId, const QString& city, const QString& name,
                                        const QString& province, const QString& sex, const QString& sign,
                                        Completed completed)
{
    myPost(QStringLiteral("/chat/updateProfile"),
           {{QStringLiteral("userId"), userId},
            {QStringLiteral("city"), orEmpty(city)},
            {QStringLiteral("province"), orEmpty(province)},
            {QStringLiteral("sex"), orEmpty(sex)},
            {QStringLiteral("sign"), orEmpty(sign)},
            {QStringLiteral("nickName"), name}},
           1, MyReplyPart::Data, completed);
}

// Same path as setUserInfoWithUserId, with the country added. The text sent as nickName is taken
// from nickname.
void TOMyManager::setUserInfoWithUserIdCountry(const QString& userId, const QString& country, const QString& city,
                                               const QString& name, const QString& province, const QString& sex,
                                               const QString& sign, const QString& nickname, Completed completed)
{
    Q_UNUSED(name);
    myPost(QStringLiteral("/chat/updateProfile"),
           {{QStringLiteral("userId"), userId},
            {QStringLiteral("country"), country},
            {QStringLiteral("city"), orEmpty(city)},
            {QStringLiteral("province"), orEmpty(province)},
            {QStringLiteral("sex"), orEmpty(sex)},
            {QStringLiteral("sign"), orEmpty(sign)},
            {QStringLiteral("nickName"), nickname}},
           1, MyReplyPart::Data, completed);
}

// Takes two values out of setting and ignores its other keys; needAuth is sent as "0" whatever the
// map holds.
void TOMyManager::userSetPrivateSetting(const QVariantMap& setting, Completed completed)
{
    myPost(QStringLiteral("/chat/updatePrivateSetting"),
           {{QStringLiteral("newNotification"), setting.value(QStringLiteral("newNotification"))},
            {QStringLiteral("needAuth"), QStringLiteral("0")},
            {QStringLiteral("searchMobile"), setting.value(QStringLiteral("searchMobile"))},
            {QStringLiteral("userId"), currentUser()}},
           1, MyReplyPart::Data, completed);
}

// Sends just the address, so the picture must have been uploaded before.
void TOMyManager::uploadUserHeadImageWithheadUrl(const QString& headUrl, const QString& userId, Completed completed)
{
    myPost(QStringLiteral("/chat/updateHead"), {{QStringLiteral("headUrl"), headUrl}, {QStringLiteral("userId"), userId}},
           1, MyReplyPart::Whole, completed);
}

void TOMyManager::setPayPwdWithpwd(const QString& pwd, Completed completed)
{
    myPost(QStringLiteral("/pay/setPayPwd"), {{QStringLiteral("pwd"), pwd}, {QStringLiteral("userId"), currentUser()}},
           1, MyReplyPart::Whole, completed);
}

// Posts to the same path as setPayPwdWithpwd but identifies the account by the stored lyToken
// instead of the user id.
void TOMyManager::setOrUpdatePayPassword(const QString& pwd, const QString& mobile, const QString& validateNum,
                                         Completed callBack)
{
    Q_UNUSED(mobile);
    Q_UNUSED(validateNum);
    myPost(QStringLiteral("/pay/setPayPwd"),
           {{QStringLiteral("pwd"), pwd},
            {QStringLiteral("lyToken"), UserDefaults::standard().stringForKey(QStringLiteral("lyToken"))}},
           1, MyReplyPart::Whole, callBack);
}

// A result of -1 does not prove a wrong password, since a network error gives the same number; the
// data tells more.
void TOMyManager::validatePayPwd(const QString& pwd, Completed completed)
{
    myPost(QStringLiteral("/pay/validatePayPwd"),
           {{QStringLiteral("pwd"), pwd}, {QStringLiteral("userId"), currentUser()}}, 1, MyReplyPart::Whole,
           completed);
}

void TOMyManager::getBalance(Completed completed)
{
    myPost(QStringLiteral("/wallet/getBalance"), {{QStringLiteral("userId"), currentUser()}}, 1, MyReplyPart::Whole,
           completed);
}

void TOMyManager::getWalletHistory(Completed completed)
{
    myPost(QStringLiteral("/wallet/getWalletHistory"), {{QStringLiteral("userId"), currentUser()}}, 1,
           MyReplyPart::Whole, completed);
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

void TOMyManager::autheCheckWithUserId(const QString& userId, Completed completed)
{
    myPost(QStringLiteral("/user/authcheck"), {{QStringLiteral("uid"), partnerUserKey(userId)}}, 1, MyReplyPart::Data,
           completed);
}

// type and money are forwarded unchanged as text, so the caller must supply them in the form the
// server expects.
void TOMyManager::userWalletUpdateWithUserId(const QString& userId, const QString& type, const QString& money,
                                             Completed completed)
{
    myPost(QStringLiteral("/user/walletupdate"),
           {{QStringLiteral("uid"), partnerUserKey(userId)}, {QStringLiteral("type"), type}, {QStringLiteral("money"), money}},
           1, MyReplyPart::Data, completed);
}

void TOMyManager::appPayWithPrice(const QString& price, Completed completed)
{
    // The quantity is fixed at 1, so one price serves as subtotal and total too: "6" is sent three
    // times.
    myPost(QStringLiteral("/app/pay.php"),
           {{QStringLiteral("price"), price},
            {QStringLiteral("name"), QStringLiteral("VUV")},
            {QStringLiteral("num"), QStringLiteral("1")},
            {QStringLiteral("subtotal"), price},
            {QStringLiteral("total"), price}},
           1, MyReplyPart::Data, completed);
}

// phones is sent as one string, so several numbers must be joined by the caller.
void TOMyManager::userImportPhoneWithPhone(const QString& phones, const QString& userId, Completed completed)
{
    myPost(QStringLiteral("/user/import"),
           {{QStringLiteral("uid"), partnerUserKey(userId)}, {QStringLiteral("phones"), phones}}, 1, MyReplyPart::Data,
           completed);
}

// This call and the two after it count reply code 0 as success, so code 0 reaches the caller as 1.
// The token the next two need is not remembered here; the caller passes it in.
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
           {{QStringLiteral("uid"), partnerUserKey(currentUser())},
            {QStringLiteral("money"), money},
            {QStringLiteral("outTradeNo"), outTradeNo}},
           1, MyReplyPart::Data, completed);
}

// The installed version is not sent, so comparing it with the answer is the caller's task.
void TOMyManager::checkVersionCompleted(Completed completed)
{
    myPost(QStringLiteral("/getVersion"), {{QStringLiteral("device"), QStringLiteral("2")}}, 1, MyReplyPart::Data,
           completed);
}

void TOMyManager::payPalWithPrice(const QString& price, const QString& userId, Completed completed)
{
    myPost(QStringLiteral("/user/paypal"),
           {{QStringLiteral("uid"), partnerUserKey(userId)},
            {QStringLiteral("num"), QStringLiteral("1")},
            {QStringLiteral("name"), QStringLiteral("VUV_USD")},
            {QStringLiteral("price"), price},
            {QStringLiteral("total"), price}},
           1, MyReplyPart::Data, completed);
}

void TOMyManager::userSetreferWithPhone(const QString& phone, Completed completed)
{
    myPost(QStringLiteral("/user/setrefer"),
           {{QStringLiteral("uid"), partnerUserKey(currentUser())}, {QStringLiteral("mobile"), phone}}, 1,
           MyReplyPart::Data, completed);
}

// Asks by phone number alone; the signed-in user is not part of the request.
void TOMyManager::userGetreferWithPhone(const QString& phone, Completed completed)
{
    myPost(QStringLiteral("/user/getrefer"), {{QStringLiteral("mobile"), phone}}, 1, MyReplyPart::Data, completed);
}

void TOMyManager::userRockWithLat(const QString& lat, const QString& lng, Completed completed)
{
    // Both coordinates go out as the strings given, and the user is the signed-in one.
    myPost(QStringLiteral("/geo/findRandom"),
           {{QStringLiteral("userId"), currentUser()},
            {QStringLiteral("latitude"), lat},
            {QStringLiteral("longitude"), lng}},
           1, MyReplyPart::Data, completed);
}
