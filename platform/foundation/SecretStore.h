#pragma once

#include <QMutex>
#include <QString>
#include <QVariantMap>

// Where the app keeps secrets (remembered passwords) out of the preferences file: the
// desktop's Secret Service when one runs on the session bus, otherwise a file under
// Library that only the user can read (0600), replaced atomically on every write.
class SecretStore final {
public:
    enum class Backend { SecretService, File };

    // The store of the current sandbox home; a new home gives a new store. The backend is
    // chosen when the store is made: setting "secrets/backend" ("file" forces the file,
    // "service" asks for the Secret Service and falls back to the file when none answers).
    static SecretStore& standard();

    SecretStore(Backend preferred, const QString& filePath, const QString& serviceScope);

    [[nodiscard]] Backend backend() const { return m_backend; }
    [[nodiscard]] QString filePath() const { return m_path; }

    // Null when no secret is stored under key.
    [[nodiscard]] QString secret(const QString& key) const;
    [[nodiscard]] bool contains(const QString& key) const;
    // False when the secret could not be kept (nothing was changed then).
    bool setSecret(const QString& key, const QString& value);
    bool removeSecret(const QString& key);

    // Whether a Secret Service answers on the session bus.
    [[nodiscard]] static bool secretServiceAvailable();

private:
    [[nodiscard]] QVariantMap readFile() const;
    bool writeFile(const QVariantMap& values) const;

    Backend m_backend = Backend::File;
    QString m_path;
    QString m_scope;
    mutable QMutex m_mutex;
};
