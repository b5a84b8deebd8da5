#include "moments/BRFeedCommentModel.h"

#include "moments/BRFieldMessageModel.h"

BRFeedCommentModel::BRFeedCommentModel(const QVariantMap& d)
    : commentText(BRFieldMessageModel::textValue(d.value(QStringLiteral("commentText"))))
    , createTime(BRFieldMessageModel::textValue(d.value(QStringLiteral("createTime"))))
    , id(BRFieldMessageModel::textValue(d.value(QStringLiteral("id"))))
    , replyUserHeadUrl(BRFieldMessageModel::textValue(d.value(QStringLiteral("replyUserHeadUrl"))))
    , replyUserId(BRFieldMessageModel::textValue(d.value(QStringLiteral("replyUserId"))))
    , replyUserName(BRFieldMessageModel::textValue(d.value(QStringLiteral("replyUserName"))))
    , userHeadUrl(BRFieldMessageModel::textValue(d.value(QStringLiteral("userHeadUrl"))))
    , userId(BRFieldMessageModel::textValue(d.value(QStringLiteral("userId"))))
    , userName(BRFieldMessageModel::textValue(d.value(QStringLiteral("userName"))))
{
}

BRFeedCommentModel BRFeedCommentModel::modelWithDictionary(const QVariantMap& dictionary)
{
    return BRFeedCommentModel(dictionary);
}
