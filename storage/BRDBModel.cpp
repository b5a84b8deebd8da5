/*
 * Maps type names to factories, so that the store can build objects and learn field lists from a
 * name alone. Every access goes through one registry and its mutex, as callers may be on different
 * threads.
 */
#include "storage/BRDBModel.h"

#include "contacts/TOContactsModel.h"
#include "messaging/BRChatStatusModel.h"

#include <QHash>
#include <QMutex>

namespace BRDBModelRegistry {
namespace {

struct Registry {
    QMutex mutex;
    QHash<QString, Factory> factories;

    Registry()
    {
        factories.insert(QStringLiteral("BRChatStatusModel"),
                         [] { return std::make_shared<BRChatStatusModel>(); });
        factories.insert(QStringLiteral("TOContactsModel"),
                         [] { return std::make_shared<TOContactsModel>(); });
    }
};

Registry& registry()
{
    // Never deleted, so it can still be used while other static objects are being destroyed at
    // exit.
    static Registry* instance = new Registry;
    return *instance;
}

}  // namespace

void registerClass(const QString& className, Factory factory)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    // A name registered again takes the new factory.
    r.factories.insert(className, std::move(factory));
}

bool isRegistered(const QString& className)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.factories.contains(className);
}

std::shared_ptr<BRDBModel> makeInstance(const QString& className)
{
    Registry& r = registry();
    Factory factory;
    {
        // The factory is copied under the lock and called after it, so a factory may itself use
        // the registry without blocking on the mutex.
        QMutexLocker lock(&r.mutex);
        factory = r.factories.value(className);
    }
    return factory ? factory() : nullptr;
}

QStringList propertyList(const QString& className)
{
    // Field lists belong to instances, so an empty one is built just to ask it.
    const auto model = makeInstance(className);
    return model ? model->propertyList() : QStringList();
}

}  // namespace BRDBModelRegistry
