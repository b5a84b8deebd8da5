#pragma once

#include <functional>

// The device's permissions to capture audio (the microphone) and video (the camera). A
// desktop grants them; the settings "[microphone] denied" and "[camera] denied" (true)
// refuse them, as a user who said no on the phone.
// Main thread.
class CapturePermission final {
public:
    enum class Status { NotDetermined, Restricted, Denied, Authorized };

    CapturePermission() = delete;

    [[nodiscard]] static Status audioAuthorizationStatus();
    // The camera's permission: "[camera] denied" (true) refuses it.
    [[nodiscard]] static Status videoAuthorizationStatus();
    // Whether there is a camera: Qt Multimedia lists one, or "[camera] source" names a
    // picture or video file that stands in for it.
    [[nodiscard]] static bool isCameraAvailable();
    // Asks for the permission; answer runs at once with the decision.
    static void requestRecordPermission(const std::function<void(bool granted)>& answer);
    // Opens the app's page of the system settings; false where there is none (a desktop
    // has none: the request is logged).
    static bool openSettings();
};
