#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

// A plain model type as the generic object store sees it: its type name, its own fields
// (the instance-variable names, with their leading underscore, in declaration order),
// and reading and setting a field by name.
class BRDBModel {
public:
    virtual ~BRDBModel() = default;

    [[nodiscard]] virtual QString className() const = 0;
    [[nodiscard]] virtual QStringList propertyList() const = 0;
    // An unset field gives an invalid QVariant.
    [[nodiscard]] virtual QVariant valueForKey(const QString& ivar) const = 0;
    // A null text unsets the field. Unknown names are ignored.
    virtual void setValueForKey(const QString& ivar, const QString& value) = 0;
};

// The model types the generic store can rebuild by name.
namespace BRDBModelRegistry {

using Factory = std::function<std::shared_ptr<BRDBModel>()>;

void registerClass(const QString& className, Factory factory);
[[nodiscard]] bool isRegistered(const QString& className);
// An empty instance of the named type, or nullptr for a name that names no type.
[[nodiscard]] std::shared_ptr<BRDBModel> makeInstance(const QString& className);
// The type's own field names in declaration order; empty for an unknown name.
[[nodiscard]] QStringList propertyList(const QString& className);

}  // namespace BRDBModelRegistry
