#pragma once

#include <QString>
#include <QVariantMap>

// One praise of a post.
class BRFeedPraiseModel final {
public:
    BRFeedPraiseModel() = default;
    explicit BRFeedPraiseModel(const QVariantMap& dictionary);
    [[nodiscard]] static BRFeedPraiseModel modelWithDictionary(const QVariantMap& dictionary);

    QString createTime;
    QString id;
    QString userHeadUrl;
    QString userId;
    QString userName;

    bool operator==(const BRFeedPraiseModel&) const = default;
};
