#include "app/BRDevice.h"

#include "platform/net/Reachability.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Window.h"

#include "QtPrinters.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(DeviceTest, NetworkStatusNames)
{
    BRDevice& device = BRDevice::currentDevice();
    const char* names[] = {"WIFI", "WIFI", "WIFI", "2G", "3G", "4G", "WIFI"};
    for (int type = 0; type <= 6; ++type)
        EXPECT_EQ(device.networkStatus(type), names[type]) << type;
    EXPECT_EQ(device.networkStatus(-1), "WIFI");
}

TEST(DeviceTest, NetworkTypeFromReachabilityAndRadio)
{
    BRDevice& device = BRDevice::currentDevice();
    Reachability& reachability = Reachability::sharedManager();
    struct Case {
        Reachability::Status status;
        const char* radio;
        int expected;
    };
    const Case cases[] = {
        {Reachability::ReachableViaWiFi, "CTRadioAccessTechnologyLTE", 1},
        {Reachability::ReachableViaWWAN, "CTRadioAccessTechnologyLTE", 5},
        {Reachability::ReachableViaWWAN, "CTRadioAccessTechnologyHSDPA", 4},
        {Reachability::ReachableViaWWAN, "CTRadioAccessTechnologyEdge", 3},
        {Reachability::ReachableViaWWAN, "CTRadioAccessTechnologyNRNSA", 2},
        {Reachability::ReachableViaWWAN, "", 2},
        {Reachability::NotReachable, "CTRadioAccessTechnologyLTE", 0},
    };
    for (const auto& c : cases) {
        reachability.simulateStatus(c.status);
        device.setCurrentRadioAccessTechnology(QString::fromLatin1(c.radio));
        EXPECT_EQ(device.currentNetworkType(), c.expected) << c.radio;
        EXPECT_EQ(device.isUsingWifi(), c.status == Reachability::ReachableViaWiFi);
    }
    device.setCurrentRadioAccessTechnology({});
    reachability.startMonitoring();
}

TEST(DeviceTest, FixedFacts)
{
    BRDevice& device = BRDevice::currentDevice();
    EXPECT_EQ(&device, &BRDevice::currentDevice());
    EXPECT_GE(device.cpuCount(), 1);
    EXPECT_EQ(device.isLowDevice(), device.cpuCount() < 2 && QThread::idealThreadCount() < 2);
    EXPECT_FALSE(device.machineName().isEmpty());
    EXPECT_FALSE(device.isIphone());
    EXPECT_EQ(device.suggestImagePixels(), 1228800.0);
    EXPECT_EQ(device.compressQuality(), 0.5);
}

TEST(DeviceTest, CurrentControllerComesFromTheNormalLevelWindow)
{
    auto* root = new ViewController;
    Window window;
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    EXPECT_EQ(BRDevice::currentDevice().getCurrentVC(), root);
    EXPECT_EQ(BRDevice::currentDevice().statusBarHeight(), 20);

    // An alert window in front: the answer still comes from the normal window.
    Window alert;
    alert.setWindowLevel(Window::kLevelAlert);
    alert.setRootViewController(new ViewController);
    alert.makeKeyAndVisible();
    EXPECT_EQ(BRDevice::currentDevice().getCurrentVC(), root);
}

}  // namespace
