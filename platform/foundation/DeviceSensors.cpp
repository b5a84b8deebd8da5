#include "platform/foundation/DeviceSensors.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"

namespace {
bool g_monitoring = false;
bool g_near = false;
bool g_idleTimerDisabled = false;
}  // namespace

void DeviceSensors::setProximityMonitoringEnabled(bool enabled)
{
    g_monitoring = enabled && Config::value(QStringLiteral("device/proximity"), true).toBool();
    if (!g_monitoring)
        g_near = false;
}

bool DeviceSensors::isProximityMonitoringEnabled()
{
    return g_monitoring;
}

bool DeviceSensors::proximityState()
{
    return g_monitoring && g_near;
}

void DeviceSensors::setProximityState(bool near)
{
    if (!g_monitoring || g_near == near)
        return;
    g_near = near;
    NotificationCenter::defaultCenter().post(kProximityStateDidChange);
}

void DeviceSensors::setIdleTimerDisabled(bool disabled)
{
    g_idleTimerDisabled = disabled;
}

bool DeviceSensors::isIdleTimerDisabled()
{
    return g_idleTimerDisabled;
}
