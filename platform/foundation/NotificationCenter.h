#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <vector>

struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// Named notifications delivered to observers on the main thread. A post on the main
// thread is delivered synchronously, in the order observers were added; a post from
// another thread is handed to the main thread.
class NotificationCenter final : public QObject {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // The observer lives until removed or until owner is destroyed. Returns a token
    // for removeObserver(token).
    quint64 addObserver(QObject* owner, const QString& name, Handler handler);
    void removeObserver(quint64 token);
    void removeObserver(const QObject* owner);
    void removeObserver(const QObject* owner, const QString& name);

    void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});
    void post(const Notification& notification);

    [[nodiscard]] int observerCount(const QString& name) const;

    // How many posts wait under the holds now. Work undone after it posted (a store batch that
    // was not committed) forgets the posts made since its mark, except those named in keep.
    [[nodiscard]] qsizetype heldCount() const { return qsizetype(m_held.size()); }
    void dropHeldSince(qsizetype mark, const QStringList& keep = {});

    // While one lives, posts made on the main thread wait; the outermost one delivers them, in
    // order, when it ends (work that stores several things and announces each after storing).
    class Hold final {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

private:
    NotificationCenter();
    struct Observer {
        quint64 token = 0;
        QPointer<QObject> owner;
        const QObject* ownerKey = nullptr;
        QString name;
        Handler handler;
    };
    void deliver(const Notification& notification);
    void forgetOwner(const QObject* owner);

    std::vector<Observer> m_observers;
    QHash<const QObject*, QMetaObject::Connection> m_ownerWatches;
    quint64 m_nextToken = 1;
    int m_holds = 0;
    std::vector<Notification> m_held;
};
