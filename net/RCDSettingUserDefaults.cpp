/*
 * Reads and writes four text settings in the standard user defaults through one pair of helpers,
 * with a synchronize() after each write. A setter and its getter each spell out the key, so the
 * two texts must be changed together.
 */
#include "net/RCDSettingUserDefaults.h"

#include "platform/foundation/UserDefaults.h"

namespace {

void set(const QString& value, const char* key)
{
    // A null string is passed on as an invalid QVariant, so the defaults can tell it from a text
    // that is merely empty.
    UserDefaults::standard().setObject(value.isNull() ? QVariant() : QVariant(value), QLatin1String(key));
    UserDefaults::standard().synchronize();
}

QString get(const char* key)
{
    return UserDefaults::standard().stringForKey(QLatin1String(key));
}

}  // namespace

void RCDSettingUserDefaults::setRCAppKey(const QString& value) { set(value, "rcAppKeySettingKey"); }
QString RCDSettingUserDefaults::getRCAppKey() { return get("rcAppKeySettingKey"); }
void RCDSettingUserDefaults::setRCDemoServer(const QString& value) { set(value, "rcDemoServerSettingKey"); }
QString RCDSettingUserDefaults::getRCDemoServer() { return get("rcDemoServerSettingKey"); }
void RCDSettingUserDefaults::setRCNaviServer(const QString& value) { set(value, "rcNaviServerSettingKey"); }
QString RCDSettingUserDefaults::getRCNaviServer() { return get("rcNaviServerSettingKey"); }
void RCDSettingUserDefaults::setRCFileServer(const QString& value) { set(value, "rcFileServerSettingKey"); }
QString RCDSettingUserDefaults::getRCFileServer() { return get("rcFileServerSettingKey"); }
