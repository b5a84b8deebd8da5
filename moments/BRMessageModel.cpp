#include "moments/BRMessageModel.h"

#include "moments/BRFieldMessageModel.h"

BRMessageModel::BRMessageModel(const QVariantMap& d)
    : headImage(BRFieldMessageModel::textValue(d.value(QStringLiteral("headImage"))))
    , name(BRFieldMessageModel::textValue(d.value(QStringLiteral("name"))))
    , reply(BRFieldMessageModel::textValue(d.value(QStringLiteral("reply"))))
    , buildTime(BRFieldMessageModel::textValue(d.value(QStringLiteral("buildTime"))))
    , feedText(BRFieldMessageModel::textValue(d.value(QStringLiteral("feedText"))))
    , feedId(BRFieldMessageModel::textValue(d.value(QStringLiteral("feedId"))))
{
}

BRMessageModel BRMessageModel::initWithDictionary(const QVariantMap& dictionary)
{
    return BRMessageModel(dictionary);
}
