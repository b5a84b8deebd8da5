#pragma once

#include "moments/BRFieldMessageModel.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

// One page of a post list.
class BRFieldModel final {
public:
    BRFieldModel() = default;
    explicit BRFieldModel(const QVariantMap& dictionary);
    [[nodiscard]] static BRFieldModel modelWithDictionary(const QVariantMap& dictionary);

    QString orderBy;
    QString orderType;
    QString pageNo;
    QString pageSize;
    QString skip;
    QString totalCount;
    QString totalPage;
    QList<std::shared_ptr<BRFieldMessageModel>> list;
};
