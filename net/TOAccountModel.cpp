#include "net/TOAccountModel.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

namespace {

// A value as the field holds it: null when missing or JSON null, else its text.
QString field(const QVariantMap& source, const QString& key)
{
    const auto it = source.constFind(key);
    if (it == source.cend() || Values::isMissing(*it))
        return {};
    return Values::string(*it);
}

// Fields filled from a source, with the source's key for each.
struct Mapping {
    QString TOAccountModel::*member;
    const char* dicKey;
    const char* columnKey;
};

const Mapping kMappings[] = {
    {&TOAccountModel::account, "account", "account"},
    {&TOAccountModel::country, "country", "country"},
    {&TOAccountModel::password, "pwd", "password"},
    {&TOAccountModel::headUrl, "headUrl", "headUrl"},
    {&TOAccountModel::birthday, "birthday", "birthday"},
    {&TOAccountModel::city, "city", "city"},
    {&TOAccountModel::createTime, "createTime", "createTime"},
    {&TOAccountModel::detail, "detail", "detail"},
    {&TOAccountModel::district, "district", "district"},
    {&TOAccountModel::uid, "id", "uid"},
    {&TOAccountModel::isOnline, "isOnline", "isOnline"},
    {&TOAccountModel::mail, "mail", "mail"},
    {&TOAccountModel::mobile, "mobile", "mobile"},
    {&TOAccountModel::name, "name", "name"},
    {&TOAccountModel::nickName, "nickName", "nickName"},
    {&TOAccountModel::province, "province", "province"},
    {&TOAccountModel::sex, "sex", "sex"},
    {&TOAccountModel::sign, "sign", "sign"},
    {&TOAccountModel::status, "status", "status"},
    {&TOAccountModel::needAuth, "needAuth", "needAuth"},
    {&TOAccountModel::notificationNew, "newNotification", "newNotification"},
    {&TOAccountModel::searchMobile, "searchMobile", "searchMobile"},
    {&TOAccountModel::idNo, "idNo", "idNo"},
    {&TOAccountModel::isAuth, "isAuth", "isAuth"},
    {&TOAccountModel::realName, "realName", "realName"},
};

}  // namespace

TOAccountModel TOAccountModel::initWithDic(const QVariantMap& dic)
{
    TOAccountModel model;
    for (const Mapping& m : kMappings)
        model.*m.member = field(dic, QLatin1String(m.dicKey));
    return model;
}

TOAccountModel TOAccountModel::initWithSQResultSet(const QVariantMap& row)
{
    TOAccountModel model;
    for (const Mapping& m : kMappings) {
        QString value = field(row, QLatin1String(m.columnKey));
        // The update statements spell the avatar column "headurl".
        if (value.isNull() && m.member == &TOAccountModel::headUrl)
            value = field(row, QStringLiteral("headurl"));
        model.*m.member = value;
    }
    return model;
}

TOAccountModel TOAccountModel::myself()
{
    const QVariantMap myInfo = UserDefaults::standard().dictionaryForKey(QStringLiteral("myInfo"));
    TOAccountModel model = initWithDic(myInfo);
    // The pay-password state the login and the pay-password screens keep in the stored user:
    // the empty text (never null) when the user has none, null when the field is missing.
    const QVariant payInfo = myInfo.value(QStringLiteral("payInfo"));
    model.payInfo = Values::string(payInfo);
    if (model.payInfo.isNull() && payInfo.typeId() == QMetaType::QString)
        model.payInfo = QLatin1String("");
    return model;
}
