/*
 * Every request takes one path: a client is configured, the archived cookies go back into the
 * shared store, the address is resolved and remembered, and the method number picks the call. GET,
 * PUT and DELETE hand the caller's blocks straight on, so their replies are not checked for an
 * ended session. A POST is wrapped, and its reply is parsed and sorted before the caller hears of
 * it. The instance keeps just the last address, which the next request overwrites.
 */
#include "net/TONetRequest.h"

#include "net/NetIntegration.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/net/CookieStore.h"

#include <QFile>
#include <QNetworkCookie>

namespace {

constexpr int kTimeoutMs = 30000;

}  // namespace

TONetRequest& TONetRequest::sharedInstance()
{
    static TONetRequest instance;
    return instance;
}

QString TONetRequest::documentsPath() const
{
    return Sandbox::documentsPath();
}

HttpClient TONetRequest::client()
{
    HttpClient client;
    client.setRequestFormat(HttpClient::RequestFormat::Form);
    // Raw leaves the body unparsed, so the POST branch can tell an empty body from one that is not
    // JSON.
    client.setResponseFormat(HttpClient::ResponseFormat::Raw);
    client.setTimeoutMs(kTimeoutMs);
    client.setAcceptableContentTypes({QStringLiteral("application/json"), QStringLiteral("text/json"),
                                      QStringLiteral("text/javascript"), QStringLiteral("text/html"),
                                      QStringLiteral("text/plain")});
    return client;
}

void TONetRequest::restoreArchivedCookies()
{
    const QByteArray archived = UserDefaults::standard().dataForKey(QStringLiteral("cookie"));
    if (archived.isEmpty())
        return;
    // An archived list of cookies, each in its Set-Cookie form.
    const QVariant cookies = KeyedArchiver::unarchiveObjectWithData(archived);
    if (!Values::isList(cookies))
        return;
    // The cookies are set against the API base even when the request itself goes to another full
    // address.
    const QUrl base(TOBusinessManager::apiBase());
    for (const QVariant& item : cookies.toList()) {
        const QByteArray raw = item.typeId() == QMetaType::QByteArray ? item.toByteArray() : Values::string(item).toUtf8();
        for (const QNetworkCookie& cookie : QNetworkCookie::parseCookies(raw))
            CookieStore::shared().setCookie(cookie, base);
    }
}

HttpOperationPtr TONetRequest::requestDataWithApiStr(const QString& apiStr, int requestMethod,
                                                     const QVariantMap& parametersDict, HttpClient::Success success,
                                                     HttpClient::Failure failure)
{
    const HttpClient http = client();
    restoreArchivedCookies();
    const QString address = apiStr.contains(QLatin1String("http")) ? apiStr : TOBusinessManager::apiBase() + apiStr;
    setUrlStr(address);
    const QUrl url(address);

    // Each case that moves the blocks returns at once; POST alone breaks out, so both are still
    // intact for its wrapper below.
    switch (requestMethod) {
    case PUTMethod:
        return http.PUT(url, parametersDict, std::move(success), std::move(failure));
    case DELETEMethod:
        return http.DELETE(url, parametersDict, std::move(success), std::move(failure));
    case POSTMethod:
        break;
    default:
        return http.GET(url, parametersDict, std::move(success), std::move(failure));
    }

    // The reader hands over the raw bytes; a POST reply is parsed as JSON here. A body that is
    // not JSON still reaches the caller, as an invalid value.
    return http.POST(
        url, parametersDict,
        [success, failure](HttpOperation& op, const QVariant&) {
            const QVariant reply = HttpClient::parseJson(op.responseData());
            if (op.responseData().isEmpty()) {
                // An empty reply is no answer; the caller hears of it instead of waiting.
                if (failure)
                    failure(op, HttpError{HttpError::Kind::BadJson, op.statusCode(), QStringLiteral("empty reply")});
                // A 200 with no body thus ends in failure, as BadJson with status 200.
                return;
            }
            // The session is over (the code as text "5", or the number 5).
            if (Values::string(reply.toMap().value(QStringLiteral("code"))) == QLatin1String("5")) {
                const QString stored = Sandbox::documentsPath() + QStringLiteral("/DataStored.db");
                if (QFile::exists(stored))
                    QFile::remove(stored);
                NetIntegration::instance().showLoginScreen();
                // Neither block runs on this path; the login screen takes over.
                return;
            }
            // Other codes pass too, so the success block must read "code" itself.
            if (success)
                success(op, reply);
        },
        failure);
}
