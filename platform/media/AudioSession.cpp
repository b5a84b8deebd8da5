/*
 * Keeps the category and the output route as recorded state behind one shared object, and signals
 * the route so that listeners can follow it.
 */
#include "platform/media/AudioSession.h"

AudioSession& AudioSession::sharedInstance()
{
    static AudioSession* session = new AudioSession;
    return *session;
}

bool AudioSession::setCategory(const QString& category)
{
    m_category = category;
    return true;
}

bool AudioSession::overrideOutputAudioPort(PortOverride port)
{
    ++m_overrides;
    // The route is compared before and after: setting None twice raises the count but emits
    // nothing.
    const QString before = currentRoute();
    m_override = port;
    if (currentRoute() != before)
        Q_EMIT routeChanged(currentRoute());
    return true;
}

QString AudioSession::currentRoute() const
{
    if (m_override == PortOverride::Speaker)
        return QStringLiteral("Speaker");
    return m_testRoute.isEmpty() ? QStringLiteral("Receiver") : m_testRoute;
}

void AudioSession::setCurrentRoute(const QString& route)
{
    m_testRoute = route;
    Q_EMIT routeChanged(currentRoute());
}
