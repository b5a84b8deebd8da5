#pragma once

#include <QMetaObject>
#include <QNetworkReply>

// Holds what the network layer keeps of reply unread to bytes, from the first byte on. The
// network layer hands the size to its network thread only once the request has started, and a
// request with a body starts on a later turn of the run loop: a size set before then is dropped,
// and the body pours in unbounded, faster than the thread reading it is told. So it is set now
// and again after the start (which is queued ahead of this call).
inline void limitReplyReadBuffer(QNetworkReply* reply, qint64 bytes)
{
    reply->setReadBufferSize(bytes);
    QMetaObject::invokeMethod(reply, [reply, bytes] { reply->setReadBufferSize(bytes); }, Qt::QueuedConnection);
}
