#include "profile/TOUserInfoModel.h"

#include <QVariant>

namespace {

// Texts as key-value coding sets them: a number becomes its decimal text, a missing or null
// value stays null.
QString userInfoText(const QVariantMap& dictionary, const char* key)
{
    const QVariant value = dictionary.value(QLatin1String(key));
    if (!value.isValid() || value.isNull())
        return {};
    if (value.canConvert<QString>())
        return value.toString();
    return {};
}

}  // namespace

TOUserInfoModel TOUserInfoModel::fromDictionary(const QVariantMap& dictionary)
{
    TOUserInfoModel model;
    model.head_img = userInfoText(dictionary, "head_img");
    model.userId = userInfoText(dictionary, "id");
    model.mail = userInfoText(dictionary, "mail");
    model.mobile = userInfoText(dictionary, "mobile");
    model.name = userInfoText(dictionary, "name");
    model.nick_name = userInfoText(dictionary, "nick_name");
    model.sex = userInfoText(dictionary, "sex");
    return model;
}
