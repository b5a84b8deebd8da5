#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QNetworkReply>

#include <algorithm>
#include <memory>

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

// A reply's body taken as it comes, at most a cap: a reply announcing more, or bringing more,
// is aborted and marked too large, and nothing of it is kept.
struct CappedReplyBody {
    QByteArray bytes;
    bool tooLarge = false;

    // Takes what reply holds now; called as the body comes and once more when it has finished.
    void take(QNetworkReply* reply, qint64 maxBytes)
    {
        if (tooLarge || !reply->isOpen())
            return;
        bytes += reply->read(maxBytes + 1 - bytes.size());
        if (bytes.size() > maxBytes)
            refuse(reply);
    }

    void refuse(QNetworkReply* reply)
    {
        tooLarge = true;
        bytes.clear();
        reply->abort();
    }
};

// Starts taking reply's body, at most maxBytes, the network layer holding at most readBuffer
// of it unread; at the reply's end call take() once more.
inline std::shared_ptr<CappedReplyBody> readCappedReplyBody(QNetworkReply* reply, qint64 maxBytes,
                                                            qint64 readBuffer = 256 * 1024)
{
    limitReplyReadBuffer(reply, std::min<qint64>(maxBytes + 1, readBuffer));
    auto body = std::make_shared<CappedReplyBody>();
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, body, maxBytes] {
        if (!body->tooLarge && reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxBytes)
            body->refuse(reply);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, maxBytes] { body->take(reply, maxBytes); });
    return body;
}
