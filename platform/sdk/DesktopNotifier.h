#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>

class AudioPlayer;

// Shows the app's due local notifications on the desktop: through the freedesktop
// notification service on the session bus when one runs, else as a log line. A request's
// sound (a file under resources/sounds) plays through the audio player. A notification
// shown again under the same identifier replaces the earlier one. Main thread.
class DesktopNotifier final : public QObject {
    Q_OBJECT
public:
    static DesktopNotifier& shared();

    // request: {"identifier", "body", "sound" (a resource name, empty for none)}.
    void show(const QVariantMap& request);
    // Takes the shown notification of that identifier off the desktop.
    void close(const QString& identifier);

    // How the last notification went out: "dbus" or "log".
    [[nodiscard]] QString lastRoute() const { return m_lastRoute; }
    // The sound file being played, if any.
    [[nodiscard]] QString playingSound() const;

    // Told of every notification shown, with its route and sound file (tests, diagnostics).
    void setObserver(std::function<void(const QVariantMap& shown)> observer) { m_observer = std::move(observer); }
    // The bus the notifications go to: the session bus, or the named connection (one made with
    // QDBusConnection::connectToBus; tests). Empty for the session bus.
    void setBusConnection(const QString& name);

private:
    DesktopNotifier() = default;
    [[nodiscard]] bool notifyOverBus(const QString& identifier, const QString& body);
    // Whether the service reads the body as markup ("body-markup"); asked once.
    [[nodiscard]] bool serviceReadsMarkup();
    void playSound(const QString& identifier, const QString& name, QVariantMap& shown);

    QHash<QString, uint> m_busIds;
    QString m_busName;
    std::optional<bool> m_bodyMarkup;
    QString m_lastRoute;
    QPointer<AudioPlayer> m_player;
    QString m_playerIdentifier;
    std::function<void(const QVariantMap&)> m_observer;
};
