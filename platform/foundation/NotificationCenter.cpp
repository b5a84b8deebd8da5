/*
 * Keeps a list of named observers and runs the handlers that match each post, on the main thread.
 * Posts are delivered at once, queued while a Hold lives, or passed on from another thread.
 * Removal clears an observer's handler and then erases the entries without one, and a destroyed
 * owner takes the same path through its watch.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/Dispatch.h"

#include <QCoreApplication>

#include <algorithm>

NotificationCenter::NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter* center = new NotificationCenter;  // lives for the process
    return *center;
}

quint64 NotificationCenter::addObserver(QObject* owner, const QString& name, Handler handler)
{
    Q_ASSERT(Dispatch::isMainThread());
    Q_ASSERT(owner);
    Observer o;
    o.token = m_nextToken++;
    o.owner = owner;
    // The QPointer is already null when destroyed is emitted, so forgetOwner matches on this raw
    // address, which is compared but not dereferenced.
    o.ownerKey = owner;
    o.name = name;
    o.handler = std::move(handler);
    m_observers.push_back(std::move(o));
    // One watch serves all observers of an owner; a second connection would only call forgetOwner
    // again.
    if (!m_ownerWatches.contains(owner)) {
        m_ownerWatches.insert(owner, connect(owner, &QObject::destroyed, this,
                                             [this, owner] { forgetOwner(owner); }));
    }
    return m_observers.back().token;
}

void NotificationCenter::removeObserver(quint64 token)
{
    for (auto& o : m_observers) {
        if (o.token == token)
            o.handler = nullptr;
    }
    std::erase_if(m_observers, [](const Observer& o) { return !o.handler; });
}

void NotificationCenter::removeObserver(const QObject* owner)
{
    forgetOwner(owner);
}

void NotificationCenter::removeObserver(const QObject* owner, const QString& name)
{
    for (auto& o : m_observers) {
        if (o.ownerKey == owner && o.name == name)
            o.handler = nullptr;
    }
    std::erase_if(m_observers, [](const Observer& o) { return !o.handler; });
}

void NotificationCenter::forgetOwner(const QObject* owner)
{
    for (auto& o : m_observers) {
        if (o.ownerKey == owner)
            o.handler = nullptr;
    }
    std::erase_if(m_observers, [](const Observer& o) { return !o.handler; });
    if (auto it = m_ownerWatches.find(owner); it != m_ownerWatches.end()) {
        disconnect(*it);
        m_ownerWatches.erase(it);
    }
}

void NotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const Notification& notification)
{
    // The thread test comes first, so m_holds and m_held are touched here only on the main thread.
    if (Dispatch::isMainThread() && m_holds > 0)
        m_held.push_back(notification);
    else if (Dispatch::isMainThread())
        deliver(notification);
    else
        Dispatch::asyncMain([this, notification] { deliver(notification); });
}

void NotificationCenter::deliver(const Notification& notification)
{
    // Observers added during delivery wait for the next post; removed ones are skipped.
    std::vector<quint64> tokens;
    // Tokens are collected instead of iterators because a handler may add or remove observers,
    // which can move the vector's elements.
    for (const auto& o : m_observers) {
        if (o.name == notification.name)
            tokens.push_back(o.token);
    }
    for (quint64 token : tokens) {
        auto it = std::find_if(m_observers.begin(), m_observers.end(),
                               [token](const Observer& o) { return o.token == token; });
        if (it == m_observers.end() || !it->handler || !it->owner)
            continue;
        Handler handler = it->handler;  // the handler may remove itself
        handler(notification);
    }
}

int NotificationCenter::observerCount(const QString& name) const
{
    return int(std::count_if(m_observers.begin(), m_observers.end(),
                             [&](const Observer& o) { return o.name == name && o.handler; }));
}

void NotificationCenter::dropHeldSince(qsizetype mark, const QStringList& keep)
{
    // A mark equal to the size means nothing was posted since it was taken. With A, B, C held,
    // mark 1 and keep holding C, only B is dropped.
    if (mark < 0 || mark >= qsizetype(m_held.size()))
        return;
    const auto from = m_held.begin() + mark;
    m_held.erase(std::remove_if(from, m_held.end(), [&](const Notification& n) { return !keep.contains(n.name); }), m_held.end());
}

NotificationCenter::Hold::Hold()
{
    ++defaultCenter().m_holds;
}

NotificationCenter::Hold::~Hold()
{
    NotificationCenter& center = defaultCenter();
    if (--center.m_holds > 0)
        return;
    // The queue is emptied before delivery, so a handler that posts does not grow the vector being
    // walked. The hold count is zero by now, so such a post goes out at once, ahead of the held
    // ones still left.
    std::vector<Notification> held;
    held.swap(center.m_held);
    for (const Notification& notification : held)
        center.deliver(notification);
}
