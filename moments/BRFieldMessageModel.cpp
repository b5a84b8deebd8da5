#include "moments/BRFieldMessageModel.h"

#include <QVariantList>

#include <cmath>

QString BRFieldMessageModel::textValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return {};
    }
}

BRFieldMessageModel::BRFieldMessageModel(const QVariantMap& d)
    : belongUserId(textValue(d.value(QStringLiteral("belongUserId"))))
    , createTime(textValue(d.value(QStringLiteral("createTime"))))
    , feedId(textValue(d.value(QStringLiteral("feedId"))))
    , feedImgs(textValue(d.value(QStringLiteral("feedImgs"))))
    , feedText(textValue(d.value(QStringLiteral("feedText"))))
    , id(textValue(d.value(QStringLiteral("id"))))
    , isBlock(textValue(d.value(QStringLiteral("isBlock"))))
    , status(textValue(d.value(QStringLiteral("status"))))
    , userHeadUrl(textValue(d.value(QStringLiteral("userHeadUrl"))))
    , userId(textValue(d.value(QStringLiteral("userId"))))
    , userName(textValue(d.value(QStringLiteral("userName"))))
{
    // Elements that are no objects have none of the keys: empty entries in their places.
    for (const QVariant& item : d.value(QStringLiteral("imFeedComments")).toList())
        imFeedComments.append(BRFeedCommentModel(item.toMap()));
    for (const QVariant& item : d.value(QStringLiteral("imFeedPraises")).toList())
        imFeedPraises.append(BRFeedPraiseModel(item.toMap()));
}

std::shared_ptr<BRFieldMessageModel> BRFieldMessageModel::modelWithDictionary(const QVariantMap& dictionary)
{
    return std::make_shared<BRFieldMessageModel>(dictionary);
}
