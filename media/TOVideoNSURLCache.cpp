#include "media/TOVideoNSURLCache.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RateLimitedLog.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/ReplyReadBuffer.h"
#include "storage/TOFilesManager.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <atomic>

namespace {

constexpr qint64 kVideoDefaultUnaskedBytes = 20LL * 1024 * 1024;
// What a download holds in memory at once: the rest waits in the network layer.
constexpr qint64 kVideoPieceBytes = 256 * 1024;
constexpr int kVideoSilenceMs = 60000;
// Longest a fetch may take in all when the setting "media/autoVideoDeadlineMs" does not say: the
// largest video fetched unasked at a slow mobile link's pace.
constexpr int kVideoDefaultDeadlineMs = 600000;
constexpr int kVideoCancelCheckMs = 50;
// Downloads running at once; more wait.
constexpr int kVideoParallelDownloads = 2;

QString videoSuggestedName(QNetworkReply* reply, const QUrl& url)
{
    const QString disposition = reply->header(QNetworkRequest::ContentDispositionHeader).toString();
    static const QRegularExpression filename(QStringLiteral("filename\\*?=\"?(?:UTF-8'')?([^\";]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = filename.match(disposition);
    return match.hasMatch() ? QUrl::fromPercentEncoding(match.captured(1).toUtf8()) : url.fileName();
}

}  // namespace

// One download: its address, type and bound; cancelled is read by the worker fetching it.
struct TOVideoNSURLCache::Download {
    QUrl url;
    int type = 0;
    qint64 maxBytes = 0;
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    bool running = false;   // main thread
    bool cancelledByUser = false;
    quint64 attempt = 0;    // which start the running fetch is
};

// What a fetch ended with: a complete file at its part path, or nothing (and on a cancel the
// bytes that had arrived).
struct TOVideoNSURLCache::Fetched {
    bool ok = false;
    QString partPath;
    QString suggested;
    QByteArray partial;
};

namespace {

// Streams url into partPath on the calling (worker) thread, a piece at a time, within maxBytes,
// given up when it has not ended deadlineMs after it went out.
TOVideoNSURLCache::Fetched fetchVideoToFile(const QUrl& url, qint64 maxBytes, int deadlineMs, const QString& partPath,
                                      const std::shared_ptr<std::atomic<bool>>& cancelled)
{
    TOVideoNSURLCache::Fetched out;
    out.partPath = partPath;
    QFile part(partPath);
    if (cancelled->load() || !part.open(QIODevice::WriteOnly))
        return out;
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kVideoSilenceMs);
    QNetworkReply* reply = network.get(request);
    reply->setReadBufferSize(kVideoPieceBytes);
    endReplyAtDeadline(reply, deadlineMs);
    const char* refused = nullptr;
    const auto refuse = [&](const char* why) {
        if (!refused) {
            refused = why;
            reply->abort();
        }
    };
    const auto drain = [&] {
        while (!refused && reply->bytesAvailable() > 0) {
            const QByteArray piece = reply->read(kVideoPieceBytes);
            if (part.size() + piece.size() > maxBytes)
                refuse("larger than fetched unasked");
            else if (part.write(piece) != piece.size())
                refuse("not written");
        }
    };
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            refuse("larger than fetched unasked");
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (cancelled->load())
            refuse("cancelled");
    });
    watch.start(kVideoCancelCheckMs);
    if (!reply->isFinished())
        loop.exec();
    drain();
    part.close();
    // An abort of nobody's asking is the deadline's.
    if (!refused && !cancelled->load() && reply->error() == QNetworkReply::OperationCanceledError)
        refused = "not ended in time";
    out.ok = !refused && !cancelled->load() && reply->error() == QNetworkReply::NoError && part.size() > 0;
    if (out.ok) {
        out.suggested = videoSuggestedName(reply, url);
    } else {
        if (cancelled->load() && part.open(QIODevice::ReadOnly))
            out.partial = part.readAll();
        part.remove();
        if (refused && !cancelled->load())
            RateLimitedLog::info(QStringLiteral("video"), QStringLiteral("a video was not fetched: ") + QLatin1String(refused));
    }
    delete reply;
    return out;
}

}  // namespace

TOVideoNSURLCache::TOVideoNSURLCache()
    : m_queue(std::make_unique<OperationQueue>(kVideoParallelDownloads))
{
}

TOVideoNSURLCache::~TOVideoNSURLCache() = default;

TOVideoNSURLCache& TOVideoNSURLCache::sharedInstance()
{
    static auto* instance = new TOVideoNSURLCache;
    // Both folders exist after every call, even when something removed one meanwhile.
    (void)folderForType(0);
    (void)folderForType(1);
    return *instance;
}

qint64 TOVideoNSURLCache::maxUnaskedBytes()
{
    const qint64 configured = Config::integer(QStringLiteral("media/autoVideoMaxBytes"), int(kVideoDefaultUnaskedBytes));
    return std::clamp<qint64>(configured > 0 ? configured : kVideoDefaultUnaskedBytes, 1, kMaxBytes);
}

QString TOVideoNSURLCache::folderForType(int videoCacheType)
{
    const QString name = videoCacheType != 0 ? QStringLiteral("FriendsCircleVideo") : QStringLiteral("ChatVideo");
    TOFilesManager::sharedInstance().creatFolder(name);
    return Sandbox::home() + QStringLiteral("/Documents/") + name;
}

QString TOVideoNSURLCache::safeFileName(const QString& suggested)
{
    QString name = suggested;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    name.remove(QRegularExpression(QStringLiteral("[^\\p{L}\\p{M}\\p{N}._-]"), QRegularExpression::UseUnicodePropertiesOption));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".mp4");
    return name.left(120);
}

const TOVideoNSURLCache::Download* TOVideoNSURLCache::downloadTask() const
{
    return m_latest && m_latest->running ? m_latest.get() : nullptr;
}

void TOVideoNSURLCache::download(const QString& address, int videoCacheType)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    auto download = std::make_shared<Download>();
    download->url = url;
    download->type = videoCacheType;
    download->maxBytes = maxUnaskedBytes();
    m_latest = download;
    m_videoType = videoCacheType;
    begin(download);
}

void TOVideoNSURLCache::startDownLoad()
{
    if (!m_latest || !m_latest->cancelledByUser || m_latest->running)
        return;
    m_latest->cancelledByUser = false;
    begin(m_latest);
}

void TOVideoNSURLCache::cancleDownLoad()
{
    if (!m_latest || !m_latest->running)
        return;
    m_latest->cancelledByUser = true;
    m_latest->running = false;
    m_latest->cancelled->store(true);
    m_resumeData.clear();
}

void TOVideoNSURLCache::begin(const std::shared_ptr<Download>& download)
{
    QDir().mkpath(Sandbox::tmpPath());
    const QString partPath = QDir(Sandbox::tmpPath())
                                 .filePath(QStringLiteral("video-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Each start has a flag of its own: a cancelled fetch still stopping cannot stop the next.
    download->cancelled = std::make_shared<std::atomic<bool>>(false);
    download->running = true;
    const quint64 attempt = ++download->attempt;
    const QUrl url = download->url;
    const qint64 maxBytes = download->maxBytes;
    const int configured = Config::integer(QStringLiteral("media/autoVideoDeadlineMs"), kVideoDefaultDeadlineMs);
    const int deadlineMs = configured > 0 ? configured : kVideoDefaultDeadlineMs;
    const auto cancelled = download->cancelled;
    QPointer<TOVideoNSURLCache> self(this);
    m_queue->addOperation([self, download, attempt, url, maxBytes, deadlineMs, partPath, cancelled] {
        const Fetched fetched = fetchVideoToFile(url, maxBytes, deadlineMs, partPath, cancelled);
        Dispatch::asyncMain([self, download, attempt, fetched] {
            if (self)
                self->finish(download, attempt, fetched);
            else
                QFile::remove(fetched.partPath);
        });
    });
}

void TOVideoNSURLCache::finish(const std::shared_ptr<Download>& download, quint64 attempt, const Fetched& fetched)
{
    if (download->attempt != attempt) {
        // A start that a cancel ended; a later start is running now.
        QFile::remove(fetched.partPath);
        return;
    }
    download->running = false;
    if (download->cancelledByUser) {
        if (download == m_latest)
            m_resumeData = fetched.partial;
        return;
    }
    if (!fetched.ok)
        return;
    // The folder of this download's own type, under the suggested name made safe; a file of that
    // name already there stays and this one is dropped.
    const QString target = QDir(folderForType(download->type)).filePath(safeFileName(fetched.suggested));
    if (QFileInfo::exists(target) || !QFile::rename(fetched.partPath, target))
        QFile::remove(fetched.partPath);
    // Announced with no object, whether or not the file could be moved.
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_DELETEFRIEND_VIDEOSUCCESS"));
}
