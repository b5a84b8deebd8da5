#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// Settings from tavrendo.conf: server addresses, service keys, credentials and ids.
// The defaults ship in resources/tavrendo.conf and point at the local server; a file
// named by $TAVRENDO_CONF, or tavrendo.conf in the sandbox home, overrides them key by key.
namespace Config {

[[nodiscard]] QVariant value(const QString& key, const QVariant& fallback = {});
[[nodiscard]] QString string(const QString& key, const QString& fallback = {});
[[nodiscard]] int integer(const QString& key, int fallback = 0);
[[nodiscard]] QStringList list(const QString& key);
// For tests and the developer menu: overrides a setting for the running process.
void setOverride(const QString& key, const QVariant& value);
void clearOverrides();
void reload();
// A number that changes whenever what value() answers may have changed (an override set or
// cleared, the files read again, another home): what is derived from settings is kept by it.
[[nodiscard]] int revision();

}  // namespace Config
