#pragma once

#include <QList>
#include <QString>

// The phone's capture devices and their authorisation, on a desktop. With the setting
// "webrtc/testSources" the devices are stand-ins: a microphone playing a sine tone of
// "webrtc/toneHz" (440 by default) and a front and a back camera showing the test patterns
// "webrtc/frontPattern" and "webrtc/backPattern". Otherwise the microphones and cameras
// come from GStreamer's device monitor (the first camera counts as the front one, the
// second as the back one), or from the files named by "camera/source" and
// "microphone/source". Authorisation is the setting "camera/authorization" or
// "microphone/authorization": "authorized" (default), "denied", "restricted" or
// "notDetermined". Main thread.
class CaptureDevice final {
public:
    enum class MediaType { Audio, Video };
    enum class Position { Unspecified, Front, Back };
    enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

    struct Device {
        QString uniqueID;
        QString localizedName;
        Position position = Position::Unspecified;
        MediaType mediaType = MediaType::Video;
        // The GStreamer source that captures it.
        QString sourceDescription;
    };

    CaptureDevice() = delete;

    [[nodiscard]] static QList<Device> devicesWithMediaType(MediaType type);
    // The device of that name among the devices of both kinds; nullopt-like: empty uniqueID.
    [[nodiscard]] static Device deviceWithLocalizedName(const QString& name);
    [[nodiscard]] static AuthorizationStatus authorizationStatusForMediaType(MediaType type);
    // The app's own settings page: a desktop has none, so it cannot be opened; a request to
    // open it all the same is counted and logged.
    [[nodiscard]] static bool canOpenSettings() { return false; }
    static void openSettings();
    [[nodiscard]] static int settingsOpened();
};
