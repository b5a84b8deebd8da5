/*
 * Serves images by address from memory, disk or network. loadImage answers at once from memory or
 * a remembered failure; otherwise it adds a waiter to the address's entry in m_pending, and the
 * first waiter starts the load. File reads and decodes go through Dispatch::asyncGlobal and hand
 * their results back through asyncMain, so the background blocks leave the maps alone. A load ends
 * in finish, which answers the waiters and drops the entry, or loads again for those that came
 * late with another box.
 */
#include "platform/ui/images/ImageCache.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Resources.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/ReplyReadBuffer.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Screen.h"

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
    // In KiB, and at least 1 so that a tiny image still counts. A 1000x1000 image of 4 bytes a
    // pixel costs 3906.
    return std::max<int>(1, int(image.sizeInBytes() / 1024));
}

// The box asked for when none is given: the whole screen, in pixels.
QSize screenPixels()
{
    return QSize(int(Screen::kWidth * Screen::kScale), int(Screen::kHeight * Screen::kScale));
}

bool isWebURL(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Whether path lies inside folder (both made canonical: no "..", no symbolic link out).
bool isInside(const QString& path, const QString& folder)
{
    // The added slash keeps /a/box from passing as the parent of /a/box2/x. A folder that does not
    // exist has no canonical path and holds nothing.
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !root.isEmpty() && path.startsWith(root + QLatin1Char('/'));
}

// Local files come only from the app's own resources and its sandbox, never from its
// preferences or secrets: an address from a server or a peer must not read the disk.
bool isAllowedLocalFile(const QString& path)
{
    // Empty when the file does not exist, so a missing file is refused as well.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return false;
    // Tested before the sandbox as a whole, which would let these folders in if they lie within
    // it.
    if (isInside(real, Sandbox::preferencesPath()) || isInside(real, Sandbox::libraryPath() + QStringLiteral("/Secrets")))
        return false;
    return isInside(real, Resources::root()) || isInside(real, Sandbox::home());
}

QString localPath(const QUrl& url)
{
    QString path;
    // Takes file addresses and bare absolute paths; anything else, or a path that is not allowed,
    // gives an empty string.
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme().isEmpty() && url.path().startsWith(QLatin1Char('/')))
        path = url.path();
    return !path.isEmpty() && isAllowedLocalFile(path) ? path : QString();
}

}  // namespace

ImageCache& ImageCache::sharedInstance()
{
    // Made on first use and never deleted, so objects destroyed late at exit can still call
    // cancel.
    static ImageCache* instance = new ImageCache;
    return *instance;
}

ImageCache::ImageCache()
{
    // Counted in KiB, the unit of costKb. Failures are inserted at the default cost of 1, so their
    // limit is a plain count.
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
    // The hash turns a key of whatever length and characters into a file name of 32 hex digits.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex();
    return diskPath() + QLatin1Char('/') + QString::fromLatin1(hash);
}

QImage ImageCache::imageFromMemory(const QString& key) const
{
    // Returned by value: the cache owns the object and may delete it at the next insert, while the
    // copy goes on sharing its pixels.
    if (const QImage* image = m_memory.object(key))
        return *image;
    return {};
}

QImage ImageCache::imageFromDisk(const QString& key) const
{
    QFile file(cachePathForKey(key));
    // A file past the download limit counts as a miss.
    if (!file.open(QIODevice::ReadOnly) || file.size() > m_maxDownload)
        return {};
    return Images::fromDataAtSize(file.readAll(), {});
}

QString ImageCache::localOrCachedPath(const QString& key, const QUrl& url) const
{
    const QString local = localPath(url);
    if (!local.isEmpty())
        return local;
    const QString cached = cachePathForKey(key);
    return QFileInfo::exists(cached) ? cached : QString();
}

QImage ImageCache::originalImage(const QUrl& url) const
{
    const QString key = keyForURL(url);
    // Looks up the plain key only, since entries under a box key may have been scaled down.
    if (const QImage* stored = m_memory.object(key))
        return *stored;
    if (!isWebURL(url) && localPath(url).isEmpty())
        return {};
    // For a web address with no cached file the path is empty, open fails and the result is null.
    QFile file(localOrCachedPath(key, url));
    if (!file.open(QIODevice::ReadOnly) || file.size() > m_maxDownload)
        return {};
    return Images::fromDataAtSize(file.readAll(), {});
}

QString ImageCache::memoryKey(const QString& key, const Box& box)
{
    // A 100x50 box adds a line break, "100x50/" and the mode's number to the address. Each size
    // and mode is thus cached apart, and removeImage can find them all by the prefix.
    return key + QStringLiteral("\n%1x%2/%3").arg(box.pixels.width()).arg(box.pixels.height()).arg(int(box.mode));
}

void ImageCache::remember(const QString& key, const QImage& image)
{
    // The cache takes ownership, and deletes the new object at once if it costs more than the
    // whole limit. Callers therefore go on with their own image and do not look it up again.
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
    // Otherwise, once the image had left memory, loadImage would repeat the old failure and not
    // read the disk.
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
    writeToDisk(key, bytes);
}

void ImageCache::writeToDisk(const QString& key, const QByteArray& bytes)
{
    QDir().mkpath(diskPath());
    // Writes to a temporary file that commit renames into place, so a background read never meets
    // a half-written image and a failed write leaves the old file as it was.
    QSaveFile file(cachePathForKey(key));
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
    else
        file.cancelWriting();
}

void ImageCache::removeImage(const QString& key)
{
    m_memory.remove(key);
    const QString boxes = key + QLatin1Char('\n');
    // keys() returns a list of its own, so entries can be removed during the loop.
    for (const QString& k : m_memory.keys())
        if (k.startsWith(boxes))
            m_memory.remove(k);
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
    // Under 1024 bytes the division gives 0, and the limit becomes 1 KiB. Lowering the limit
    // evicts images at once.
    m_memory.setMaxCost(std::max<qint64>(1, bytes / 1024));
}

quint64 ImageCache::loadImage(const QUrl& url, Completion completion, QObject* context, const QSize& pixels,
                              Qt::AspectRatioMode mode)
{
    // A token is returned even when the completion has already run; it is then not in m_tokens,
    // and cancel ignores it.
    const quint64 token = m_nextToken++;
    const QString key = keyForURL(url);
    if (url.isEmpty() || !url.isValid() || (!isWebURL(url) && localPath(url).isEmpty())) {
        if (completion)
            completion({}, QStringLiteral("unsupported image address: ") + url.toString());
        return token;
    }
    const Box box{pixels.isEmpty() ? screenPixels() : pixels, mode};
    const QString boxKey = memoryKey(key, box);
    if (const QImage* image = m_memory.object(boxKey)) {
        if (completion)
            completion(*image, {});
        return token;
    }
    // An image stored whole under the address: scaled for the box now.
    if (const QImage* stored = m_memory.object(key)) {
        // A copy, because remember may evict the entry that stored points to.
        QImage image = *stored;
        const QSize fitted = image.size().scaled(box.pixels, box.mode);
        // Only shrinks. For a 100x100 box to be covered, a 400x200 image becomes 200x100, while an
        // 80x80 one is kept as it is.
        if (fitted.width() < image.width() && fitted.height() < image.height())
            image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        remember(boxKey, image);
        if (completion)
            completion(image, {});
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
    // hasContext tells a destroyed context from one never given, as both leave a null pointer.
    Waiter waiter{token, box, std::move(completion), context, context != nullptr};
    m_tokens.insert(token, key);
    // Must be read before the next line, where operator[] creates the entry.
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
    // Only a running download is stopped. A disk read or decode goes on without waiters, and its
    // result is still cached.
    if (it->waiters.empty() && it->reply && !it->reading) {
        QPointer<QNetworkReply> reply = it->reply;
        // Erased first because abort can emit finished at once: finishDownload must then find no
        // entry and answer no one. The erase also invalidates it, hence the separate pointer to
        // the reply.
        m_pending.erase(it);
        reply->abort();
    }
}

void ImageCache::startLoad(const QString& key, const QUrl& url)
{
    const QString path = localOrCachedPath(key, url);
    if (path.isEmpty()) {
        download(key, url);
        return;
    }
    m_pending[key].reading = true;
    const qint64 limit = m_maxDownload;
    QPointer<ImageCache> self(this);
    // Decides what a bad decode means: a cache file is deleted and downloaded again, a local file
    // is reported as an error.
    const Source source = localPath(url).isEmpty() ? Source::DiskCache : Source::File;
    // Works on copies; self is only passed along here and is tested back on the main thread, where
    // the cache may be gone.
    Dispatch::asyncGlobal([self, key, url, path, limit, source] {
        QByteArray data;
        QString error;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            error = QStringLiteral("cannot read ") + path;
        else if (file.size() > limit)
            error = QStringLiteral("image file too large");
        else
            data = file.readAll();
        Dispatch::asyncMain([self, key, url, data, error, source] {
            if (!self)
                return;
            if (error.isEmpty())
                self->decodeForWaiters(key, url, data, source);
            else
                self->fail(key, error);
        });
    });
}

void ImageCache::decodeForWaiters(const QString& key, const QUrl& url, const QByteArray& data, Source source)
{
    auto it = m_pending.find(key);
    if (it == m_pending.end())
        return;
    // After a download the flag is still off. Turning it on keeps cancel from dropping the entry,
    // and with it the downloaded data, during the decode.
    it->reading = true;
    // One decode for each distinct box: three waiters with two different boxes cost two.
    QList<Box> boxes;
    for (const Waiter& w : it->waiters)
        if (!boxes.contains(w.box))
            boxes.append(w.box);
    if (boxes.isEmpty())
        boxes.append(Box{screenPixels(), Qt::KeepAspectRatioByExpanding});  // all cancelled: still checked and kept
    QPointer<ImageCache> self(this);
    Dispatch::asyncGlobal([self, key, url, data, boxes, source] {
        QHash<QString, QImage> decoded;
        for (const Box& box : boxes) {
            // One box that fails empties the whole result. As boxes is never empty, an empty hash
            // below means that decoding failed.
            const QImage image = Images::fromDataAtSize(data, box.pixels, box.mode);
            if (image.isNull()) {
                decoded.clear();
                break;
            }
            decoded.insert(memoryKey(key, box), image);
        }
        Dispatch::asyncMain([self, key, url, data, decoded, source] {
            if (!self)
                return;
            const bool downloaded = source == Source::Network;
            if (decoded.isEmpty() && source == Source::DiskCache) {
                // A damaged cache file: drop it and fetch again.
                QFile::remove(self->cachePathForKey(key));
                if (self->m_pending.contains(key)) {
                    // The read is over, so cancel may abort the download that follows.
                    self->m_pending[key].reading = false;
                    self->download(key, url);
                }
                return;
            }
            if (decoded.isEmpty()) {
                const QString error = downloaded ? QStringLiteral("downloaded data is not an image")
                                                 : QStringLiteral("not an image: ") + url.toString();
                // Remembered before fail runs the completions, so one that asks again at once gets
                // the stored failure and starts no new download.
                if (downloaded)
                    self->rememberFailure(key, error);
                self->fail(key, error);
                return;
            }
            if (downloaded) {
                self->m_failures.remove(key);
                // Must come before finish, which may send late waiters back to the disk for this
                // very file.
                self->writeToDisk(key, data);
            }
            for (auto d = decoded.constBegin(); d != decoded.constEnd(); ++d)
                self->remember(d.key(), d.value());
            self->finish(key, url, decoded, {});
        });
    });
}

void ImageCache::download(const QString& key, const QUrl& url)
{
    if (!isWebURL(url)) {
        fail(key, QStringLiteral("unsupported image address: ") + url.toString());
        return;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    // Follows redirects, but not from https to http.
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
    // The reply is compared too: after a cancel, the same address may already be loading again
    // with a new reply.
    if (it == m_pending.end() || it->reply != reply)
        return;  // cancelled
    // 0 when the reply has no HTTP status; error() alone then decides. A 3xx that was not followed
    // counts as an error as well, but is not remembered.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || (status != 0 && (status < 200 || status >= 300))) {
        const QString error = reply->error() == QNetworkReply::OperationCanceledError
                                  ? QStringLiteral("download too large or cancelled")
                                  : reply->errorString();
        // The server's own answer; a failed transfer is tried again next time.
        if (status >= 400)
            rememberFailure(key, error);
        fail(key, error);
        return;
    }
    it->body->take(reply, m_maxDownload);
    if (it->body->tooLarge) {
        fail(key, QStringLiteral("download too large or cancelled"));
        return;
    }
    // Moved out, so the entry does not hold on to the encoded bytes during the decode.
    const QByteArray data = std::exchange(it->body->bytes, {});
    decodeForWaiters(key, reply->request().url(), data, Source::Network);
}

void ImageCache::finish(const QString& key, const QUrl& url, const QHash<QString, QImage>& decoded, const QString& error)
{
    auto it = m_pending.find(key);
    if (it == m_pending.end())
        return;
    std::vector<Waiter> answered;
    std::vector<Waiter> left;
    // With boxes A and B decoded, a waiter for C that joined meanwhile goes to left. On an error
    // everyone is answered.
    for (Waiter& w : it->waiters)
        (error.isEmpty() && !decoded.contains(memoryKey(key, w.box)) ? left : answered).push_back(std::move(w));
    // Tokens and entry are settled before the completions run, since a completion may call
    // loadImage or cancel and change both maps.
    for (const Waiter& w : answered)
        m_tokens.remove(w.token);
    if (left.empty()) {
        m_pending.erase(it);
    } else {
        // Come while decoding, for a box of their own: read again, now from disk.
        *it = Pending{};
        it->waiters = std::move(left);
        startLoad(key, url);
    }
    for (const Waiter& w : answered) {
        if (w.hasContext && !w.context)
            continue;
        // On an error decoded is empty, so value gives a null image.
        if (w.completion)
            w.completion(decoded.value(memoryKey(key, w.box)), error);
    }
}
