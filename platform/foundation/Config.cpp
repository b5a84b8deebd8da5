/*
 * Answers settings from up to three INI files merged into one map, with overrides set at run time
 * taking precedence. The string, integer and list readers go through value(), which loads the
 * files on first need and again after reload() or a new sandbox generation. g_mutex guards the
 * shared state, and g_revision counts loads and override changes.
 */
#include "platform/foundation/Config.h"

#include "platform/foundation/Resources.h"
#include "platform/foundation/Sandbox.h"

#include <QFile>
#include <QMutex>
#include <QSettings>

namespace Config {
namespace {

QMutex g_mutex;
bool g_loaded = false;
int g_generation = -1;
int g_revision = 0;
QVariantMap g_values;
QVariantMap g_overrides;

void readInto(const QString& path, QVariantMap& into)
{
    if (path.isEmpty() || !QFile::exists(path))
        return;
    QSettings settings(path, QSettings::IniFormat);
    for (const QString& key : settings.allKeys())
        into.insert(key, settings.value(key));
}

// The caller must hold g_mutex. Later reads replace equal keys, so the order of the three calls is
// the order of precedence, with the environment's file strongest.
void ensureLoaded()
{
    if (g_loaded && g_generation == Sandbox::generation())
        return;
    g_values.clear();
    readInto(Resources::path(QStringLiteral("tavrendo.conf")), g_values);
    readInto(Sandbox::home() + QStringLiteral("/tavrendo.conf"), g_values);
    readInto(qEnvironmentVariable("TAVRENDO_CONF"), g_values);
    g_loaded = true;
    g_generation = Sandbox::generation();
    ++g_revision;
}

}  // namespace

// The fallback serves only an absent key; a key that is present with an empty value returns that
// empty value.
QVariant value(const QString& key, const QVariant& fallback)
{
    QMutexLocker lock(&g_mutex);
    if (g_overrides.contains(key))
        return g_overrides.value(key);
    ensureLoaded();
    return g_values.value(key, fallback);
}

QString string(const QString& key, const QString& fallback)
{
    return value(key, fallback).toString();
}

// Text that is not a whole number, such as "12a", gives the fallback just as a missing key does.
int integer(const QString& key, int fallback)
{
    bool ok = false;
    const int v = value(key).toString().toInt(&ok);
    return ok ? v : fallback;
}

QStringList list(const QString& key)
{
    const QVariant v = value(key);
    // QSettings already splits an unquoted comma list in an INI file; a quoted value or an
    // override may still be one string and is split below.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    const QString s = v.toString();
    QStringList out;
    for (const QString& part : s.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << part.trimmed();
    return out;
}

void setOverride(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&g_mutex);
    g_overrides.insert(key, value);
    ++g_revision;
}

void clearOverrides()
{
    QMutexLocker lock(&g_mutex);
    g_overrides.clear();
    ++g_revision;
}

// Only marks the values as stale; the files are read at the next lookup that needs them or at the
// next revision().
void reload()
{
    QMutexLocker lock(&g_mutex);
    g_loaded = false;
}

int revision()
{
    QMutexLocker lock(&g_mutex);
    // Loads first, so a pending reload is already counted in the number returned.
    ensureLoaded();
    return g_revision;
}

}  // namespace Config
