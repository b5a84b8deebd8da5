#pragma once

#include <functional>

// The device's permission to capture audio (the microphone). A desktop grants it; the
// setting "[microphone] denied" (true) refuses it, as a user who said no on the phone.
// Main thread.
class CapturePermission final {
public:
    enum class Status { NotDetermined, Restricted, Denied, Authorized };

    CapturePermission() = delete;

    [[nodiscard]] static Status audioAuthorizationStatus();
    // Asks for the permission; answer runs at once with the decision.
    static void requestRecordPermission(const std::function<void(bool granted)>& answer);
    // Opens the app's page of the system settings; false where there is none (a desktop
    // has none: the request is logged).
    static bool openSettings();
};
