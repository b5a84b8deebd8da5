#pragma once

#include "storage/BRDBModel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// A person: a friend, a group member, a user found by search, QR card, shake or nearby, or
// an address-book entry. Every field is text except contactImgData; an unset field is a
// null text.
class TOContactsModel final : public BRDBModel {
public:
    TOContactsModel() = default;

    // A server user dictionary ("friendsInfo" entries, user lookups, cards).
    [[nodiscard]] static std::shared_ptr<TOContactsModel> initWithDic(const QVariantMap& dic);
    // A server group-member dictionary: markName from "markName", isBlack as given.
    [[nodiscard]] static std::shared_ptr<TOContactsModel> initWithGroupMemberDic(const QVariantMap& dic);
    // One shake result.
    [[nodiscard]] static std::shared_ptr<TOContactsModel> initWithYaoYiYaoDic(const QVariantMap& dic);
    // One nearby result.
    [[nodiscard]] static std::shared_ptr<TOContactsModel> initWithNearByPeopleDic(const QVariantMap& dic);
    // A row of the friends table (column name to value, NULL columns absent).
    [[nodiscard]] static std::shared_ptr<TOContactsModel> initWithSQResultSet(const QVariantMap& row);
    [[nodiscard]] static std::shared_ptr<TOContactsModel> initWithFriendsSQResultSet(const QVariantMap& row);
    // A row of a group's member table; "(null)" texts read back as empty.
    [[nodiscard]] static std::shared_ptr<TOContactsModel> initWithSQResultSetGroupMember(const QVariantMap& row);

    // The generic dictionary mapping: every property from the key of its own name, except
    // nearbyPeopleId, which comes from "id"; contactId is never filled this way.
    [[nodiscard]] static QVariantMap replacedKeyFromPropertyName();
    [[nodiscard]] static std::shared_ptr<TOContactsModel> objectWithKeyValues(const QVariantMap& dic);

    using Contacts = QList<std::shared_ptr<TOContactsModel>>;
    // The phone's address book, one person per entry (nickName = last name then first name,
    // mobile = the digits of the first number, contactImgData = the photo). Reads off the
    // main thread; completed runs on the main queue with the persons, or with nothing when
    // access is refused, after the refusal alert has been shown.
    static void reloadContact(std::function<void(const std::optional<Contacts>& contacts)> completed);

    QString contactId;
    QString headUrl;
    QString markName;
    QString mobile;
    QString sex;
    QString sign;
    QString nickName;
    QString status;
    QString birthday;
    QString city;
    QString province;
    QString district;
    QString detail;
    QString mail;
    QString country;
    QString receiveTip;
    QString isOnline;
    QString isBlack;
    QString realName;
    QString hifiVoice;
    QByteArray contactImgData;
    QString isRegflag;
    QString distance;
    QString updatetime;
    QString lat;
    QString lng;
    QString name;
    QString latitude;
    QString longitude;
    QString nearbyPeopleId;

    // The generic object store's view: "_contactId" … "_nearbyPeopleId".
    [[nodiscard]] QString className() const override;
    [[nodiscard]] QStringList propertyList() const override;
    [[nodiscard]] QVariant valueForKey(const QString& ivar) const override;
    void setValueForKey(const QString& ivar, const QString& value) override;
};
