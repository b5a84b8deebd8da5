#include "platform/net/NetworkSession.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/CookieStore.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

namespace {

QPointer<NetworkSession> g_session;
int g_generation = -1;

}  // namespace

NetworkSession& NetworkSession::current()
{
    Q_ASSERT(Dispatch::isMainThread());
    if (!g_session || g_generation != Sandbox::generation()) {
        if (g_session)
            g_session->deleteLater();
        g_generation = Sandbox::generation();
        g_session = new NetworkSession;
    }
    return *g_session;
}

NetworkSession::NetworkSession()
    : QObject(QCoreApplication::instance())
    , m_manager(new QNetworkAccessManager(this))
    , m_cookies(new CookieStore(Sandbox::libraryPath() + QStringLiteral("/Cookies/cookies.txt"), this))
{
    m_manager->setCookieJar(m_cookies);
    // The session owns the store; the manager only uses it.
    m_cookies->setParent(this);
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

NetworkSession::~NetworkSession()
{
    m_cookies->save();
}
