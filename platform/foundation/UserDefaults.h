#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The app's key-value preferences, kept in Library/Preferences and written atomically.
// Values are the property-list kinds: bool, integer, double, text, list, map, bytes.
// Secret keys (remembered passwords) read and write like any other key but live in the
// SecretStore, never in the preferences file; they are the keys of the settings
// "secrets/keys" (remembered passwords) and "secrets/sessionKeys" (session tokens) and those
// registered with registerSecretKey().
class UserDefaults final : public QObject {
public:
    // The store of the current sandbox home; a new home gives a new store.
    static UserDefaults& standard();

    [[nodiscard]] QVariant objectForKey(const QString& key) const;
    [[nodiscard]] QString stringForKey(const QString& key) const;
    [[nodiscard]] bool boolForKey(const QString& key) const;
    [[nodiscard]] qint64 integerForKey(const QString& key) const;
    [[nodiscard]] double doubleForKey(const QString& key) const;
    [[nodiscard]] QVariantList arrayForKey(const QString& key) const;
    [[nodiscard]] QVariantMap dictionaryForKey(const QString& key) const;
    [[nodiscard]] QByteArray dataForKey(const QString& key) const;
    [[nodiscard]] bool contains(const QString& key) const;
    // Every key but the secret ones.
    [[nodiscard]] QVariantMap dictionaryRepresentation() const;

    // A null value removes the key.
    void setObject(const QVariant& value, const QString& key);
    void setBool(bool value, const QString& key) { setObject(value, key); }
    void setInteger(qint64 value, const QString& key) { setObject(value, key); }
    void setDouble(double value, const QString& key) { setObject(value, key); }
    void setString(const QString& value, const QString& key) { setObject(value, key); }
    void removeObjectForKey(const QString& key);

    // Writes pending changes now. Changes are otherwise written soon after they are made.
    bool synchronize();

    [[nodiscard]] QString filePath() const { return m_path; }
    // Set when the file could not be read at load, or was larger than kMaxFileBytes; the file
    // was moved aside (".corrupt-" or ".oversized-" and the time after its name).
    [[nodiscard]] QString loadError() const { return m_loadError; }
    // The largest preferences file read: far more than the app keeps there, far less than would
    // hold the UI thread for seconds at launch.
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

    // Keeps key's value in the SecretStore from now on (a value already in the file moves).
    static void registerSecretKey(const QString& key);
    [[nodiscard]] static bool isSecretKey(const QString& key);

    explicit UserDefaults(const QString& path);
    ~UserDefaults() override;

private:
    void load();
    // Moves the file out of the way under its name, suffix and the time; notes why.
    void setAside(const QString& suffix, const QString& why);
    // Moves values of secret keys out of the file into the SecretStore.
    void moveSecretsOut();
    void scheduleSave();

    QString m_path;
    QString m_loadError;
    mutable QMutex m_mutex;
    QVariantMap m_values;
    bool m_dirty = false;
    bool m_saveScheduled = false;
};
