/*
 * Drives the shared reachability monitor in two ways: by starting it and waiting for a real
 * report, and by feeding it simulated statuses. Both tests use the one shared object and give it
 * callbacks that capture locals by reference, so each ends by stopping the monitor and clearing
 * the block.
 */
#include "QtPrinters.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(Reachability, ReportsOnceAfterStartThenOnlyChanges)
{
    Reachability& r = Reachability::sharedManager();
    QList<int> reported;
    r.setReachabilityStatusChangeBlock([&](Reachability::Status s) { reported << int(s); });
    r.startMonitoring();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !reported.isEmpty(); }, 3000));
    EXPECT_NE(reported.first(), int(Reachability::Unknown));
    // Another 100 ms of event loop gives a repeated report time to arrive and push the count past
    // one.
    testsupport::pump(100);
    EXPECT_EQ(reported.size(), 1);
    r.stopMonitoring();
    r.setReachabilityStatusChangeBlock(nullptr);
}

TEST(Reachability, SimulatedStatusesReachTheBlockAndTheNotification)
{
    Reachability& r = Reachability::sharedManager();
    QList<int> reported;
    QList<int> posted;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, Reachability::kDidChangeNotification,
                                                    [&](const Notification& n) { posted << n.userInfo.value("status").toInt(); });
    r.setReachabilityStatusChangeBlock([&](Reachability::Status s) { reported << int(s); });
    r.simulateStatus(Reachability::NotReachable);
    EXPECT_FALSE(r.isReachable());
    r.simulateStatus(Reachability::ReachableViaWWAN);
    EXPECT_TRUE(r.isReachable());
    // No event loop runs between the simulated statuses and these checks, so both deliveries must
    // happen inside simulateStatus.
    EXPECT_EQ(reported, (QList<int>{0, 1}));
    EXPECT_EQ(posted, (QList<int>{0, 1}));
    r.stopMonitoring();
    r.setReachabilityStatusChangeBlock(nullptr);
}
