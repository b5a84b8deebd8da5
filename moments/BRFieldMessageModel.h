#pragma once

#include "moments/BRFeedCommentModel.h"
#include "moments/BRFeedPraiseModel.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

// One moments post as the server sends it (and the feed cache stores it).
class BRFieldMessageModel final {
public:
    BRFieldMessageModel() = default;
    explicit BRFieldMessageModel(const QVariantMap& dictionary);
    [[nodiscard]] static std::shared_ptr<BRFieldMessageModel> modelWithDictionary(const QVariantMap& dictionary);

    // The text form of a reply value: texts as they are, whole numbers in decimal, anything
    // else (missing, null, objects) the null text.
    [[nodiscard]] static QString textValue(const QVariant& value);

    QString belongUserId;
    QString createTime;
    QString feedId;
    QString feedImgs;
    QString feedText;
    QString id;
    QString isBlock;
    QString status;
    QString userHeadUrl;
    QString userId;
    QString userName;
    QList<BRFeedCommentModel> imFeedComments;
    QList<BRFeedPraiseModel> imFeedPraises;

    bool operator==(const BRFieldMessageModel&) const = default;
};
