/*
 * Shows notifications through the desktop's D-Bus notification service, or logs them when that
 * fails, and plays their sounds. show tries the bus first, records the route taken, starts the
 * sound and tells the observer last, so the observer sees the finished result. The identifiers
 * returned by the service are kept per request identifier, which lets a later show replace a
 * notification and close remove it. One player is tracked at a time, together with the identifier
 * it plays for.
 */
#include "platform/sdk/DesktopNotifier.h"

#include "platform/foundation/Resources.h"
#include "platform/media/AudioPlayer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QUrl>

#ifdef TAVRENDO_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#endif

namespace {

#ifdef TAVRENDO_HAVE_DBUS
const QString kNotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");

bool notificationServiceRuns(const QDBusConnection& bus)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(kNotificationsService).value();
}

// A name only looks up a connection that was opened elsewhere. If there is none, the result is not
// connected and notificationServiceRuns turns it down.
QDBusConnection busNamed(const QString& name)
{
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}
#endif

QString notifierAppName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Tavrendo") : name;
}

}  // namespace

DesktopNotifier& DesktopNotifier::shared()
{
    // Created on first use and never deleted, so its destructor does not run during program exit.
    static DesktopNotifier* notifier = new DesktopNotifier;
    return *notifier;
}

void DesktopNotifier::setBusConnection(const QString& name)
{
    m_busName = name;
    // The cached markup answer and the notification ids belong to the service on the old bus and
    // mean nothing on another one.
    m_bodyMarkup.reset();
    m_busIds.clear();
}

bool DesktopNotifier::serviceReadsMarkup()
{
#ifdef TAVRENDO_HAVE_DBUS
    if (m_bodyMarkup)
        return *m_bodyMarkup;
    const QDBusMessage call = QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath, kNotificationsService,
                                                             QStringLiteral("GetCapabilities"));
    // Blocks the caller for up to 2000 ms. A failed call leaves m_bodyMarkup unset, so the
    // question is asked again for the next notification.
    const QDBusReply<QStringList> reply = busNamed(m_busName).call(call, QDBus::Block, 2000);
    // Without an answer the body is taken for markup: escaped, it shows its entities at worst,
    // never markup a sender wrote.
    if (!reply.isValid())
        return true;
    m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
    return *m_bodyMarkup;
#else
    return true;
#endif
}

bool DesktopNotifier::notifyOverBus(const QString& identifier, const QString& body)
{
#ifdef TAVRENDO_HAVE_DBUS
    if (!notificationServiceRuns(busNamed(m_busName)))
        return false;
    // The body carries names and texts from other users: where the service reads markup, they
    // are escaped, so they show as written.
    const QString text = serviceReadsMarkup() ? body.toHtmlEscaped() : body;
    QDBusMessage call = QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath, kNotificationsService, QStringLiteral("Notify"));
    // The desktop plays the app's own sound, not its default one.
    QVariantMap hints{{QStringLiteral("suppress-sound"), true}};
    // The order and types of these arguments are fixed by the Notify method. The id must be
    // unsigned: 0 asks for a new notification, an earlier id replaces that one. The final -1
    // leaves the display time to the service.
    call << notifierAppName() << m_busIds.value(identifier, 0u) << QString() << notifierAppName() << text << QStringList() << hints << -1;
    const QDBusReply<uint> reply = busNamed(m_busName).call(call, QDBus::Block, 2000);
    if (!reply.isValid()) {
        qWarning().noquote() << "notifications: the desktop notification service refused:" << reply.error().message();
        // Another service may answer next time.
        m_bodyMarkup.reset();
        return false;
    }
    // The service may return a different id from the one sent, so the newest is stored for the
    // next replacement or for close.
    m_busIds.insert(identifier, reply.value());
    return true;
#else
    Q_UNUSED(identifier)
    Q_UNUSED(body)
    return false;
#endif
}

void DesktopNotifier::show(const QVariantMap& request)
{
    const QString identifier = request.value(QStringLiteral("identifier")).toString();
    const QString body = request.value(QStringLiteral("body")).toString();
    QVariantMap shown = request;
    if (notifyOverBus(identifier, body)) {
        m_lastRoute = QStringLiteral("dbus");
    } else {
        m_lastRoute = QStringLiteral("log");
        // Both texts go into one arg call, so a "%2" inside the identifier is not taken for a
        // placeholder.
        qInfo().noquote() << QStringLiteral("notifications: no desktop notification service; notification \"%1\": %2")
                                 .arg(identifier, body);
    }
    shown.insert(QStringLiteral("route"), m_lastRoute);
    playSound(identifier, request.value(QStringLiteral("sound")).toString(), shown);
    if (m_observer)
        m_observer(shown);
}

// Adds "soundPath" to shown only once playback has been started; on each early return the
// notification itself still stands, without that key.
void DesktopNotifier::playSound(const QString& identifier, const QString& name, QVariantMap& shown)
{
    if (name.isEmpty())
        return;
    // A resource name, never a path: nothing outside the sounds folder is played.
    const QString file = QFileInfo(name).fileName();
    const QString path = file == name ? Resources::path(QStringLiteral("sounds/") + file) : QString();
    if (path.isEmpty()) {
        qWarning().noquote() << "notifications: no sound resource" << name;
        return;
    }
    // The earlier sound stops before the new one is known to be playable, so a file that cannot be
    // played leaves silence. An empty name or a missing resource returns above and lets the
    // earlier sound go on.
    if (m_player) {
        m_player->stop();
        m_player->deleteLater();
    }
    QString error;
    auto* player = new AudioPlayer(QUrl::fromLocalFile(path), &error, this);
    if (!player->isValid()) {
        qWarning().noquote() << "notifications: the sound" << name << "cannot be played:" << error;
        delete player;
        return;
    }
    m_player = player;
    m_playerIdentifier = identifier;
    // Connected before play so that the end of the sound is not missed. m_player is a QPointer and
    // turns null when the player is deleted.
    connect(player, &AudioPlayer::finished, player, &QObject::deleteLater);
    player->play();
    shown.insert(QStringLiteral("soundPath"), path);
}

QString DesktopNotifier::playingSound() const
{
    return m_player && m_player->isPlaying() ? m_player->url().toLocalFile() : QString();
}

void DesktopNotifier::close(const QString& identifier)
{
    // Taking the id out means a later show under this identifier starts a new notification. It is
    // 0 when nothing went out over the bus, but the sound is still stopped, since a logged
    // notification can have one too.
    const uint id = m_busIds.take(identifier);
    if (m_player && m_playerIdentifier == identifier)
        m_player->stop();
#ifdef TAVRENDO_HAVE_DBUS
    if (id == 0 || !notificationServiceRuns(busNamed(m_busName)))
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath, kNotificationsService, QStringLiteral("CloseNotification"));
    call << id;
    // Sent without waiting for a reply, so a failed close goes unnoticed here.
    busNamed(m_busName).call(call, QDBus::NoBlock);
#else
    Q_UNUSED(id)
#endif
}
