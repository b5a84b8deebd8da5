/*
 * Turns a dictionary into a person entry, one key at a time. The factory makes an empty entry and
 * passes the whole dictionary on; each pair then goes through a single setter that matches the key
 * to a text field and stores the value as text. Fields whose keys are absent keep what they held,
 * so a second dictionary can update an existing entry.
 */
#include "contacts/TOFriendsInfoModel.h"

std::shared_ptr<TOFriendsInfoModel> TOFriendsInfoModel::initWithDic(const QVariantMap& dic)
{
    auto model = std::make_shared<TOFriendsInfoModel>();
    model->setValuesForKeysWithDictionary(dic);
    return model;
}

void TOFriendsInfoModel::setValuesForKeysWithDictionary(const QVariantMap& dic)
{
    for (auto it = dic.constBegin(); it != dic.constEnd(); ++it)
        setValueForKey(it.key(), it.value());
}

void TOFriendsInfoModel::setValueForKey(const QString& key, const QVariant& value)
{
    QString* field = nullptr;
    if (key == QLatin1String("create_time"))
        field = &create_time;
    else if (key == QLatin1String("friend_id"))
        field = &friend_id;
    else if (key == QLatin1String("head_img"))
        field = &head_img;
    else if (key == QLatin1String("mark_name"))
        field = &mark_name;
    else if (key == QLatin1String("star_time"))
        field = &star_time;
    else if (key == QLatin1String("start_mark"))
        field = &start_mark;
    else if (key == QLatin1String("mobile"))
        field = &mobile;
    else if (key == QLatin1String("searchContent"))
        field = &searchContent;
    else if (key == QLatin1String("name"))
        field = &name;
    // Leaving here keeps the null pointer from being written through below.
    if (!field)
        return;
    // Numbers and bools become text too: 42 is stored as "42" and true as "true". A null, list or
    // map value clears whatever the field held before.
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        *field = value.toString();
        break;
    default:
        *field = QString();
        break;
    }
}
