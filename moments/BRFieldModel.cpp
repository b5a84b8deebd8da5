#include "moments/BRFieldModel.h"

#include <QVariantList>

BRFieldModel::BRFieldModel(const QVariantMap& d)
    : orderBy(BRFieldMessageModel::textValue(d.value(QStringLiteral("orderBy"))))
    , orderType(BRFieldMessageModel::textValue(d.value(QStringLiteral("orderType"))))
    , pageNo(BRFieldMessageModel::textValue(d.value(QStringLiteral("pageNo"))))
    , pageSize(BRFieldMessageModel::textValue(d.value(QStringLiteral("pageSize"))))
    , skip(BRFieldMessageModel::textValue(d.value(QStringLiteral("skip"))))
    , totalCount(BRFieldMessageModel::textValue(d.value(QStringLiteral("totalCount"))))
    , totalPage(BRFieldMessageModel::textValue(d.value(QStringLiteral("totalPage"))))
{
    // An element that is no object has none of the keys: an empty post in its place.
    for (const QVariant& item : d.value(QStringLiteral("list")).toList())
        list.append(BRFieldMessageModel::modelWithDictionary(item.toMap()));
}

BRFieldModel BRFieldModel::modelWithDictionary(const QVariantMap& dictionary)
{
    return BRFieldModel(dictionary);
}
