#include "translation/TKBlockingRequest.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace TKBlockingRequest {

Reply run(const QNetworkRequest& request, const QByteArray* postBody)
{
    constexpr int kTimeoutMs = 60000;
    QNetworkAccessManager manager;
    QNetworkRequest timed(request);
    if (timed.transferTimeout() == 0)
        timed.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = postBody ? manager.post(timed, *postBody) : manager.get(timed);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    Reply result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.statusCode = status.toInt();
    result.ok = status.isValid() && (reply->error() == QNetworkReply::NoError || result.statusCode >= 400);
    result.body = reply->readAll();
    reply->deleteLater();
    return result;
}

}  // namespace TKBlockingRequest
