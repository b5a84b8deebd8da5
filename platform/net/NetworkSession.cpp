#include "platform/net/NetworkSession.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/CookieStore.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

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
    , m_cookies(new CookieStore(Sandbox::libraryPath() + QStringLiteral("/Cookies/cookies.txt"), this))
{
    m_manager = makeManager();
}

QNetworkAccessManager* NetworkSession::makeManager()
{
    auto* manager = new QNetworkAccessManager(this);
    manager->setCookieJar(m_cookies);
    // The session owns the store; the manager only uses it.
    m_cookies->setParent(this);
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    return manager;
}

void NetworkSession::retireManager(const QNetworkAccessManager* manager)
{
    if (manager != m_manager)
        return;
    QNetworkAccessManager* old = m_manager;
    m_manager = makeManager();
    // Deleting it would end its replies: it goes once the last of them is gone.
    const auto replies = old->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    if (replies.isEmpty()) {
        old->deleteLater();
        return;
    }
    auto left = std::make_shared<qsizetype>(replies.size());
    for (QNetworkReply* reply : replies) {
        QObject::connect(reply, &QObject::destroyed, old, [old, left] {
            if (--*left == 0)
                old->deleteLater();
        });
    }
}

NetworkSession::~NetworkSession()
{
    m_cookies->save();
}
