#pragma once

#include <QString>

// The phone's proximity sensor and idle timer. The proximity sensor exists unless the
// setting "device/proximity" is false; it is never near unless a test (or the developer
// menu) says so with setProximityState, which posts "UIDeviceProximityStateDidChangeNotification"
// while monitoring is on. The idle timer only records whether it is disabled. Main thread.
class DeviceSensors final {
public:
    static inline const QString kProximityStateDidChange = QStringLiteral("UIDeviceProximityStateDidChangeNotification");

    DeviceSensors() = delete;

    // Turning monitoring on fails (stays off) on a device without the sensor.
    static void setProximityMonitoringEnabled(bool enabled);
    [[nodiscard]] static bool isProximityMonitoringEnabled();
    [[nodiscard]] static bool proximityState();
    static void setProximityState(bool near);

    static void setIdleTimerDisabled(bool disabled);
    [[nodiscard]] static bool isIdleTimerDisabled();
};
