#include "groups/TOGroupAllInfoModel.h"

#include "platform/foundation/Values.h"

std::shared_ptr<TOGroupAllInfoModel> TOGroupAllInfoModel::initWithDic(const QVariantMap& dic)
{
    auto model = std::make_shared<TOGroupAllInfoModel>();
    model->setValuesForKeysWithDictionary(dic);
    return model;
}

void TOGroupAllInfoModel::setValuesForKeysWithDictionary(const QVariantMap& dic)
{
    for (auto it = dic.cbegin(); it != dic.cend(); ++it) {
        const QString& key = it.key();
        if (key == QLatin1String("group_mark_name"))
            group_mark_name = Values::string(*it);
        else if (key == QLatin1String("role"))
            role = Values::integer(*it);
        else if (key == QLatin1String("join_time"))
            join_time = Values::integer(*it);
        else if (key == QLatin1String("user_id"))
            user_id = Values::integer(*it);
        else if (key == QLatin1String("head_img"))
            head_img = Values::string(*it);
        else if (key == QLatin1String("name"))
            name = Values::string(*it);
        else if (key == QLatin1String("groupId"))
            groupId = Values::integer(*it);
        else if (key == QLatin1String("groupName"))
            groupName = Values::string(*it);
    }
}
