/*
 * Answers from the settings and Qt's device list at each call and keeps no state of its own; with
 * no "denied" setting, access counts as authorized.
 */
#include "platform/media/CapturePermission.h"

#include "platform/foundation/Config.h"

#include <QDebug>
#include <QFileInfo>
#include <QCameraDevice>
#include <QMediaDevices>

CapturePermission::Status CapturePermission::audioAuthorizationStatus()
{
    return Config::value(QStringLiteral("microphone/denied"), false).toBool() ? Status::Denied : Status::Authorized;
}

CapturePermission::Status CapturePermission::videoAuthorizationStatus()
{
    return Config::value(QStringLiteral("camera/denied"), false).toBool() ? Status::Denied : Status::Authorized;
}

bool CapturePermission::isCameraAvailable()
{
    const QString source = Config::string(QStringLiteral("camera/source"));
    // A named file that does not exist is passed over, and the system's own cameras decide.
    if (!source.isEmpty() && QFileInfo(source).isFile())
        return true;
    return !QMediaDevices::videoInputs().isEmpty();
}

void CapturePermission::requestRecordPermission(const std::function<void(bool granted)>& answer)
{
    // The answer may be left empty; the call then has no effect.
    if (answer)
        answer(audioAuthorizationStatus() == Status::Authorized);
}

bool CapturePermission::openSettings()
{
    qInfo() << "settings page of the app requested; this device has none";
    return false;
}
