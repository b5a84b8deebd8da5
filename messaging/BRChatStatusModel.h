#pragma once

#include "storage/BRDBModel.h"

#include <QString>

// The message id of a call request that was sent; a row of the peer's "br_" table in the
// generic object store.
class BRChatStatusModel final : public BRDBModel {
public:
    QString msgId;

    [[nodiscard]] QString className() const override;
    [[nodiscard]] QStringList propertyList() const override;
    [[nodiscard]] QVariant valueForKey(const QString& ivar) const override;
    void setValueForKey(const QString& ivar, const QString& value) override;
};
