#pragma once

#include <QString>
#include <QVariantMap>

// One comment of a post; replyUserId is "0" for a comment that answers nobody.
class BRFeedCommentModel final {
public:
    BRFeedCommentModel() = default;
    explicit BRFeedCommentModel(const QVariantMap& dictionary);
    [[nodiscard]] static BRFeedCommentModel modelWithDictionary(const QVariantMap& dictionary);

    QString commentText;
    QString createTime;
    QString id;
    QString replyUserHeadUrl;
    QString replyUserId;
    QString replyUserName;
    QString userHeadUrl;
    QString userId;
    QString userName;

    bool operator==(const BRFeedCommentModel&) const = default;
};
