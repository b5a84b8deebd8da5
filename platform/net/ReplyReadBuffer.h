#pragma once

#include "platform/foundation/ClockTimer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

// Holds what the network layer keeps of reply unread to bytes, from the first byte on. The
// network layer hands the size to its network thread only once the request has started, and a
// request with a body starts on a later turn of the run loop: a size set before then is dropped,
// and the body pours in unbounded, faster than the thread reading it is told. So it is set now,
// again on the next turn (the start is usually queued ahead of it), and again when the request
// has gone out and when the reply's headers are in: by then the start has run however late the
// body's reading made it, and the thread reads no more than the size from there on.
inline void limitReplyReadBuffer(QNetworkReply* reply, qint64 bytes)
{
    const auto apply = [reply, bytes] { reply->setReadBufferSize(bytes); };
    reply->setReadBufferSize(bytes);
    QMetaObject::invokeMethod(reply, apply, Qt::QueuedConnection);
    QObject::connect(reply, &QNetworkReply::requestSent, reply, apply);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, apply);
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

// Ends reply (aborted, as with abort()) when it has not finished deadlineMs after its request went
// out. Qt's transfer time-out starts again at every byte, so a reply that trickles in would never
// end without it. While the request body is still going out the deadline starts again at each
// piece sent: only the wait for the reply counts, not the length of an upload. On the main thread
// the deadline runs on the UI clock (a test's ManualClock holds it), on another thread on a timer
// of that thread. None when deadlineMs is not above 0.
inline void endReplyAtDeadline(QNetworkReply* reply, int deadlineMs)
{
    if (deadlineMs <= 0)
        return;
    const auto arm = [reply, deadlineMs](auto* timer) {
        using Timer = std::remove_pointer_t<decltype(timer)>;
        timer->setSingleShot(true);
        QObject::connect(timer, &Timer::timeout, reply, [reply] {
            if (reply->isRunning())
                reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::uploadProgress, timer, [timer, deadlineMs](qint64, qint64 total) {
            if (total > 0)
                timer->start(deadlineMs);
        });
        timer->start(deadlineMs);
    };
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        arm(new ClockTimer(reply));
    else
        arm(new QTimer(reply));
}
