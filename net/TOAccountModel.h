#pragma once

#include <QString>
#include <QVariantMap>

// A user account as this phone knows it: the signed-in user's profile, flags and
// settings. Every field is text; a field the source lacks stays null.
class TOAccountModel final {
public:
    QString account;
    QString country;
    QString password;
    QString headUrl;
    QString birthday;
    QString city;
    QString createTime;
    QString detail;
    QString district;
    QString uid;
    QString isOnline;
    QString mail;
    QString mobile;
    QString name;
    QString nickName;
    QString province;
    QString sex;
    QString sign;
    QString status;
    QString needAuth;
    QString notificationNew;
    QString searchMobile;
    QString payInfo;
    QString idNo;
    QString isAuth;
    QString realName;

    // From a server user dictionary ("id" gives uid, "pwd" password, "newNotification"
    // notificationNew); payInfo stays null.
    [[nodiscard]] static TOAccountModel initWithDic(const QVariantMap& dic);
    // From a row of the account table (column name -> value); payInfo is not read.
    [[nodiscard]] static TOAccountModel initWithSQResultSet(const QVariantMap& row);
    // The current user from the user default "myInfo", payInfo included (the empty text
    // when the user has no pay password); a new object on every call, with every field null
    // when the key is absent.
    [[nodiscard]] static TOAccountModel myself();
};
