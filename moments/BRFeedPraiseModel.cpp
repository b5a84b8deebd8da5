#include "moments/BRFeedPraiseModel.h"

#include "moments/BRFieldMessageModel.h"

BRFeedPraiseModel::BRFeedPraiseModel(const QVariantMap& d)
    : createTime(BRFieldMessageModel::textValue(d.value(QStringLiteral("createTime"))))
    , id(BRFieldMessageModel::textValue(d.value(QStringLiteral("id"))))
    , userHeadUrl(BRFieldMessageModel::textValue(d.value(QStringLiteral("userHeadUrl"))))
    , userId(BRFieldMessageModel::textValue(d.value(QStringLiteral("userId"))))
    , userName(BRFieldMessageModel::textValue(d.value(QStringLiteral("userName"))))
{
}

BRFeedPraiseModel BRFeedPraiseModel::modelWithDictionary(const QVariantMap& dictionary)
{
    return BRFeedPraiseModel(dictionary);
}
