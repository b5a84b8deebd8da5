#pragma once

#include <QString>

// Four text settings kept in the user defaults from an earlier design; nothing uses them.
class RCDSettingUserDefaults final {
public:
    RCDSettingUserDefaults() = delete;

    static void setRCAppKey(const QString& value);
    [[nodiscard]] static QString getRCAppKey();
    static void setRCDemoServer(const QString& value);
    [[nodiscard]] static QString getRCDemoServer();
    static void setRCNaviServer(const QString& value);
    [[nodiscard]] static QString getRCNaviServer();
    static void setRCFileServer(const QString& value);
    [[nodiscard]] static QString getRCFileServer();
};
