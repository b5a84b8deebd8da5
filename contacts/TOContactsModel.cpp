#include "contacts/TOContactsModel.h"

#include "app/AppLocalizedString.h"
#include "app/StringFormat.h"
#include "platform/foundation/Values.h"
#include "platform/sdk/AddressBook.h"
#include "platform/ui/overlays/AlertView.h"
#include "storage/KeyedFields.h"

#include <array>
#include <utility>

namespace {

using Field = QString TOContactsModel::*;

// Declaration order; the generic store's columns follow it.
const std::array<std::pair<const char*, Field>, 30>& fields()
{
    static const std::array<std::pair<const char*, Field>, 30> list{{
        {"_contactId", &TOContactsModel::contactId},
        {"_headUrl", &TOContactsModel::headUrl},
        {"_markName", &TOContactsModel::markName},
        {"_mobile", &TOContactsModel::mobile},
        {"_sex", &TOContactsModel::sex},
        {"_sign", &TOContactsModel::sign},
        {"_nickName", &TOContactsModel::nickName},
        {"_status", &TOContactsModel::status},
        {"_birthday", &TOContactsModel::birthday},
        {"_city", &TOContactsModel::city},
        {"_province", &TOContactsModel::province},
        {"_district", &TOContactsModel::district},
        {"_detail", &TOContactsModel::detail},
        {"_mail", &TOContactsModel::mail},
        {"_country", &TOContactsModel::country},
        {"_receiveTip", &TOContactsModel::receiveTip},
        {"_isOnline", &TOContactsModel::isOnline},
        {"_isBlack", &TOContactsModel::isBlack},
        {"_realName", &TOContactsModel::realName},
        {"_hifiVoice", &TOContactsModel::hifiVoice},
        {"_contactImgData", nullptr},
        {"_isRegflag", &TOContactsModel::isRegflag},
        {"_distance", &TOContactsModel::distance},
        {"_updatetime", &TOContactsModel::updatetime},
        {"_lat", &TOContactsModel::lat},
        {"_lng", &TOContactsModel::lng},
        {"_name", &TOContactsModel::name},
        {"_latitude", &TOContactsModel::latitude},
        {"_longitude", &TOContactsModel::longitude},
        {"_nearbyPeopleId", &TOContactsModel::nearbyPeopleId},
    }};
    return list;
}

using KeyedFields::text;

QString withoutNullText(const QString& value)
{
    return value == QLatin1String("(null)") ? QStringLiteral("") : value;
}

// The fields a user dictionary and a friend row have alike.
const KeyedFields::Fields<TOContactsModel>& userFields()
{
    static const KeyedFields::Fields<TOContactsModel> list{
        {"id", &TOContactsModel::contactId},   {"headUrl", &TOContactsModel::headUrl},
        {"mobile", &TOContactsModel::mobile},  {"sex", &TOContactsModel::sex},
        {"sign", &TOContactsModel::sign},      {"name", &TOContactsModel::nickName},
        {"status", &TOContactsModel::status},  {"birthday", &TOContactsModel::birthday},
        {"city", &TOContactsModel::city},      {"province", &TOContactsModel::province},
        {"district", &TOContactsModel::district}, {"detail", &TOContactsModel::detail},
        {"mail", &TOContactsModel::mail},      {"receiveTip", &TOContactsModel::receiveTip},
        {"isOnline", &TOContactsModel::isOnline}, {"isBlack", &TOContactsModel::isBlack},
    };
    return list;
}

void fillFromUserDictionary(TOContactsModel& m, const QVariantMap& dic)
{
    KeyedFields::read(m, dic, userFields());
    m.district = withoutNullText(m.district);
}

void fillFromFriendRow(TOContactsModel& m, const QVariantMap& row)
{
    fillFromUserDictionary(m, row);
    m.markName = text(row, "markName");
    m.hifiVoice = text(row, "hifiVoice");
}

}  // namespace

std::shared_ptr<TOContactsModel> TOContactsModel::initWithDic(const QVariantMap& dic)
{
    auto m = std::make_shared<TOContactsModel>();
    fillFromUserDictionary(*m, dic);
    m->markName = text(dic, "remark");
    if (m->isBlack.isNull())
        m->isBlack = QStringLiteral("0");
    m->hifiVoice = text(dic, "hifiVoice");
    m->realName = text(dic, "realName");
    return m;
}

std::shared_ptr<TOContactsModel> TOContactsModel::initWithGroupMemberDic(const QVariantMap& dic)
{
    auto m = std::make_shared<TOContactsModel>();
    fillFromUserDictionary(*m, dic);
    m->markName = text(dic, "markName");
    m->hifiVoice = text(dic, "hifiVoice");
    return m;
}

QVariantMap TOContactsModel::replacedKeyFromPropertyName()
{
    return {{QStringLiteral("nearbyPeopleId"), QStringLiteral("id")}};
}

std::shared_ptr<TOContactsModel> TOContactsModel::objectWithKeyValues(const QVariantMap& dic)
{
    const QVariantMap renamed = replacedKeyFromPropertyName();
    auto m = std::make_shared<TOContactsModel>();
    for (const auto& [ivar, field] : fields()) {
        const QString property = QString::fromLatin1(ivar + 1);
        const QString key = renamed.value(property, property).toString();
        if (!field) {
            const QVariant bytes = dic.value(key);
            if (bytes.typeId() == QMetaType::QByteArray)
                m->contactImgData = bytes.toByteArray();
            continue;
        }
        if (field == &TOContactsModel::contactId)
            continue;
        m.get()->*field = text(dic, key.toLatin1().constData());
    }
    return m;
}

std::shared_ptr<TOContactsModel> TOContactsModel::initWithYaoYiYaoDic(const QVariantMap& dic)
{
    auto m = std::make_shared<TOContactsModel>();
    m->contactId = text(dic, "id");
    m->headUrl = text(dic, "headUrl");
    m->sex = text(dic, "sex");
    m->nickName = text(dic, "name");
    m->distance = text(dic, "distance");
    m->lat = text(dic, "lat");
    m->lng = text(dic, "lng");
    m->updatetime = text(dic, "updatetime");
    m->province = QStringLiteral("");
    m->district = QStringLiteral("");
    m->city = QStringLiteral("");
    return m;
}

std::shared_ptr<TOContactsModel> TOContactsModel::initWithNearByPeopleDic(const QVariantMap& dic)
{
    auto m = std::make_shared<TOContactsModel>();
    m->headUrl = text(dic, "headUrl");
    m->latitude = text(dic, "latitude");
    m->longitude = text(dic, "longitude");
    m->sex = text(dic, "sex");
    m->sign = text(dic, "sign");
    m->name = text(dic, "name");
    m->contactId = text(dic, "id");
    return m;
}

std::shared_ptr<TOContactsModel> TOContactsModel::initWithSQResultSet(const QVariantMap& row)
{
    auto m = std::make_shared<TOContactsModel>();
    fillFromFriendRow(*m, row);
    return m;
}

std::shared_ptr<TOContactsModel> TOContactsModel::initWithFriendsSQResultSet(const QVariantMap& row)
{
    auto m = std::make_shared<TOContactsModel>();
    fillFromFriendRow(*m, row);
    return m;
}

std::shared_ptr<TOContactsModel> TOContactsModel::initWithSQResultSetGroupMember(const QVariantMap& row)
{
    auto m = std::make_shared<TOContactsModel>();
    m->contactId = text(row, "id");
    m->headUrl = text(row, "headUrl");
    m->sex = withoutNullText(text(row, "sex"));
    m->sign = withoutNullText(text(row, "sign"));
    m->nickName = withoutNullText(text(row, "name"));
    m->markName = withoutNullText(text(row, "markName"));
    m->city = withoutNullText(text(row, "city"));
    m->province = withoutNullText(text(row, "province"));
    m->district = withoutNullText(text(row, "district"));
    return m;
}

void TOContactsModel::reloadContact(std::function<void(const std::optional<Contacts>& contacts)> completed)
{
    AddressBook::copyAllPeople([completed = std::move(completed)](bool granted, const QList<AddressBookEntry>& entries,
                                                                  const QString&) {
        if (!granted) {
            const QString message = AppLocalizedString(QStringLiteral("请您设置允许APP访问您的通讯录\nSettings>General>Privacy"));
            auto* alert = new AlertView(AppLocalizedString(QStringLiteral("温馨提示")), message,
                                        nullptr, QString(), {AppLocalizedString(QStringLiteral("确定"))});
            alert->show();
            if (completed)
                completed(std::nullopt);
            return;
        }
        Contacts people;
        people.reserve(entries.size());
        for (const AddressBookEntry& entry : entries) {
            auto person = std::make_shared<TOContactsModel>();
            person->nickName = (entry.lastName.isEmpty() ? QStringLiteral("") : entry.lastName) +
                               (entry.firstName.isEmpty() ? QStringLiteral("") : entry.firstName);
            if (entry.hasPhoneList)
                person->mobile = entry.phones.isEmpty() ? QStringLiteral("")
                                                        : StringFormat::iPhoneStandardFormat(entry.phones.first());
            person->contactImgData = entry.photo;
            people.append(std::move(person));
        }
        if (completed)
            completed(people);
    });
}

QString TOContactsModel::className() const
{
    return QStringLiteral("TOContactsModel");
}

QStringList TOContactsModel::propertyList() const
{
    QStringList names;
    names.reserve(int(fields().size()));
    for (const auto& field : fields())
        names.append(QLatin1String(field.first));
    return names;
}

QVariant TOContactsModel::valueForKey(const QString& ivar) const
{
    if (ivar == QLatin1String("_contactImgData"))
        return contactImgData.isNull() ? QVariant() : QVariant(contactImgData);
    for (const auto& [name, field] : fields()) {
        if (field && ivar == QLatin1String(name)) {
            const QString& value = this->*field;
            return value.isNull() ? QVariant() : QVariant(value);
        }
    }
    return {};
}

void TOContactsModel::setValueForKey(const QString& ivar, const QString& value)
{
    if (ivar == QLatin1String("_contactImgData")) {
        contactImgData = value.isNull() ? QByteArray() : value.toUtf8();
        return;
    }
    for (const auto& [name, field] : fields()) {
        if (field && ivar == QLatin1String(name)) {
            this->*field = value;
            return;
        }
    }
}
