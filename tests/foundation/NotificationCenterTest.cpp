#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "TestSupport.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

TEST(NotificationCenter, DeliversSynchronouslyInOrderWithObjectAndUserInfo)
{
    QObject owner;
    QStringList seen;
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(&owner, "n", [&](const Notification& n) {
        seen << "first:" + n.object.toString() + ":" + n.userInfo.value("k").toString();
    });
    center.addObserver(&owner, "n", [&](const Notification&) { seen << "second"; });
    center.addObserver(&owner, "other", [&](const Notification&) { seen << "other"; });
    center.post("n", QString("obj"), {{"k", 7}});
    EXPECT_EQ(seen, (QStringList{"first:obj:7", "second"}));
    center.removeObserver(&owner);
}

TEST(NotificationCenter, OffThreadPostIsDeliveredOnMainThread)
{
    QObject owner;
    std::atomic<bool> onMain{false};
    std::atomic<int> count{0};
    NotificationCenter::defaultCenter().addObserver(&owner, "bg", [&](const Notification&) {
        onMain = Dispatch::isMainThread();
        ++count;
    });
    QThread* thread = QThread::create([] { NotificationCenter::defaultCenter().post("bg"); });
    thread->start();
    thread->wait();
    delete thread;
    EXPECT_EQ(count.load(), 0);  // not yet: waits for the main loop
    ASSERT_TRUE(testsupport::waitUntil([&] { return count.load() == 1; }));
    EXPECT_TRUE(onMain.load());
}

TEST(NotificationCenter, DestroyedOwnerAndSelfRemovalAreSafe)
{
    auto& center = NotificationCenter::defaultCenter();
    int calls = 0;
    {
        QObject owner;
        center.addObserver(&owner, "gone", [&](const Notification&) { ++calls; });
        EXPECT_EQ(center.observerCount("gone"), 1);
    }
    EXPECT_EQ(center.observerCount("gone"), 0);
    center.post("gone");
    EXPECT_EQ(calls, 0);

    // An observer that removes itself and another one during delivery.
    QObject a, b;
    quint64 tokenB = 0;
    center.addObserver(&a, "self", [&](const Notification&) {
        ++calls;
        center.removeObserver(&a);
        center.removeObserver(tokenB);
    });
    tokenB = center.addObserver(&b, "self", [&](const Notification&) { calls += 100; });
    center.post("self");
    center.post("self");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, HeldPostsOfUndoneWorkAreForgottenExceptTheOnesKept)
{
    QObject owner;
    QStringList seen;
    auto& center = NotificationCenter::defaultCenter();
    for (const char* name : {"message", "damaged"})
        center.addObserver(&owner, name, [&](const Notification& n) { seen << n.name + ":" + n.object.toString(); });
    {
        NotificationCenter::Hold hold;
        center.post("message", QString("before"));
        const qsizetype mark = center.heldCount();
        center.post("message", QString("a"));
        center.post("damaged", QString("file"));
        center.post("message", QString("b"));
        // The work after the mark is undone: its announcements go, the kept notice stays.
        center.dropHeldSince(mark, {QStringLiteral("damaged")});
        EXPECT_EQ(center.heldCount(), mark + 1);
        center.post("message", QString("a"));
        center.dropHeldSince(center.heldCount() + 5);  // a mark past the end drops nothing
        EXPECT_TRUE(seen.isEmpty());
    }
    EXPECT_EQ(seen, (QStringList{"message:before", "damaged:file", "message:a"}));
    center.removeObserver(&owner);
}
