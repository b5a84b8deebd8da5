#pragma once

#include <QString>

// The phone's proximity sensor and idle timer. The proximity sensor exists unless the
// setting "device/proximity" is false; it is never near unless a test (or the developer
// menu) says so with setProximityState, which posts "UIDeviceProximityStateDidChangeNotification"
// while monitoring is on. While the idle timer is disabled the desktop is asked not to blank
// the screen: the session's screensaver (org.freedesktop.ScreenSaver on the session bus) holds
// an inhibition of the app's, released when the idle timer is enabled again; without such a
// service the screen may blank, and that is logged. Main thread.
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
    // Whether the screensaver holds the app's inhibition now.
    [[nodiscard]] static bool isIdleInhibited();
    // The bus the screensaver is asked on: the session bus, or the named connection (one made
    // with QDBusConnection::connectToBus; tests). Empty for the session bus.
    static void setIdleInhibitBus(const QString& connectionName);
};
