/*
 * Sends GET requests to a configured base address and turns the outcome into one completion shape:
 * a reply map with an empty error, or an empty map with an error text.
 */
#include "platform/sdk/MapWebService.h"

#include "platform/foundation/Config.h"
#include "platform/net/HttpClient.h"

#include <QUrl>

namespace MapWebService {

QString baseAddress()
{
    QString base = Config::string(QStringLiteral("maps/searchBase"));
    if (base.isEmpty())
        base = Config::string(QStringLiteral("server/apiBase"), QStringLiteral("http://127.0.0.1:8080"));
    // Every trailing slash goes because get() joins base and path as plain text; the path must
    // therefore bring its own leading slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString pair(double latitude, double longitude)
{
    // For example, 39.9087 and 116.3975 give "39.908700,116.397500".
    return QString::asprintf("%f,%f", latitude, longitude);
}

void get(const QString& path, const QVariantMap& parameters, Completion completion)
{
    const QUrl url(baseAddress() + path);
    HttpClient client;
    client.setTimeoutMs(Config::integer(QStringLiteral("maps/timeoutMs"), 15000));
    client.GET(
        url, parameters,
        [completion](HttpOperation&, const QVariant& reply) {
            // A JSON array or bare value arrives as a successful transfer but cannot fill the map
            // that Completion carries, so it is reported as a failure.
            if (reply.typeId() != QMetaType::QVariantMap) {
                completion({}, QStringLiteral("The map service's reply is not an object."));
                return;
            }
            completion(reply.toMap(), QString());
        },
        [completion](HttpOperation&, const HttpError& error) {
            // The fallback text keeps error non-empty on this path, so a caller can tell failure
            // from success by it.
            completion({}, error.description.isEmpty() ? QStringLiteral("The map service is unavailable.")
                                                       : error.description);
        });
}

}  // namespace MapWebService
