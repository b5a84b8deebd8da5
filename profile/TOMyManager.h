#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// Server calls of the profile screens.
class TOMyManager final {
public:
    using Completed = std::function<void(int result, const QVariant& data)>;

    // Who referred the phone number: "/user/getrefer" {"mobile"}; (1, data) when the reply's
    // code reads 1, (-1, data) otherwise, (-1, {"error": description}) when the request fails.
    // The referrer's id is data → "info" → "id".
    static void userGetreferWithPhone(const QString& phone, Completed completed);

    // Pay password. Each sends the password in the form the caller hands it (six digits as
    // typed, or their MD5) and never keeps or logs it. Completion: (1, the whole reply) when
    // its code reads 1, (-1, the whole reply) otherwise, (-1, {"error": description}) when the
    // request fails.
    // "/pay/setPayPwd" {"pwd", "userId": the current user}; the reply body is parsed as JSON.
    static void setPayPwdWithpwd(const QString& pwd, Completed completed);
    // "/pay/setPayPwd" {"pwd", "lyToken"}; mobile and validateNum are not sent.
    static void setOrUpdatePayPassword(const QString& pwd, const QString& mobile, const QString& validateNum,
                                       Completed callBack);
    // "/pay/validatePayPwd" {"pwd", "userId": the current user}.
    static void validatePayPwd(const QString& pwd, Completed completed);

    // Partner endpoints of the address book. Both send "uid" = Base64 of the partner key
    // ("[partner] userKey", never logged) immediately followed by a user id. Completion:
    // (1, reply "data") when the reply's code reads 1, (-1, reply "data") otherwise,
    // (-1, {"error": description}) when the request fails.
    // "/user/import" {"uid" with userId, "phones": the address-book text}.
    static void userImportPhoneWithPhone(const QString& phones, const QString& userId, Completed completed);
    // "/user/setrefer" {"uid" with the current user, "mobile"}: the number was referred by him.
    static void userSetreferWithPhone(const QString& mobile, Completed completed);
    // The shake match: "/geo/findRandom" {"userId": the current user, "latitude", "longitude"};
    // (1, data) when the reply's code reads 1 (data "user" is the matched person, "distance"
    // the distance in metres), (-1, data) otherwise, (-1, {"error": description}) when the
    // request fails.
    static void userRockWithLat(const QString& lat, const QString& lng, Completed completed);
    // Change wallet. (1, the whole reply) when its code reads 1 (its "data" is the balance, or the
    // list of movements), else (-1, the whole reply); (-1, {"error"}) when the request fails.
    // "/wallet/getBalance" {"userId": the current user}.
    static void getBalance(Completed completed);
    // "/wallet/getWalletHistory" {"userId": the current user}.
    static void getWalletHistory(Completed completed);
    // "/chat/updateAuth" {"userId", "mobile", "validateNum", "name", "idNo"} unchanged; the whole
    // reply. The identity number is never logged.
    static void updateAutheWithUserId(const QString& userId, const QString& mobile, const QString& validateNum,
                                      const QString& name, const QString& idNo, Completed completed);

    // Partner calls; (result, the reply's "data") unless said otherwise.
    // "/user/walletupdate" {"uid" of userId, "type", "money"}; a non-empty idempotencyKey is sent
    // as "idempotencyKey" (the server takes each key once).
    static void userWalletUpdateWithUserId(const QString& userId, const QString& type, const QString& money,
                                           Completed completed, const QString& idempotencyKey = {});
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

    // The partner user key ("uid") of a user id, from the configured partner key.
    [[nodiscard]] static QString partnerUserKey(const QString& userId);
};
