#include "translation/TKBlockingRequest.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/RateLimitedLog.h"
#include "platform/net/ReplyReadBuffer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace TKBlockingRequest {

namespace {

constexpr int kSilenceMs = 60000;
// Past the silence time-out, so that a reply the time-out lets finish is waited for; only a reply
// that keeps trickling in is given up.
constexpr int kDefaultDeadlineMs = 2 * kSilenceMs;

}  // namespace

Limits defaultLimits()
{
    const int deadline = Config::integer(QStringLiteral("translationKit/requestDeadlineMs"), kDefaultDeadlineMs);
    return {deadline > 0 ? deadline : kDefaultDeadlineMs, kMaxReplyBytes};
}

Reply run(const QNetworkRequest& request, const QByteArray* postBody, const Limits& limits)
{
    QNetworkAccessManager manager;
    QNetworkRequest timed(request);
    if (timed.transferTimeout() == 0)
        timed.setTransferTimeout(kSilenceMs);
    QNetworkReply* reply = postBody ? manager.post(timed, *postBody) : manager.get(timed);
    // Read as it comes, so that the cap holds for what is kept in memory too.
    const auto body = readCappedReplyBody(reply, limits.maxBytes, 64 * 1024);
    endReplyAtDeadline(reply, limits.deadlineMs);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    Reply result;
    body->take(reply, limits.maxBytes);
    // Nothing else aborts it: an abort not for its size is the deadline's.
    const bool late = !body->tooLarge && reply->error() == QNetworkReply::OperationCanceledError;
    const char* broken = body->tooLarge ? "larger than allowed" : late ? "not answered in time" : nullptr;
    if (broken) {
        RateLimitedLog::info(QStringLiteral("translation"), QStringLiteral("a reply was abandoned: ") + QLatin1String(broken));
        reply->deleteLater();
        return result;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.statusCode = status.toInt();
    result.ok = status.isValid() && (reply->error() == QNetworkReply::NoError || result.statusCode >= 400);
    result.body = body->bytes;
    reply->deleteLater();
    return result;
}

}  // namespace TKBlockingRequest
