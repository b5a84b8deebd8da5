#pragma once

#include <QByteArray>
#include <QNetworkRequest>

// The kit's blocking web request: runs on the calling (worker) thread with its own
// network manager and waits for the reply or the 60 s time-out.
namespace TKBlockingRequest {

struct Reply {
    bool ok = false;      // an answer arrived without a transport error
    int statusCode = 0;
    QByteArray body;
};

[[nodiscard]] Reply run(const QNetworkRequest& request, const QByteArray* postBody);

}  // namespace TKBlockingRequest
