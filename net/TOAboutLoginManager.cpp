/*
 * Sends the account requests (login, registration, password recovery, codes, device token,
 * third-party login) and writes the session they yield to the user defaults and the database
 * stores. A login takes two requests: loginWithMobile() gets a token and hands it to ready(),
 * which fetches the user, friends, groups and top list. Only when that reply names a user does
 * ready() run the commit step that replaces the old session, then fill the defaults and stores,
 * and last call completed. readyWithToken() takes the same path without a commit. The third-party
 * logins instead return the operation and leave the reply to the caller's own callbacks.
 */
#include "net/TOAboutLoginManager.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "contacts/TOContactsModel.h"
#include "groups/TOGroupModel.h"
#include "net/TOAccountModel.h"
#include "net/TOBusinessManager.h"
#include "net/TONetRequest.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "storage/StoreBatch.h"
#include "storage/TOSQDBAccountDataModel.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBTopListDataModel.h"

namespace {

using Completed = TOAboutLoginManager::Completed;

const QString kData = QStringLiteral("data");

// A reply that cannot be read as a map gives an invalid QVariant, so callers can go on to toMap()
// and value() without checking first.
QVariant replyData(const QVariant& reply)
{
    return reply.toMap().value(kData);
}

// Written by errorData() and read back by isUntrustedCertificate(), which is how a caller tells
// this failure from others once it has been reduced to result -1.
const QString kUntrustedCertificate = QStringLiteral("untrustedCertificate");

// The flag is added for that one kind of error and is otherwise left out, which the reader takes
// as false.
QVariantMap errorData(const HttpError& error)
{
    QVariantMap data{{QStringLiteral("error"), error.description}};
    if (error.kind == HttpError::Kind::UntrustedCertificate)
        data.insert(kUntrustedCertificate, true);
    return data;
}

// Calling an empty std::function throws, so completions go through here and a caller may pass
// none.
void call(const Completed& completed, int result, const QVariant& data)
{
    if (completed)
        completed(result, data);
}

// A section of the ready reply that is absent or of the wrong type becomes a list without items.
// Its save loop then does nothing, and the rest of the login still goes through.
QVariantList listOrEmpty(const QVariant& value)
{
    return Values::isList(value) ? value.toList() : QVariantList();
}

// A POST of the account calls: (1, data) on code 1, (-1, data) otherwise; a transport failure
// gives (-1, {"error": text}).
void postForData(const QString& path, const QVariantMap& parameters, const Completed& completed)
{
    // Both callbacks hold their own copy of completed, so they do not depend on the caller's
    // reference still being alive when the reply comes.
    TOBusinessManager::POST(
        path, parameters, {},
        [completed](HttpOperation&, const QVariant& reply) {
            call(completed, TOBusinessManager::replyCode(reply) == 1 ? 1 : -1, replyData(reply));
        },
        [completed](HttpOperation&, const HttpError& error) { call(completed, -1, errorData(error)); });
}

// Runs the ready request; on a good reply runs commit (which may replace the login state)
// and then refills the stores. Nothing is changed when the request or its reply fails.
void ready(const QString& token, const QVariant& lyToken, const std::function<void()>& commit,
           const Completed& completed)
{
    // The token and lyToken are parameters rather than being read from the defaults, because
    // during a login the defaults still hold the previous session until commit runs.
    TOBusinessManager::POST(
        QStringLiteral("/chat/ready"), {{QStringLiteral("token"), token}, {QStringLiteral("lyToken"), lyToken}}, {},
        [commit, completed](HttpOperation&, const QVariant& reply) {
            const QVariant data = replyData(reply);
            if (TOBusinessManager::replyCode(reply) != 1)
                return call(completed, -1, data);
            const QVariantMap map = data.toMap();
            const QVariant myInfo = map.value(QStringLiteral("myInfo"));
            // Without the user there is no login state to make; the previous one stays.
            if (!Values::isMap(myInfo) || Values::string(myInfo.toMap().value(QStringLiteral("id"))).isEmpty())
                return call(completed, -1, QVariantMap{{QStringLiteral("error"),
                                                        QStringLiteral("the ready reply names no user")}});
            // Both checks on the reply have passed, and nothing has been stored yet. This must
            // come before the writes below: commit stores Login_mobile, which
            // accountModelSaveUserLoginInfoWithDic() reads back for the account row.
            if (commit)
                commit();
            TOBusinessManager::takeMomentsTracesForUser(Values::string(myInfo.toMap().value(QStringLiteral("id"))));
            {
                // Thousands of friends are one transaction, not one each.
                StoreBatch batch;
                UserDefaults& defaults = UserDefaults::standard();
                // Has to be stored before the account row is saved two statements later, because
                // that method takes payInfo from the defaults and not from its argument. In the
                // other order the row would carry the previous payInfo.
                defaults.setObject(TOAboutLoginManager::storableValue(map.value(QStringLiteral("payInfo"))),
                                   QStringLiteral("payInfo"));
                TOAboutLoginManager::accountModelSaveUserLoginInfoWithDic(myInfo.toMap());
                // The current user of the screens (TOAccountModel::myself) is the same record.
                QVariantMap current = myInfo.toMap();
                // This sets the "myInfo" record apart from "userInfo", which the call above stores
                // from the user's dictionary alone. If the reply has no payInfo, an invalid
                // QVariant goes in and storableValue() drops the key again.
                current.insert(QStringLiteral("payInfo"), map.value(QStringLiteral("payInfo")));
                defaults.setObject(TOAboutLoginManager::storableValue(current), QStringLiteral("myInfo"));
                TOAboutLoginManager::contactModelSaveUserLoginInfoWithArray(listOrEmpty(map.value(QStringLiteral("friendsInfo"))));
                const QVariant groups = map.value(QStringLiteral("groupsInfo"));
                // The defaults take the groups in whatever shape the reply has them, whereas the
                // group store below is given them only if they are a list.
                defaults.setObject(TOAboutLoginManager::storableValue(groups), QStringLiteral("groupsInfo"));
                defaults.synchronize();
                TOAboutLoginManager::groupModelSaveUserLoginInfoWithArray(listOrEmpty(groups));
                TOAboutLoginManager::topListModelSaveUserLoginInfoWithArray(listOrEmpty(map.value(QStringLiteral("topList"))));
            }
            // The inner block has ended, so the batch is already closed and whatever completed
            // does with the stores runs outside it.
            call(completed, 1, data);
        },
        [completed](HttpOperation&, const HttpError& error) { call(completed, -1, errorData(error)); });
}

// Nothing is converted: a number such as 42 does not become "42" but is replaced like a missing
// value. Callers must pass ids as texts.
QString textOrEmpty(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString(QLatin1String(""));
}

}  // namespace

// Makes a reply fit for the user defaults by removing missing values at every depth, calling
// itself for nested maps and lists. A missing value at the top comes back as an invalid QVariant.
QVariant TOAboutLoginManager::storableValue(const QVariant& value)
{
    if (Values::isMap(value)) {
        QVariantMap out;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // The key goes together with its missing value: {a: 1, b: missing} becomes {a: 1}, so
            // a later lookup of b finds nothing.
            if (!Values::isMissing(it.value()))
                out.insert(it.key(), storableValue(it.value()));
        }
        return out;
    }
    if (Values::isList(value)) {
        QVariantList out;
        // A missing item is replaced and not removed, so the items after it keep their index: in
        // [missing, 5] the 5 stays at position 1.
        for (const QVariant& item : value.toList())
            out << (Values::isMissing(item) ? QVariant(QString(QLatin1String(""))) : storableValue(item));
        return out;
    }
    return Values::isMissing(value) ? QVariant() : value;
}

// Runs the login request and, on code 1, the ready request. completed gets 1 only after the stores
// have been filled; a failure in the second step gives -1 and leaves the old session in place.
void TOAboutLoginManager::loginWithMobile(const QString& mobile, const QString& pwd, Completed completed)
{
    const QVariantMap parameters{{QStringLiteral("mobile"), mobile},
                                 {QStringLiteral("pwd"), pwd},
                                 {QStringLiteral("device"), QStringLiteral("2")},
                                 {QStringLiteral("versionType"), StringExtension::acquireCurrentVersion()}};
    TOBusinessManager::POST(
        QStringLiteral("/chat/doLogin"), parameters, {},
        [mobile, pwd, completed](HttpOperation&, const QVariant& reply) {
            const qint64 code = TOBusinessManager::replyCode(reply);
            // A refused login passes on the server's own code, so a reply with code 5 arrives as
            // result 5. Callers should test for 1 and not compare with -1.
            if (code != 1)
                return call(completed, int(code), replyData(reply));
            const QVariantMap data = replyData(reply).toMap();
            const QVariant token = data.value(QStringLiteral("token"));
            // The new session's state replaces the old one only once the ready data is in hand,
            // so a failed ready step leaves the previous user's state and stores whole.
            auto commit = [data, mobile, pwd] {
                // The lambda holds copies of the reply, the mobile number and the password, since
                // ready() runs it from its own callback after this one has ended.
                UserDefaults& defaults = UserDefaults::standard();
                // All three keys are written even if the reply lacks one; setObject() then
                // receives an invalid QVariant for it.
                for (const char* key : {"imServerUrl", "token", "lyToken"})
                    defaults.setObject(storableValue(data.value(QLatin1String(key))), QLatin1String(key));
                defaults.synchronize();
                userDefaultsSaveUserLoginInfoWithMobile(mobile, pwd);
                // Comes last, when the new server address, tokens and mobile number are already in
                // the defaults for whatever it starts.
                TOBusinessManager::userLogin();
            };
            // lyToken is taken from this reply, because the one in the defaults still belongs to
            // the previous session at this point.
            ready(Values::describe(token), data.value(QStringLiteral("lyToken")), commit,
                  [completed](int result, const QVariant& readyData) {
                      call(completed, result == 1 ? 1 : -1, readyData);
                  });
        },
        [completed](HttpOperation&, const HttpError& error) { call(completed, -1, errorData(error)); });
}

// Refreshes the user, friends, groups and top list of a session that already exists. No commit is
// passed, so the tokens and Login_mobile in the defaults stay as they are, and lyToken must have
// been stored by an earlier login.
void TOAboutLoginManager::readyWithToken(const QString& token, Completed completed)
{
    ready(token, UserDefaults::standard().objectForKey(QStringLiteral("lyToken")), nullptr, std::move(completed));
}

void TOAboutLoginManager::userDefaultsSaveUserLoginInfoWithMobile(const QString& mobile, const QString& pwd)
{
    Q_UNUSED(pwd);
    UserDefaults& defaults = UserDefaults::standard();
    // The account row takes its account from this key, so it has to be written before
    // accountModelSaveUserLoginInfoWithDic() runs.
    defaults.setString(mobile, QStringLiteral("Login_mobile"));
    // An unsalted digest of the password is as good as the password to an attacker and
    // nothing reads it: it is not kept.
    defaults.removeObjectForKey(QStringLiteral("Login_pwd"));
    defaults.synchronize();
}

// Saves the user twice: the dictionary under "userInfo" in the defaults, and a model as a row of
// the account store. It relies on Login_mobile and payInfo being in the defaults already, so
// callers must store those first.
void TOAboutLoginManager::accountModelSaveUserLoginInfoWithDic(const QVariantMap& dic)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject(storableValue(dic), QStringLiteral("userInfo"));
    defaults.synchronize();
    TOAccountModel model = TOAccountModel::initWithDic(dic);
    // These two assignments follow initWithDic(), so the values from the defaults win over
    // whatever the dictionary holds for account and payInfo.
    model.account = Values::describe(defaults.objectForKey(QStringLiteral("Login_mobile")));
    model.payInfo = Values::describe(defaults.objectForKey(QStringLiteral("payInfo")));
    TOSQDBAccountDataModel::sharedInstance().upDataToDataBaseWithAccountModel(model);
}

// Hands each usable entry to the store one by one. An item that is not a map, or that gives no
// model, is skipped without stopping the others. Stored contacts that the list no longer names are
// not removed here.
void TOAboutLoginManager::contactModelSaveUserLoginInfoWithArray(const QVariantList& array)
{
    auto& store = TOSQDBContactsDataModel::sharedInstance();
    for (const QVariant& item : array) {
        if (!Values::isMap(item))
            continue;
        if (const auto contact = TOContactsModel::initWithDic(item.toMap()))
            store.upDataToDataBaseWithContactsModel(*contact);
    }
}

// Works like the contacts: unusable entries are skipped, and groups absent from the list are not
// removed here.
void TOAboutLoginManager::groupModelSaveUserLoginInfoWithArray(const QVariantList& array)
{
    auto& store = TOSQDBGroupDataModel::sharedInstance();
    for (const QVariant& item : array) {
        if (!Values::isMap(item))
            continue;
        if (const auto group = TOGroupModel::initWithDic(item.toMap()))
            store.upDataToDataBaseWithGroupModel(*group);
    }
}

// No model is built for these entries, so being a map is the only check made before the store gets
// the dictionary.
void TOAboutLoginManager::topListModelSaveUserLoginInfoWithArray(const QVariantList& array)
{
    auto& store = TOSQDBTopListDataModel::sharedInstance();
    for (const QVariant& item : array) {
        if (Values::isMap(item))
            store.insertDataToTopListDataBaseWithDic(item.toMap());
    }
}

// Does not go through postForData() because its transport failure differs: data is then the
// error's description itself, not a map holding it.
void TOAboutLoginManager::acquireCodeWithMobile(const QString& mobile, Completed completed)
{
    TOBusinessManager::POST(
        QStringLiteral("/chat/getValidateNum"), {{QStringLiteral("mobile"), mobile}}, {},
        [completed](HttpOperation&, const QVariant& reply) {
            call(completed, TOBusinessManager::replyCode(reply) == 1 ? 1 : -1, replyData(reply));
        },
        [completed](HttpOperation&, const HttpError& error) { call(completed, -1, error.description); });
}

// Sends the same request as acquireCodeWithMobile(), but a refusal passes on only the "info" entry
// of the data, which is an invalid QVariant when the reply has none.
void TOAboutLoginManager::acquireSetPayPasswordCodeWithMobile(const QString& mobile, Completed completed)
{
    TOBusinessManager::POST(
        QStringLiteral("/chat/getValidateNum"), {{QStringLiteral("mobile"), mobile}}, {},
        [completed](HttpOperation&, const QVariant& reply) {
            if (TOBusinessManager::replyCode(reply) == 1)
                call(completed, 1, replyData(reply));
            else
                call(completed, -1, replyData(reply).toMap().value(QStringLiteral("info")));
        },
        [completed](HttpOperation&, const HttpError& error) { call(completed, -1, error.description); });
}

// Only registers: no token or user data is stored here, so a login has to follow for a session to
// exist. The name travels as "account".
void TOAboutLoginManager::userRegisterWithMobile(const QString& mobile, const QString& pwd,
                                                 const QString& validateNum, const QString& headUrl,
                                                 const QString& name, const QString& recommandUserId,
                                                 Completed completed)
{
    QVariantMap parameters{{QStringLiteral("mobile"), mobile},
                           {QStringLiteral("pwd"), pwd},
                           {QStringLiteral("validateNum"), validateNum},
                           {QStringLiteral("account"), name}};
    // Null means the caller gave no value, and the key is then left out; a text that is empty but
    // not null is still sent. The same holds for recommandUserId.
    if (!headUrl.isNull())
        parameters.insert(QStringLiteral("headUrl"), headUrl);
    if (!recommandUserId.isNull())
        parameters.insert(QStringLiteral("recommandUserId"), recommandUserId);
    postForData(QStringLiteral("/chat/register"), parameters, completed);
}

// The new password goes out together with the code that proves the mobile number, and username
// travels as "account". Nothing in the defaults changes, whatever the result.
void TOAboutLoginManager::userGetLosePwdWithMobile(const QString& mobile, const QString& username,
                                                   const QString& pwd, const QString& validateNum,
                                                   Completed completed)
{
    postForData(QStringLiteral("/chat/findPwd"),
                {{QStringLiteral("mobile"), mobile},
                 {QStringLiteral("pwd"), pwd},
                 {QStringLiteral("validateNum"), validateNum},
                 {QStringLiteral("account"), username}},
                completed);
}

// lyToken is read from the defaults when the call is made, so a login must have stored it before.
// The server's key is "vfcode", spelled differently from the parameter.
void TOAboutLoginManager::bindingCellPhoneNumber(const QString& mobile, const QString& vfCode, Completed completed)
{
    postForData(QStringLiteral("/chat/setMobile"),
                {{QStringLiteral("lyToken"), UserDefaults::standard().objectForKey(QStringLiteral("lyToken"))},
                 {QStringLiteral("mobile"), mobile},
                 {QStringLiteral("vfcode"), vfCode}},
                completed);
}

// With a null account no request goes out and completed is not called, so a caller must not wait
// for an answer in that case.
void TOAboutLoginManager::checkUserNameWithAccount(const QString& account, Completed completed)
{
    if (account.isNull())
        return;
    TOBusinessManager::POST(
        QStringLiteral("/chat/checkAccount"), {{QStringLiteral("account"), account}}, {},
        [completed](HttpOperation&, const QVariant& reply) {
            // The data handed on is a fixed text and not the server's. Code 1 gives the text for a
            // free name, any other code the text for a taken one.
            if (TOBusinessManager::replyCode(reply) == 1)
                call(completed, 1, QStringLiteral("用户可以注册"));
            else
                call(completed, -1, QStringLiteral("用户已存在"));
        },
        [completed](HttpOperation&, const HttpError&) { call(completed, -1, QStringLiteral("error")); });
}

// completed is called only when a reply arrives. It stays silent when the stored user lacks an
// account or id, and also on a transport failure, for which no handler is passed.
void TOAboutLoginManager::updateVoIPTokenToServerDeviceToken(const QString& token, Completed completed)
{
    const TOAccountModel me = TOAccountModel::myself();
    // Both present, even when empty: only a missing one keeps the call from going out.
    const QVariantMap myInfo = UserDefaults::standard().dictionaryForKey(QStringLiteral("myInfo"));
    // Tests the record that ready() stores under "myInfo", so no token is sent before a first
    // successful ready step.
    if (Values::isMissing(myInfo.value(QStringLiteral("account"))) || Values::isMissing(myInfo.value(QStringLiteral("id"))))
        return;
    TOBusinessManager::POST(
        QStringLiteral("/chat/updateDeviceToken"),
        {{QStringLiteral("account"), me.account.isNull() ? QString(QLatin1String("")) : me.account},
         {QStringLiteral("userId"), me.uid.isNull() ? QString(QLatin1String("")) : me.uid},
         {QStringLiteral("deviceToken"), token.isNull() ? QString(QLatin1String("")) : token}},
        {},
        [completed](HttpOperation&, const QVariant& reply) {
            if (TOBusinessManager::replyCode(reply) == 1)
                call(completed, 1, QStringLiteral("voip token update success"));
            else
                call(completed, -1, QStringLiteral("voip token update error"));
        },
        nullptr);
}

// Returns the running operation and passes both callbacks through unchanged, so the caller reads
// the reply itself. Nothing is stored, and the ready step is not started from here.
HttpOperationPtr TOAboutLoginManager::weixinLoginWithDev(const QVariant& dev, const QVariant& type,
                                                         const QVariant& openId, const QVariant& name,
                                                         const QVariant& sex, const QVariant& headImgUrl,
                                                         HttpClient::Success success, HttpClient::Failure failure)
{
    const QVariantMap parameters{{QStringLiteral("type"), Values::integer(type)},
                                 {QStringLiteral("dev"), textOrEmpty(dev)},
                                 {QStringLiteral("openId"), textOrEmpty(openId)},
                                 {QStringLiteral("name"), textOrEmpty(name)},
                                 {QStringLiteral("sex"), Values::integer(sex)},
                                 {QStringLiteral("headImgUrl"), textOrEmpty(headImgUrl)}};
    return TONetRequest::sharedInstance().requestDataWithApiStr(QStringLiteral("/login/thirdPartLogin"), 1, parameters,
                                                                std::move(success), std::move(failure));
}

// Posts to the same path as weixinLoginWithDev() but with other keys: uId and token in place of
// openId, and gender as a text where the other sends sex as an integer.
HttpOperationPtr TOAboutLoginManager::weiboLoginWithType(const QVariant& type, const QVariant& dev,
                                                         const QVariant& uId, const QVariant& token,
                                                         const QVariant& name, const QVariant& gender,
                                                         const QVariant& profileImageUrl, HttpClient::Success success,
                                                         HttpClient::Failure failure)
{
    Q_UNUSED(type);
    // The type is fixed at 2 whatever the caller passes.
    const QVariantMap parameters{{QStringLiteral("type"), 2},
                                 {QStringLiteral("dev"), textOrEmpty(dev)},
                                 {QStringLiteral("uId"), textOrEmpty(uId)},
                                 {QStringLiteral("token"), textOrEmpty(token)},
                                 {QStringLiteral("name"), textOrEmpty(name)},
                                 {QStringLiteral("gender"), textOrEmpty(gender)},
                                 {QStringLiteral("profileImageUrl"), textOrEmpty(profileImageUrl)}};
    return TONetRequest::sharedInstance().requestDataWithApiStr(QStringLiteral("/login/thirdPartLogin"), 1, parameters,
                                                                std::move(success), std::move(failure));
}

// Accepts the data of any completion: a text, a list or a missing value gives false, as does a map
// without the flag.
bool TOAboutLoginManager::isUntrustedCertificate(const QVariant& data)
{
    return Values::isMap(data) && data.toMap().value(kUntrustedCertificate).toBool();
}

QString TOAboutLoginManager::untrustedCertificateText()
{
    return AppLocalizedString(QStringLiteral("服务器证书不受信任，无法安全连接"));
}
