/*
 * Stores text secrets by key, either in the desktop's secret service through libsecret or in a
 * JSON file. The constructor picks the backend once, and secret, setSecret and removeSecret then
 * branch on it, each holding m_mutex for the whole operation. The file branch reads the whole map,
 * changes it and writes it all back through a temporary file. standard() hands out a shared store
 * that is rebuilt when the sandbox home changes.
 */
#include "platform/foundation/SecretStore.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#ifdef TAVRENDO_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace {

std::unique_ptr<SecretStore> g_standard;
int g_generation = -1;
QMutex g_standardMutex;

#ifdef TAVRENDO_HAVE_LIBSECRET
const SecretSchema* schema()
{
    // The attribute names here must match those passed to the store, lookup and clear calls.
    static const SecretSchema s = {
        "org.tavrendo.Secret",
        SECRET_SCHEMA_NONE,
        {
            {"scope", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SecretSchemaAttributeType(0)},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &s;
}

void logError(const char* what, GError* error)
{
    // Frees the error, so a caller must not use its pointer after this call.
    if (error) {
        qWarning("secret service: %s: %s", what, error->message);
        g_error_free(error);
    }
}
#endif

}  // namespace

SecretStore& SecretStore::standard()
{
    QMutexLocker lock(&g_standardMutex);
    // A new generation means another home, hence another file and scope. Rebuilding destroys the
    // previous store, so a reference from here must not be kept across Sandbox::setHome.
    if (!g_standard || g_generation != Sandbox::generation()) {
        g_generation = Sandbox::generation();
        const QString setting = Config::string(QStringLiteral("secrets/backend"), QStringLiteral("auto")).toLower();
        // Any setting other than "file" prefers the service, including an unknown word.
        const Backend preferred = setting == QLatin1String("file") ? Backend::File : Backend::SecretService;
        const QString folder = Sandbox::libraryPath() + QStringLiteral("/Secrets");
        // The home path serves as scope, which keeps equal keys of different homes apart in the
        // one service.
        g_standard = std::make_unique<SecretStore>(preferred, folder + QStringLiteral("/secrets.json"),
                                                   QDir(Sandbox::home()).absolutePath());
    }
    return *g_standard;
}

SecretStore::SecretStore(Backend preferred, const QString& filePath, const QString& serviceScope)
    : m_path(filePath)
    , m_scope(serviceScope)
{
    // Falls back to the file when the service cannot be reached. The choice is not made again for
    // this object.
    m_backend = preferred == Backend::SecretService && secretServiceAvailable() ? Backend::SecretService
                                                                                 : Backend::File;
}

bool SecretStore::secretServiceAvailable()
{
#ifdef TAVRENDO_HAVE_LIBSECRET
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    GError* error = nullptr;
    // Asks for a session as well, so a service that cannot open one is found out here and not at
    // the first lookup.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service) {
        logError("unavailable", error);
        return false;
    }
    g_object_unref(service);
    return true;
#else
    return false;
#endif
}

QString SecretStore::secret(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
#ifdef TAVRENDO_HAVE_LIBSECRET
    if (m_backend == Backend::SecretService) {
        GError* error = nullptr;
        gchar* value = secret_password_lookup_sync(schema(), nullptr, &error, "scope", m_scope.toUtf8().constData(),
                                                   "key", key.toUtf8().constData(), nullptr);
        logError("lookup", error);
        if (!value)
            return {};
        const QString out = QString::fromUtf8(value);
        secret_password_free(value);
        // A null QString means "not stored", and contains relies on that, so a stored empty text
        // must come back as non-null.
        return out.isNull() ? QString(QLatin1String("")) : out;
    }
#endif
    const QVariant v = readFile().value(key);
    return v.isValid() ? v.toString() : QString();
}

bool SecretStore::contains(const QString& key) const
{
    // Takes no lock of its own because secret locks m_mutex.
    return !secret(key).isNull();
}

bool SecretStore::setSecret(const QString& key, const QString& value)
{
    QMutexLocker lock(&m_mutex);
#ifdef TAVRENDO_HAVE_LIBSECRET
    if (m_backend == Backend::SecretService) {
        GError* error = nullptr;
        const QString label = QStringLiteral("Tavrendo: ") + key;
        const gboolean ok = secret_password_store_sync(
            schema(), SECRET_COLLECTION_DEFAULT, label.toUtf8().constData(), value.toUtf8().constData(), nullptr,
            &error, "scope", m_scope.toUtf8().constData(), "key", key.toUtf8().constData(), nullptr);
        logError("store", error);
        return ok;
    }
#endif
    // Reading and writing back happen under one lock; otherwise two threads could each write a map
    // without the other's change.
    QVariantMap values = readFile();
    values.insert(key, value);
    return writeFile(values);
}

bool SecretStore::removeSecret(const QString& key)
{
    QMutexLocker lock(&m_mutex);
#ifdef TAVRENDO_HAVE_LIBSECRET
    if (m_backend == Backend::SecretService) {
        GError* error = nullptr;
        secret_password_clear_sync(schema(), nullptr, &error, "scope", m_scope.toUtf8().constData(), "key",
                                   key.toUtf8().constData(), nullptr);
        // The call's own result is false when nothing matched, so the error decides: removing an
        // absent key succeeds, as in the file branch. This must be read before logError frees the
        // error.
        const bool ok = error == nullptr;
        logError("clear", error);
        return ok;
    }
#endif
    QVariantMap values = readFile();
    if (!values.contains(key))
        return true;
    values.remove(key);
    return writeFile(values);
}

QVariantMap SecretStore::readFile() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    return doc.isObject() ? doc.object().toVariantMap() : QVariantMap{};
}

bool SecretStore::writeFile(const QVariantMap& values) const
{
    const QFileInfo info(m_path);
    QDir dir = info.absoluteDir();
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        return false;
    QFile::setPermissions(dir.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A temporary file is made readable by the user only from the start; it replaces the
    // old file in one rename, so a reader sees either the old or the new secrets.
    QTemporaryFile tmp(dir.absoluteFilePath(QStringLiteral(".secrets-XXXXXX")));
    // The temporary file sits in the target's folder because a rename cannot cross file systems.
    if (!tmp.open())
        return false;
    if (!tmp.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return false;
    const QByteArray data = QJsonDocument(QJsonObject::fromVariantMap(values)).toJson(QJsonDocument::Compact);
    // flush moves Qt's buffer to the system first, since fsync covers only what has reached the
    // descriptor.
    if (tmp.write(data) != data.size() || !tmp.flush())
        return false;
    if (::fsync(tmp.handle()) != 0)
        return false;
    // std::rename replaces an existing file here, whereas QFile::rename refuses when the target
    // exists.
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(m_path).constData()) != 0)
        return false;
    // Turned off only after the rename, so the early returns above still delete the temporary
    // file.
    tmp.setAutoRemove(false);
    return true;
}
