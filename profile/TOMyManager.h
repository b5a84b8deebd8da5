#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// Server calls about the user's own account: profile and avatar, privacy switches, pay
// password, balance and bills, real-name check, the partner wallet and top-up calls, referrers,
// the shake match and the version check. Class operations only, no state.
//
// Every operation posts a form through TOBusinessManager::POST and calls its completion once,
// on the main queue: (1, data) when the reply's "code" read as a whole number (leading blanks,
// an optional sign, then digits; nothing readable is 0) equals the operation's success code,
// (-1, data) otherwise, and (-1, {"error": description}) when the request fails (transport,
// HTTP status, a reply that is not JSON). "data" is the reply's member "data" or the whole
// reply, as each operation says. Values are sent as given, without trimming.
//
// "uid" of the partner calls: Base64 of the partner key ([exchange] partnerKey) followed by a
// user id. Pay passwords are sent as handed over and never kept or logged.
class TOMyManager final {
public:
    TOMyManager() = delete;
    using Completed = std::function<void(int result, const QVariant& data)>;

    // "/chat/updateProfile" {"userId", "city", "province", "sex", "sign" (empty text when null),
    // "nickName": name}; data "data" (the updated user).
    static void setUserInfoWithUserId(const QString& userId, const QString& city, const QString& name,
                                      const QString& province, const QString& sex, const QString& sign,
                                      Completed completed);
    // "/chat/updateProfile" as above with "country" and "nickName": nickname; name is not sent.
    static void setUserInfoWithUserIdCountry(const QString& userId, const QString& country, const QString& city,
                                             const QString& name, const QString& province, const QString& sex,
                                             const QString& sign, const QString& nickname, Completed completed);
    // "/chat/updatePrivateSetting" {"newNotification", "searchMobile" from the dictionary,
    // "needAuth": "0", "userId": the current user}; data "data".
    static void userSetPrivateSetting(const QVariantMap& setting, Completed completed);
    // "/chat/updateHead" {"headUrl", "userId"}; the whole reply.
    static void uploadUserHeadImageWithheadUrl(const QString& headUrl, const QString& userId, Completed completed);

    // Pay password; the whole reply.
    // "/pay/setPayPwd" {"pwd", "userId": the current user}.
    static void setPayPwdWithpwd(const QString& pwd, Completed completed);
    // "/pay/setPayPwd" {"pwd", "lyToken"}; mobile and validateNum are not sent; the reply as the
    // HTTP layer parsed it.
    static void setOrUpdatePayPassword(const QString& pwd, const QString& mobile, const QString& validateNum,
                                       Completed callBack);
    // "/pay/validatePayPwd" {"pwd", "userId": the current user}.
    static void validatePayPwd(const QString& pwd, Completed completed);

    // "/wallet/getBalance" {"userId"}; the whole reply (its "data" is the balance).
    static void getBalance(Completed completed);
    // "/wallet/getWalletHistory" {"userId"}; the whole reply.
    static void getWalletHistory(Completed completed);
    // "/chat/updateAuth" {"userId", "mobile", "validateNum", "name", "idNo"}; the whole reply.
    static void updateAutheWithUserId(const QString& userId, const QString& mobile, const QString& validateNum,
                                      const QString& name, const QString& idNo, Completed completed);

    // Partner calls; data "data" unless said otherwise.
    // "/user/authcheck" {"uid" of userId}.
    static void autheCheckWithUserId(const QString& userId, Completed completed);
    // "/user/walletupdate" {"uid" of userId, "type", "money"}.
    static void userWalletUpdateWithUserId(const QString& userId, const QString& type, const QString& money,
                                           Completed completed);
    // "/app/pay.php" {"price", "name": "VUV", "num": "1", "subtotal", "total": price}.
    static void appPayWithPrice(const QString& price, Completed completed);
    // "/user/import" {"uid" of userId, "phones"}.
    static void userImportPhoneWithPhone(const QString& phones, const QString& userId, Completed completed);
    // "/app/login" {"username", "password": the configured partner account}; success code 0.
    static void userWChatLogincompleted(Completed completed);
    // "/app/getAppList" {"token"}; success code 0; the whole reply.
    static void userWChatGetAppListWithtoken(const QString& token, Completed completed);
    // "/app/getPayCodeUrl" {"token", "total_fee", "app_id", "title": "VUV"}; success code 0.
    static void userWChatGetPayCodeWithtoken(const QString& token, const QString& totalFee, const QString& appId,
                                             Completed completed);
    // "/user/wxorders" {"uid" of the current user, "money", "outTradeNo"}.
    static void userWChatSaveOrderWithoutTradeNo(const QString& outTradeNo, const QString& money,
                                                 Completed completed);
    // "/getVersion" {"device": "2"}; data "data" ("versions", "url").
    static void checkVersionCompleted(Completed completed);
    // "/user/paypal" {"uid" of userId, "num": "1", "name": "VUV_USD", "price", "total": price}.
    static void payPalWithPrice(const QString& price, const QString& userId, Completed completed);
    // "/user/setrefer" {"uid" of the current user, "mobile"}.
    static void userSetreferWithPhone(const QString& phone, Completed completed);
    // "/user/getrefer" {"mobile"}; the referrer's id is data → "info" → "id".
    static void userGetreferWithPhone(const QString& phone, Completed completed);
    // "/geo/findRandom" {"userId": the current user, "latitude", "longitude"}.
    static void userRockWithLat(const QString& lat, const QString& lng, Completed completed);

    // The partner user key of a user id.
    [[nodiscard]] static QString partnerUserKey(const QString& userId);
    // Result of a reply for a success code: 1 when its "code" reads as that number, else -1.
    [[nodiscard]] static int resultOf(const QVariant& reply, qint64 successCode);
};
