/*
 * Answers questions about the connection, the hardware and the screen in front, reading
 * reachability, Qt or the system afresh on each call. The state it keeps is the radio name and the
 * table that maps such names to network types; currentNetworkType combines the two, and
 * networkStatus turns the resulting number into text.
 */
#include "app/BRDevice.h"

#include "platform/net/Reachability.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Window.h"

#include <QGuiApplication>
#include <QSysInfo>
#include <QThread>

#include <sys/utsname.h>
#include <unistd.h>

BRDevice& BRDevice::currentDevice()
{
    static BRDevice device;  // one-time creation is thread-safe
    return device;
}

BRDevice::BRDevice()
{
    const auto type = [](int number) { return QVariant(number); };
    // The numbers must agree with the cases in networkStatus; a new number without a case there
    // would read as "WIFI".
    m_networkTypes = {
        {QStringLiteral("CTRadioAccessTechnologyGPRS"), type(3)},
        {QStringLiteral("CTRadioAccessTechnologyEdge"), type(3)},
        {QStringLiteral("CTRadioAccessTechnologyWCDMA"), type(4)},
        {QStringLiteral("CTRadioAccessTechnologyHSDPA"), type(4)},
        {QStringLiteral("CTRadioAccessTechnologyHSUPA"), type(4)},
        {QStringLiteral("CTRadioAccessTechnologyCDMA1x"), type(4)},
        {QStringLiteral("CTRadioAccessTechnologyCDMAEVDORev0"), type(4)},
        {QStringLiteral("CTRadioAccessTechnologyCDMAEVDORevA"), type(4)},
        {QStringLiteral("CTRadioAccessTechnologyCDMAEVDORevB"), type(4)},
        {QStringLiteral("CTRadioAccessTechnologyeHRPD"), type(4)},
        {QStringLiteral("CTRadioAccessTechnologyLTE"), type(5)},
    };
}

int BRDevice::currentNetworkType() const
{
    switch (Reachability::sharedManager().networkReachabilityStatus()) {
    case Reachability::ReachableViaWiFi:
        return 1;
    case Reachability::ReachableViaWWAN: {
        // An empty or unlisted radio name finds no entry and gives 2, while the LTE name gives 5,
        // which networkStatus shows as "4G".
        const QVariant number = m_networkTypes.value(m_radioAccessTechnology);
        return number.isValid() ? number.toInt() : 2;
    }
    default:
        return 0;
    }
}

QString BRDevice::networkStatus(int networkType) const
{
    switch (networkType) {
    case 3:
        return QStringLiteral("2G");
    case 4:
        return QStringLiteral("3G");
    case 5:
        return QStringLiteral("4G");
    // This takes in 0 (not reachable) and 2 (unlisted cellular) as well, so the text cannot serve
    // as a test for Wi-Fi; isUsingWifi can.
    default:
        return QStringLiteral("WIFI");
    }
}

bool BRDevice::isUsingWifi() const
{
    return Reachability::sharedManager().networkReachabilityStatus() == Reachability::ReachableViaWiFi;
}

bool BRDevice::isInBackground() const
{
    // An inactive application counts as in the background too, even if its window is still
    // visible.
    return QGuiApplication::applicationState() != Qt::ApplicationActive;
}

int BRDevice::cpuCount() const
{
    const long count = sysconf(_SC_NPROCESSORS_CONF);
    // A failed query returns -1; callers then get 1, so the count is never zero or negative.
    return count > 0 ? int(count) : 1;
}

bool BRDevice::isLowDevice() const
{
    // Qt gives 1 when it cannot detect the cores, so such a device counts as low.
    return QThread::idealThreadCount() < 2;
}

QString BRDevice::model() const
{
    return QSysInfo::productType();
}

bool BRDevice::isIphone() const
{
    return model() == QLatin1String("iPhone");
}

QString BRDevice::machineName() const
{
    struct utsname info {};
    if (uname(&info) != 0)
        return {};
    return QString::fromUtf8(info.machine);
}

double BRDevice::statusBarHeight() const
{
    // Asks for the main screen only once one exists; before that the height is 0.
    return Screen::exists() ? Screen::main().statusBarFrame().height() : 0;
}

ViewController* BRDevice::getCurrentVC() const
{
    Window* window = Window::keyWindow();
    // The key window may lie above the normal level, so the first normal window is taken instead;
    // if there is none, the key window stays.
    if (window && window->windowLevel() != Window::kLevelNormal) {
        for (Window* candidate : Window::windows()) {
            if (candidate->windowLevel() == Window::kLevelNormal) {
                window = candidate;
                break;
            }
        }
    }
    if (!window)
        return nullptr;
    for (QObject* child : window->children()) {
        auto* subview = qobject_cast<QWidget*>(child);
        if (!subview)
            continue;
        if (ViewController* controller = ViewController::forView(subview))
            return controller;
        // Only the first child that is a widget is considered. If it belongs to no controller, the
        // search ends and the root controller is the answer.
        break;
    }
    return window->rootViewController();
}
