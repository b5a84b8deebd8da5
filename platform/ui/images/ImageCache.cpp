#include "platform/ui/images/ImageCache.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Resources.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/ReplyReadBuffer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace {

constexpr qint64 kDefaultMemoryLimitKb = 100 * 1024;
// Addresses whose failure is remembered at most.
constexpr int kFailuresKept = 1000;

int costKb(const QImage& image)
{
    return std::max<int>(1, int(image.sizeInBytes() / 1024));
}

QImage decode(const QByteArray& data)
{
    QImage image = QImage::fromData(data);
    if (!image.isNull())
        image.setDevicePixelRatio(1.0);
    return image;
}

bool isWebURL(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Whether path lies inside folder (both made canonical: no "..", no symbolic link out).
bool isInside(const QString& path, const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !root.isEmpty() && path.startsWith(root + QLatin1Char('/'));
}

// Local files come only from the app's own resources and its sandbox, never from its
// preferences or secrets: an address from a server or a peer must not read the disk.
bool isAllowedLocalFile(const QString& path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return false;
    if (isInside(real, Sandbox::preferencesPath()) || isInside(real, Sandbox::libraryPath() + QStringLiteral("/Secrets")))
        return false;
    return isInside(real, Resources::root()) || isInside(real, Sandbox::home());
}

QString localPath(const QUrl& url)
{
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme().isEmpty() && url.path().startsWith(QLatin1Char('/')))
        path = url.path();
    return !path.isEmpty() && isAllowedLocalFile(path) ? path : QString();
}

}  // namespace

ImageCache& ImageCache::sharedInstance()
{
    static ImageCache* instance = new ImageCache;
    return *instance;
}

ImageCache::ImageCache()
{
    m_memory.setMaxCost(kDefaultMemoryLimitKb);
    m_failures.setMaxCost(kFailuresKept);
}

QString ImageCache::keyForURL(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

QString ImageCache::diskPath() const
{
    return Sandbox::cachesPath() + QStringLiteral("/ImageCache");
}

QString ImageCache::cachePathForKey(const QString& key) const
{
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex();
    return diskPath() + QLatin1Char('/') + QString::fromLatin1(hash);
}

QImage ImageCache::imageFromMemory(const QString& key) const
{
    if (const QImage* image = m_memory.object(key))
        return *image;
    return {};
}

QImage ImageCache::imageFromDisk(const QString& key) const
{
    QFile file(cachePathForKey(key));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decode(file.readAll());
}

void ImageCache::remember(const QString& key, const QImage& image)
{
    if (!image.isNull())
        m_memory.insert(key, new QImage(image), costKb(image));
}

void ImageCache::rememberFailure(const QString& key, const QString& error)
{
    m_failures.insert(key, new Failure{ClockTimer::nowMs() + kFailureMemoryMs, error});
}

void ImageCache::storeImage(const QImage& image, const QString& key, const QByteArray& data, bool toDisk)
{
    if (image.isNull() || key.isEmpty())
        return;
    m_failures.remove(key);
    remember(key, image);
    if (!toDisk)
        return;
    QByteArray bytes = data;
    if (bytes.isEmpty()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    QDir().mkpath(diskPath());
    QSaveFile file(cachePathForKey(key));
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
    else
        file.cancelWriting();
}

void ImageCache::removeImage(const QString& key)
{
    m_memory.remove(key);
    m_failures.remove(key);
    QFile::remove(cachePathForKey(key));
}

void ImageCache::clearMemory()
{
    m_memory.clear();
    m_failures.clear();
}

void ImageCache::clearDisk()
{
    QDir(diskPath()).removeRecursively();
}

qint64 ImageCache::diskSize() const
{
    qint64 total = 0;
    QDirIterator it(diskPath(), QDir::Files);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

int ImageCache::diskCount() const
{
    int count = 0;
    QDirIterator it(diskPath(), QDir::Files);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

void ImageCache::setMemoryLimit(qint64 bytes)
{
    m_memory.setMaxCost(std::max<qint64>(1, bytes / 1024));
}

quint64 ImageCache::loadImage(const QUrl& url, Completion completion, QObject* context)
{
    const quint64 token = m_nextToken++;
    const QString key = keyForURL(url);
    if (url.isEmpty() || !url.isValid() || (!isWebURL(url) && localPath(url).isEmpty())) {
        if (completion)
            completion({}, QStringLiteral("unsupported image address: ") + url.toString());
        return token;
    }
    if (const QImage* image = m_memory.object(key)) {
        if (completion)
            completion(*image, {});
        return token;
    }
    // A server that sent no picture is not asked again each time a row shows the address.
    if (const Failure* failure = m_failures.object(key)) {
        if (ClockTimer::nowMs() < failure->untilMs) {
            if (completion)
                completion({}, failure->error);
            return token;
        }
        m_failures.remove(key);
    }
    Waiter waiter{token, std::move(completion), context, context != nullptr};
    m_tokens.insert(token, key);
    const bool started = m_pending.contains(key);
    m_pending[key].waiters.push_back(std::move(waiter));
    if (!started)
        startLoad(key, url);
    return token;
}

void ImageCache::cancel(quint64 token)
{
    const QString key = m_tokens.take(token);
    if (key.isEmpty())
        return;
    auto it = m_pending.find(key);
    if (it == m_pending.end())
        return;
    std::erase_if(it->waiters, [token](const Waiter& w) { return w.token == token; });
    if (it->waiters.empty() && it->reply && !it->reading) {
        QPointer<QNetworkReply> reply = it->reply;
        m_pending.erase(it);
        reply->abort();
    }
}

void ImageCache::startLoad(const QString& key, const QUrl& url)
{
    const QString local = localPath(url);
    const QString cached = cachePathForKey(key);
    const QString path = !local.isEmpty() ? local : (QFileInfo::exists(cached) ? cached : QString());
    if (path.isEmpty()) {
        download(key, url);
        return;
    }
    m_pending[key].reading = true;
    const qint64 limit = m_maxDownload;
    QPointer<ImageCache> self(this);
    const bool fromDiskCache = local.isEmpty();
    Dispatch::asyncGlobal([self, key, url, path, limit, fromDiskCache] {
        QImage image;
        QString error;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            error = QStringLiteral("cannot read ") + path;
        else if (file.size() > limit)
            error = QStringLiteral("image file too large");
        else
            image = decode(file.readAll());
        if (image.isNull() && error.isEmpty())
            error = QStringLiteral("not an image: ") + path;
        Dispatch::asyncMain([self, key, url, image, error, fromDiskCache] {
            if (!self)
                return;
            if (image.isNull() && fromDiskCache) {
                // A damaged cache file: drop it and fetch again.
                QFile::remove(self->cachePathForKey(key));
                if (self->m_pending.contains(key)) {
                    self->m_pending[key].reading = false;
                    self->download(key, url);
                }
                return;
            }
            self->remember(key, image);
            self->finish(key, image, error);
        });
    });
}

void ImageCache::download(const QString& key, const QUrl& url)
{
    if (!isWebURL(url)) {
        finish(key, {}, QStringLiteral("unsupported image address: ") + url.toString());
        return;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply* reply = m_network->get(request);
    endReplyAtDeadline(reply, m_timeoutMs);
    m_pending[key].reply = reply;
    // Read as it comes, so the network layer holds little unread and the cap is seen in time.
    m_pending[key].body = readCappedReplyBody(reply, m_maxDownload);
    connect(reply, &QNetworkReply::finished, this, [this, key, reply] { finishDownload(key, reply); });
}

void ImageCache::finishDownload(const QString& key, QNetworkReply* reply)
{
    reply->deleteLater();
    auto it = m_pending.find(key);
    if (it == m_pending.end() || it->reply != reply)
        return;  // cancelled
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || (status != 0 && (status < 200 || status >= 300))) {
        const QString error = reply->error() == QNetworkReply::OperationCanceledError
                                  ? QStringLiteral("download too large or cancelled")
                                  : reply->errorString();
        // The server's own answer; a failed transfer is tried again next time.
        if (status >= 400)
            rememberFailure(key, error);
        finish(key, {}, error);
        return;
    }
    it->body->take(reply, m_maxDownload);
    if (it->body->tooLarge) {
        finish(key, {}, QStringLiteral("download too large or cancelled"));
        return;
    }
    const QByteArray data = std::exchange(it->body->bytes, {});
    it->reading = true;
    QPointer<ImageCache> self(this);
    Dispatch::asyncGlobal([self, key, data] {
        const QImage image = decode(data);
        Dispatch::asyncMain([self, key, data, image] {
            if (!self)
                return;
            if (image.isNull()) {
                const QString error = QStringLiteral("downloaded data is not an image");
                self->rememberFailure(key, error);
                self->finish(key, {}, error);
                return;
            }
            self->storeImage(image, key, data, true);
            self->finish(key, image, {});
        });
    });
}

void ImageCache::finish(const QString& key, const QImage& image, const QString& error)
{
    auto it = m_pending.find(key);
    if (it == m_pending.end())
        return;
    const std::vector<Waiter> waiters = std::move(it->waiters);
    m_pending.erase(it);
    for (const Waiter& w : waiters)
        m_tokens.remove(w.token);
    for (const Waiter& w : waiters) {
        if (w.hasContext && !w.context)
            continue;
        if (w.completion)
            w.completion(image, error);
    }
}
