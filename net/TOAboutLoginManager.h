#pragma once

#include "platform/net/HttpClient.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// Signing in (the login and ready sequence that fills the login state and the device
// stores) and the account calls of the registration, password and binding screens. Every
// completion runs on the main queue.
class TOAboutLoginManager final {
public:
    using Completed = std::function<void(int result, const QVariant& data)>;

    // Logs in, fetches the ready data and, only when both succeeded, replaces the previous
    // login state and refills the stores. Result 1, -1, or the refusing code of the login.
    static void loginWithMobile(const QString& mobile, const QString& pwd, Completed completed);
    static void readyWithToken(const QString& token, Completed completed);
    static void userDefaultsSaveUserLoginInfoWithMobile(const QString& mobile, const QString& pwd);
    static void accountModelSaveUserLoginInfoWithDic(const QVariantMap& dic);
    static void contactModelSaveUserLoginInfoWithArray(const QVariantList& array);
    static void groupModelSaveUserLoginInfoWithArray(const QVariantList& array);
    static void topListModelSaveUserLoginInfoWithArray(const QVariantList& array);

    static void acquireCodeWithMobile(const QString& mobile, Completed completed);
    static void acquireSetPayPasswordCodeWithMobile(const QString& mobile, Completed completed);
    // headUrl and recommandUserId are left out when null.
    static void userRegisterWithMobile(const QString& mobile, const QString& pwd, const QString& validateNum,
                                       const QString& headUrl, const QString& name, const QString& recommandUserId,
                                       Completed completed);
    static void userGetLosePwdWithMobile(const QString& mobile, const QString& username, const QString& pwd,
                                         const QString& validateNum, Completed completed);
    static void bindingCellPhoneNumber(const QString& mobile, const QString& vfCode, Completed completed);
    // Sends nothing for a null account.
    static void checkUserNameWithAccount(const QString& account, Completed completed);
    // Sends nothing unless the current user names an account and an id; a failed request
    // calls nothing.
    static void updateVoIPTokenToServerDeviceToken(const QString& token, Completed completed);

    // Outside-account logins through the secondary client.
    HttpOperationPtr weixinLoginWithDev(const QVariant& dev, const QVariant& type, const QVariant& openId,
                                        const QVariant& name, const QVariant& sex, const QVariant& headImgUrl,
                                        HttpClient::Success success, HttpClient::Failure failure);
    HttpOperationPtr weiboLoginWithType(const QVariant& type, const QVariant& dev, const QVariant& uId,
                                        const QVariant& token, const QVariant& name, const QVariant& gender,
                                        const QVariant& profileImageUrl, HttpClient::Success success,
                                        HttpClient::Failure failure);

    // A copy of a server value that the user defaults can hold: JSON nulls inside maps are
    // left out and inside lists become "".
    [[nodiscard]] static QVariant storableValue(const QVariant& value);

    // Whether a failed call's data says that the server's TLS certificate was not trusted
    // (the transport failures give {"error": text}, and then also {"untrustedCertificate": true}).
    [[nodiscard]] static bool isUntrustedCertificate(const QVariant& data);
    // What a person is told then.
    [[nodiscard]] static QString untrustedCertificateText();
};
