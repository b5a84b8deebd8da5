#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/Sandbox.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QSaveFile>

#include <QSet>

#include <memory>

namespace {

constexpr quint32 kMagic = 0x54564446;  // "TVDF"
constexpr quint32 kFormat = 1;

std::unique_ptr<UserDefaults> g_standard;
int g_generation = -1;
QMutex g_standardMutex;

QMutex g_secretKeysMutex;
QSet<QString> g_registeredSecretKeys;
// The keys the settings name, read again when the settings change.
QSet<QString> g_configuredSecretKeys;
int g_configuredRevision = -1;

QString secretText(const QVariant& value)
{
    return value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
}

}  // namespace

void UserDefaults::registerSecretKey(const QString& key)
{
    {
        QMutexLocker lock(&g_secretKeysMutex);
        g_registeredSecretKeys.insert(key);
    }
    QMutexLocker lock(&g_standardMutex);
    if (g_standard && g_generation == Sandbox::generation())
        g_standard->moveSecretsOut();
}

bool UserDefaults::isSecretKey(const QString& key)
{
    // Every read and write asks: the settings' lists are parsed once a change of settings.
    const int revision = Config::revision();
    QMutexLocker lock(&g_secretKeysMutex);
    if (g_registeredSecretKeys.contains(key))
        return true;
    if (revision != g_configuredRevision) {
        const QStringList keys = Config::list(QStringLiteral("secrets/keys")) + Config::list(QStringLiteral("secrets/sessionKeys"));
        g_configuredSecretKeys = QSet<QString>(keys.begin(), keys.end());
        g_configuredRevision = revision;
    }
    return g_configuredSecretKeys.contains(key);
}

void UserDefaults::moveSecretsOut()
{
    QVariantMap moving;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            if (isSecretKey(it.key()))
                moving.insert(it.key(), it.value());
    }
    if (moving.isEmpty())
        return;
    for (auto it = moving.cbegin(); it != moving.cend(); ++it) {
        if (!SecretStore::standard().setSecret(it.key(), secretText(it.value())))
            continue;  // keep it where it was rather than lose it
        QMutexLocker lock(&m_mutex);
        m_values.remove(it.key());
        m_dirty = true;
    }
    synchronize();
}

UserDefaults& UserDefaults::standard()
{
    QMutexLocker lock(&g_standardMutex);
    if (!g_standard || g_generation != Sandbox::generation()) {
        if (g_standard)
            g_standard->synchronize();
        g_generation = Sandbox::generation();
        g_standard = std::make_unique<UserDefaults>(Sandbox::preferencesPath()
                                                    + QStringLiteral("/tavrendo.defaults"));
    }
    return *g_standard;
}

UserDefaults::UserDefaults(const QString& path)
    : m_path(path)
{
    load();
    moveSecretsOut();
    if (auto* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { synchronize(); });
    }
}

UserDefaults::~UserDefaults()
{
    synchronize();
}

void UserDefaults::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (file.size() > kMaxFileBytes) {
        // Read whole on the UI thread at launch, and written whole at every save: a file this
        // large is set aside like a damaged one, and the app starts from empty preferences.
        setAside(QStringLiteral(".oversized-"), QStringLiteral("preferences file of %1 bytes").arg(file.size()));
        return;
    }
    bool ok = false;
    if (file.open(QIODevice::ReadOnly)) {
        QDataStream in(&file);
        in.setVersion(QDataStream::Qt_6_4);
        quint32 magic = 0, format = 0;
        QVariantMap values;
        in >> magic >> format >> values;
        ok = in.status() == QDataStream::Ok && magic == kMagic && format == kFormat && in.atEnd();
        if (ok)
            m_values = values;
        file.close();
    }
    if (!ok)
        setAside(QStringLiteral(".corrupt-"), QStringLiteral("preferences file unreadable"));
}

void UserDefaults::setAside(const QString& suffix, const QString& why)
{
    const QString aside = m_path + suffix + QString::number(QDateTime::currentMSecsSinceEpoch());
    QFile::rename(m_path, aside);
    m_loadError = why + QStringLiteral(", moved to ") + aside;
    qWarning("%s", qPrintable(m_loadError));
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    if (isSecretKey(key)) {
        const QString value = SecretStore::standard().secret(key);
        return value.isNull() ? QVariant() : QVariant(value);
    }
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QVariantMap || v.typeId() == QMetaType::QVariantList)
        return {};
    return v.toString();
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("yes") || s == QLatin1String("true") || s.toLongLong() != 0;
    }
    return v.toBool();
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QString)
        return qint64(v.toString().trimmed().toDouble());
    return v.toLongLong();
}

double UserDefaults::doubleForKey(const QString& key) const
{
    return objectForKey(key).toDouble();
}

QVariantList UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList
        ? v.toList() : QVariantList{};
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap{};
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray{};
}

bool UserDefaults::contains(const QString& key) const
{
    if (isSecretKey(key))
        return SecretStore::standard().contains(key);
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    QMutexLocker lock(&m_mutex);
    return m_values;
}

void UserDefaults::setObject(const QVariant& value, const QString& key)
{
    if (isSecretKey(key)) {
        bool kept = false;
        if (!value.isValid() || value.isNull())
            kept = SecretStore::standard().removeSecret(key);
        else
            kept = SecretStore::standard().setSecret(key, secretText(value));
        if (!kept)
            qWarning("user defaults: the secret %s could not be kept", qPrintable(key));
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        if (!value.isValid() || value.isNull())
            m_values.remove(key);
        else
            m_values.insert(key, value);
        m_dirty = true;
    }
    scheduleSave();
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    setObject(QVariant(), key);
}

void UserDefaults::scheduleSave()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_saveScheduled)
            return;
        m_saveScheduled = true;
    }
    QPointer<UserDefaults> self(this);
    Dispatch::asyncMain([self] {
        if (self)
            self->synchronize();
    });
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    m_saveScheduled = false;
    if (!m_dirty)
        return true;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kFormat << m_values;
    if (out.status() != QDataStream::Ok || !file.commit())
        return false;
    m_dirty = false;
    return true;
}
