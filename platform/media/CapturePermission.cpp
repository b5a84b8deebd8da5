#include "platform/media/CapturePermission.h"

#include "platform/foundation/Config.h"

#include <QDebug>

CapturePermission::Status CapturePermission::audioAuthorizationStatus()
{
    return Config::value(QStringLiteral("microphone/denied"), false).toBool() ? Status::Denied : Status::Authorized;
}

void CapturePermission::requestRecordPermission(const std::function<void(bool granted)>& answer)
{
    if (answer)
        answer(audioAuthorizationStatus() == Status::Authorized);
}

bool CapturePermission::openSettings()
{
    qInfo() << "settings page of the app requested; this device has none";
    return false;
}
