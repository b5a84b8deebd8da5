/*
 * Serves a photo album kept in ordinary folders: it lists and saves files and turns pictures into
 * thumbnails. Path, size and modification time form a stamp that names a thumbnail in memory and
 * on disk, so a changed file gets a new one. A request is answered at once from memory if
 * possible; otherwise it joins a queue whose low-priority workers make the image and post it back
 * to the main queue. One mutex guards the memory cache for all threads, and whole pictures decode
 * on a separate pool.
 */
#include "platform/media/PhotoLibrary.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"

#include <QCache>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QUuid>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <utility>
#include <vector>

namespace {

const QStringList& pictureSuffixes()
{
    static const QStringList suffixes{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("gif"), QStringLiteral("bmp"),  QStringLiteral("webp")};
    return suffixes;
}

const QStringList& videoSuffixes()
{
    static const QStringList suffixes{QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"),
                                      QStringLiteral("3gp")};
    return suffixes;
}

// In-memory thumbnails, bounded by bytes (cost in KiB), least recently used going first.
constexpr qint64 kMemoryThumbnailBytes = 48LL * 1024 * 1024;
// Needed for lookups as well as inserts, because QCache::object() moves the entry it finds to the
// most recently used place.
QMutex g_thumbMutex;
QCache<QString, QImage>& memoryThumbnails()
{
    static QCache<QString, QImage> cache(qsizetype(kMemoryThumbnailBytes / 1024));
    return cache;
}

// The image is returned by value while the lock is held. QImage shares its pixels by reference
// count, so the caller's copy stays good after the cache evicts the entry.
QImage memoryThumbnail(const QString& key)
{
    QMutexLocker lock(&g_thumbMutex);
    if (QImage* hit = memoryThumbnails().object(key))
        return *hit;
    return {};
}

// The cache owns the new QImage and may evict older ones to fit it. A 158 x 158 thumbnail at 4
// bytes a pixel is 99856 bytes and costs 97 KiB, so about 506 fit in the 49152 KiB limit. The
// minimum of 1 keeps tiny images from being free.
void keepThumbnail(const QString& key, const QImage& image)
{
    QMutexLocker lock(&g_thumbMutex);
    memoryThumbnails().insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
}

// Fitted images share the cache with the square ones, which use the bare stamp as key. For 100 x
// 80 pixels at scale 2 the suffix is "@100x80@2". Lookups and inserts must both build the key here
// or they will miss each other.
QString fittedKey(const QString& stamp, const QSize& pixels, qreal scale)
{
    return stamp + QLatin1Char('@') + QString::number(pixels.width()) + QLatin1Char('x') + QString::number(pixels.height())
        + QLatin1Char('@') + QString::number(scale);
}

std::atomic<int> g_mainDecodes{0};

QThreadPool& decodePool()
{
    // At least two threads even on one processor; with eight processors there are seven. The pool
    // is never deleted, so no destructor waits for running decodes at exit.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(qMax(2, QThread::idealThreadCount() - 1));
        return p;
    }();
    return *pool;
}

// Thumbnail workers: threads of their own at a lower priority than the main thread, so that
// making thumbnails never takes the processor from a scroll.
QThreadPool& thumbnailPool()
{
    // With eight processors this gives 4 workers, with two or one it gives 1. This number is also
    // the limit ThumbnailQueue::add() checks before starting another worker.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // One processor (of those this process may use) stays the main thread's.
        p->setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 4));
        p->setExpiryTimeout(5000);
        return p;
    }();
    return *pool;
}

void lowerThisThreadsPriority()
{
    // The flag belongs to the thread, not the job: a pool thread that is reused skips the call,
    // and one started after an idle thread expired lowers itself again.
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
#ifdef Q_OS_LINUX
    // Linux schedules threads one by one: the nice value of this thread alone.
    ::setpriority(PRIO_PROCESS, id_t(::gettid()), 10);
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}

// Must be called on the thread that does the decoding, just before it. Loading a ready thumbnail
// file from disk counts too, since it also decodes a JPEG.
void countDecode()
{
    if (Dispatch::isMainThread())
        ++g_mainDecodes;
}

// A file's stamp: its path, size and modification time.
QString stampOf(const QString& path, qint64 byteSize, qint64 modifiedMs)
{
    return path + QLatin1Char('|') + QString::number(byteSize) + QLatin1Char('|') + QString::number(modifiedMs);
}

// The name of a stamp's thumbnail file under Caches.
QString thumbnailFileName(const QString& stamp)
{
    return QString::fromLatin1(QCryptographicHash::hash(stamp.toUtf8(), QCryptographicHash::Sha1).toHex())
        + QStringLiteral(".jpg");
}

// Decodes a picture upright, letting the reader scale while it reads where the size is known
// beforehand. A 4000 x 3000 picture with maxSide 158 is read at 210 x 158 for a square fill and
// then cropped from x = 26; without the fill it is read at 158 x 118. A maxSide of 0 means no
// scaling.
QImage decodeFitting(const QString& path, int maxSide, bool squareFill)
{
    countDecode();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && maxSide > 0) {
        // The reader's size is before the EXIF turn; a square target makes that moot.
        const QSize box(maxSide, maxSide);
        const QSize scaled = size.scaled(box, squareFill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        // Only ever scales down; a picture smaller than the box keeps its own size.
        if (scaled.width() < size.width())
            reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull() || !squareFill)
        return image;
    const int side = qMin(image.width(), image.height());
    image = image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
    // Reached with a larger side when the reader could not tell the size in advance and so read
    // the whole picture.
    if (side > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// The square thumbnail of a stamp's file: from memory, the file under Caches, or decoded (and
// written under Caches). Kept in memory when remember is set.
QImage makeThumbnail(const QString& path, const QString& stamp, bool remember)
{
    if (QImage hit = memoryThumbnail(stamp); !hit.isNull())
        return hit;
    const QString file = QDir(PhotoLibrary::thumbnailCacheFolder()).filePath(thumbnailFileName(stamp));
    QImage image;
    if (QFileInfo::exists(file)) {
        countDecode();
        image.load(file, "JPG");
    }
    // Covers both a missing thumbnail file and one that would not load, which is then made again
    // from the picture.
    if (image.isNull()) {
        image = decodeFitting(path, PhotoAsset::kThumbnailSide, true);
        if (image.isNull())
            return {};
        // Several threads may make the same thumbnail together, so each writes to a randomly named
        // part file and renames it when complete; a reader then never meets a half-written one
        // under the final name. QFile::rename() does not replace an existing file, so the remove
        // below clears what a lost race or a failed save leaves behind.
        const QString part = file + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        if (image.save(part, "JPG", 85))
            QFile::rename(part, file);
        QFile::remove(part);
    }
    if (remember)
        keepThumbnail(stamp, image);
    return image;
}

// The thumbnail cropped to fill pixels, premultiplied for drawing, at scale.
QImage fitThumbnail(const QImage& thumbnail, const QSize& pixels, qreal scale)
{
    if (thumbnail.isNull() || pixels.isEmpty())
        return thumbnail;
    // Expanding covers the target and may overshoot on one side: a 158 x 158 thumbnail for 100 x
    // 80 becomes 100 x 100, and the crop below then takes 80 rows starting at y = 10.
    QImage fitted = thumbnail.size() == pixels
        ? thumbnail
        : thumbnail.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    if (fitted.size() != pixels)
        fitted = fitted.copy(QRect(QPoint((fitted.width() - pixels.width()) / 2, (fitted.height() - pixels.height()) / 2), pixels));
    fitted = fitted.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The target is in device pixels, so 100 x 80 at scale 2 draws as 50 x 40 units.
    fitted.setDevicePixelRatio(scale);
    return fitted;
}

// Thumbnail requests wait here and are served newest first by at most a pool's worth of
// workers; made thumbnails go back to the main queue in batches.
class ThumbnailQueue {
public:
    struct Job {
        PhotoLibrary::ThumbnailRequest id = 0;
        QString path;
        QString stamp;
        QSize pixels;  // empty: the plain square thumbnail
        qreal scale = 1;
        QPointer<const QObject> guard;
        // A null guard alone is ambiguous: it could mean that no context was given or that the
        // context has been destroyed. This flag tells the two apart.
        bool hasContext = false;
        std::function<void(const QImage&)> done;
        QImage image;
    };

    static ThumbnailQueue& shared()
    {
        // Never deleted, so workers still running at exit keep a valid queue.
        static auto* queue = new ThumbnailQueue;
        return *queue;
    }

    // Registers the job as live and starts a worker only while fewer than the pool's maximum run.
    // Otherwise a busy worker picks the job up when it next returns to the queue. Ids start at 1,
    // which leaves 0 free to mean no request.
    PhotoLibrary::ThumbnailRequest add(Job job)
    {
        QMutexLocker lock(&m_mutex);
        job.id = ++m_lastId;
        const PhotoLibrary::ThumbnailRequest id = job.id;
        m_live.insert(id);
        m_pending.push_back(std::move(job));
        if (m_workers < thumbnailPool().maxThreadCount()) {
            ++m_workers;
            thumbnailPool().start([this] { work(); });
        }
        return id;
    }

    // Removing the id from m_live is what cancels. A job still waiting is also taken out of
    // m_pending, while one already being made runs on and is dropped by deliver(). An id that is
    // no longer live is ignored.
    void cancel(PhotoLibrary::ThumbnailRequest id)
    {
        if (id == 0)
            return;
        QMutexLocker lock(&m_mutex);
        if (!m_live.remove(id))
            return;
        for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
            if (it->id == id) {
                // A reverse iterator's base() points one element past the one it refers to, so
                // stepping on once first gives the forward iterator of this job.
                m_pending.erase(std::next(it).base());
                break;
            }
        }
    }

private:
    void work()
    {
        lowerThisThreadsPriority();
        for (;;) {
            Job job;
            {
                QMutexLocker lock(&m_mutex);
                if (m_pending.empty()) {
                    // The count drops under the same lock that found the queue empty. An add()
                    // just after therefore sees a free place and starts a worker, so no job is
                    // left waiting with nobody to serve it.
                    --m_workers;
                    return;
                }
                // Taking from the back serves the newest request first.
                job = std::move(m_pending.back());
                m_pending.pop_back();
            }
            if (job.pixels.isEmpty()) {
                job.image = makeThumbnail(job.path, job.stamp, true);
            } else {
                const QString key = fittedKey(job.stamp, job.pixels, job.scale);
                // Looked up again because an equal request may have been finished while this one
                // waited.
                job.image = memoryThumbnail(key);
                if (job.image.isNull()) {
                    // The square image is not remembered here, so the memory goes to the size that
                    // is actually drawn; the square stays available on disk.
                    job.image = fitThumbnail(makeThumbnail(job.path, job.stamp, false), job.pixels, job.scale);
                    if (!job.image.isNull())
                        keepThumbnail(key, job.image);
                }
            }
            QMutexLocker lock(&m_mutex);
            m_made.push_back(std::move(job));
            // Only the first image into an empty batch schedules a delivery. Later ones join it
            // until deliver() swaps the batch out, so a burst of thumbnails costs few main queue
            // events.
            if (m_made.size() == 1)
                Dispatch::asyncMain([this] { deliver(); });
        }
    }

    // On the main queue: hands over every thumbnail made since the last delivery.
    void deliver()
    {
        std::vector<Job> made;
        {
            QMutexLocker lock(&m_mutex);
            made.swap(m_made);
            for (auto it = made.begin(); it != made.end();) {
                if (m_live.remove(it->id))
                    ++it;
                else
                    it = made.erase(it);  // cancelled while it was made
            }
        }
        // The callbacks run without the lock, because they may request or cancel thumbnails, which
        // takes the same non-recursive mutex. The guard is tested just before each call, since an
        // earlier callback may have destroyed a later job's context.
        for (Job& job : made) {
            if (job.hasContext && !job.guard)
                continue;
            job.done(job.image);
        }
    }

    QMutex m_mutex;
    std::deque<Job> m_pending;
    std::vector<Job> m_made;
    QSet<PhotoLibrary::ThumbnailRequest> m_live;
    PhotoLibrary::ThumbnailRequest m_lastId = 0;
    int m_workers = 0;
};

}  // namespace

namespace PhotoLibrary {

namespace {

QMutex g_saveObserverMutex;

std::function<void(const QString&)>& saveObserver()
{
    static std::function<void(const QString&)> observer;
    return observer;
}

// Calls a copy of the observer after releasing the lock, so the observer may itself save a file or
// call setSaveObserver() without deadlock.
void tellSaved(const QString& path)
{
    std::function<void(const QString&)> observer;
    {
        QMutexLocker lock(&g_saveObserverMutex);
        observer = saveObserver();
    }
    if (observer)
        observer(path);
}

}  // namespace

void setSaveObserver(std::function<void(const QString& savedPath)> observer)
{
    QMutexLocker lock(&g_saveObserverMutex);
    saveObserver() = std::move(observer);
}

QString folder()
{
    const QString configured = Config::string(QStringLiteral("photos/folder"));
    if (configured.isEmpty())
        return Sandbox::picturesPath();
    QDir().mkpath(configured);
    return configured;
}

void saveImage(const QImage& image, std::function<void(const QString& error)> completion)
{
    saveImageToCameraRoll(image, [completion = std::move(completion)](const QString& error, const QString&) {
        if (completion)
            completion(error);
    });
}

// Encoding and writing happen on the calling thread; just the completion is queued to the main
// one. Every outcome, refusal included, goes through that same queued call, so completion never
// runs inside this function.
void saveImageToCameraRoll(const QImage& image, std::function<void(const QString& error, const QString& path)> completion)
{
    QString error;
    QString path;
    if (authorizationStatus() != AuthorizationStatus::Authorized) {
        error = QStringLiteral("Access to the photo library is refused.");
    } else if (image.isNull()) {
        error = QStringLiteral("The image is empty.");
    } else {
        // The time has a resolution of one second, so eight random characters keep apart the
        // pictures saved within the same second.
        const QString name = QStringLiteral("IMG_%1_%2.png")
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")),
                                      QUuid::createUuid().toString(QUuid::Id128).left(8));
        path = QDir(folder()).filePath(name);
        if (!image.save(path, "PNG")) {
            error = QStringLiteral("The image could not be written to %1.").arg(QFileInfo(path).absolutePath());
            // A path is passed on only for a file that was written.
            path.clear();
        } else {
            tellSaved(path);
        }
    }
    Dispatch::asyncMain([completion = std::move(completion), error, path] {
        if (completion)
            completion(error, path);
    });
}

bool isVideoCompatible(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && PhotoAsset::isVideoPath(path);
}

void saveVideo(const QString& path, std::function<void(const QString& error)> completion)
{
    QString error;
    if (authorizationStatus() != AuthorizationStatus::Authorized) {
        error = QStringLiteral("Access to the photo library is refused.");
    } else if (!isVideoCompatible(path)) {
        error = QStringLiteral("The file is not a video the album accepts.");
    } else {
        const QString name = QStringLiteral("VID_%1_%2.%3")
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")),
                                      QUuid::createUuid().toString(QUuid::Id128).left(8),
                                      QFileInfo(path).suffix().toLower());
        const QString saved = QDir(folder()).filePath(name);
        // QFile::copy() fails rather than overwrite an existing file.
        if (!QFile::copy(path, saved))
            error = QStringLiteral("The video could not be copied into the album.");
        else
            tellSaved(saved);
    }
    Dispatch::asyncMain([completion = std::move(completion), error] {
        if (completion)
            completion(error);
    });
}

// The value is trimmed and lowercased before the comparisons, so they must be against lowercase
// text. An unset or unrecognised value means Authorized.
AuthorizationStatus authorizationStatus()
{
    const QString value = Config::string(QStringLiteral("photos/authorization")).trimmed().toLower();
    if (value == QLatin1String("denied"))
        return AuthorizationStatus::Denied;
    if (value == QLatin1String("restricted"))
        return AuthorizationStatus::Restricted;
    if (value == QLatin1String("notdetermined"))
        return AuthorizationStatus::NotDetermined;
    return AuthorizationStatus::Authorized;
}

QList<PhotoAlbum> albums()
{
    QList<PhotoAlbum> result;
    const QString root = folder();
    result.append(PhotoAlbum(root, true));
    const QFileInfoList subfolders = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Linked folders are left out, as links are in PhotoAlbum::assets().
    for (const QFileInfo& info : subfolders)
        if (!info.isSymLink())
            result.append(PhotoAlbum(info.absoluteFilePath(), false));
    return result;
}

void enumerateGroups(std::function<void(const PhotoAlbum& album)> block, std::function<void(const QString& error)> failure)
{
    if (authorizationStatus() != AuthorizationStatus::Authorized) {
        Dispatch::asyncMain([failure = std::move(failure)] {
            if (failure)
                failure(QStringLiteral("Access to the photo library is refused."));
        });
        return;
    }
    // The folders are read on the calling thread, and the list is captured by value for the main
    // queue.
    const QList<PhotoAlbum> found = albums();
    Dispatch::asyncMain([found, block = std::move(block)] {
        if (!block)
            return;
        for (const PhotoAlbum& album : found)
            block(album);
        // The invalid album marks the end, so it comes even when there are no sub-folders.
        block(PhotoAlbum());
    });
}

PhotoAsset assetForURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    // The trailing slash makes the prefix stop at a folder boundary: with the root "/a/Pictures",
    // the file "/a/Pictures2/x.jpg" does not match.
    const QString root = QFileInfo(folder()).absoluteFilePath() + QLatin1Char('/');
    if (!path.startsWith(root) || !QFileInfo(path).isFile())
        return {};
    if (!PhotoAsset::isPicturePath(path) && !PhotoAsset::isVideoPath(path))
        return {};
    return PhotoAsset(path);
}

QString thumbnailCacheFolder()
{
    const QString path = QDir(Sandbox::cachesPath()).filePath(QStringLiteral("PhotoThumbnails"));
    QDir().mkpath(path);
    return path;
}

void clearMemoryCache()
{
    QMutexLocker lock(&g_thumbMutex);
    memoryThumbnails().clear();
}

int mainThreadDecodes()
{
    return g_mainDecodes.load();
}

ThumbnailRequest requestThumbnail(const PhotoAsset& asset, const QObject* context, std::function<void(const QImage&)> done)
{
    return requestThumbnail(asset, QSize(), 1, context, std::move(done));
}

ThumbnailRequest requestThumbnail(const PhotoAsset& asset, const QSize& pixels, qreal scale, const QObject* context,
                                  std::function<void(const QImage&)> done)
{
    if (!done)
        return 0;
    // For a video, an invalid asset or a cached image, done runs before this function returns and
    // the result is 0. Callers must not count on holding an id by the time done is called.
    if (!asset.isValid() || !asset.isPhoto()) {
        done(QImage());
        return 0;
    }
    // An empty size or a scale of zero or less falls back to the plain square thumbnail.
    const bool fitted = !pixels.isEmpty() && scale > 0;
    const QImage cached = fitted ? asset.cachedThumbnail(pixels, scale) : asset.cachedThumbnail();
    if (!cached.isNull()) {
        done(cached);
        return 0;
    }
    ThumbnailQueue::Job job;
    job.path = asset.path();
    job.stamp = asset.thumbnailStamp();
    if (fitted) {
        job.pixels = pixels;
        job.scale = scale;
    }
    job.guard = context;
    job.hasContext = context != nullptr;
    job.done = std::move(done);
    return ThumbnailQueue::shared().add(std::move(job));
}

void cancelThumbnailRequest(ThumbnailRequest request)
{
    ThumbnailQueue::shared().cancel(request);
}

qint64 memoryCacheLimit()
{
    return kMemoryThumbnailBytes;
}

qint64 memoryCacheBytes()
{
    QMutexLocker lock(&g_thumbMutex);
    // Costs are whole KiB rounded down, so this is slightly under the true figure: an image of
    // 99856 bytes counts as 99328.
    return qint64(memoryThumbnails().totalCost()) * 1024;
}

void requestImage(const PhotoAsset& asset, int maxSide, const QObject* context, std::function<void(const QImage&)> done)
{
    if (!done)
        return;
    if (!asset.isValid() || !asset.isPhoto()) {
        done(QImage());
        return;
    }
    QPointer<const QObject> guard(context);
    const QString path = asset.path();
    // The lambda is mutable so that done can be moved on into the inner one. These decodes bypass
    // ThumbnailQueue and have no id, so they cannot be cancelled; a context that has gone only
    // suppresses the callback.
    decodePool().start([path, maxSide, guard, done = std::move(done), hasContext = context != nullptr]() mutable {
        const QImage image = decodeFitting(path, maxSide, false);
        Dispatch::asyncMain([image, guard, done = std::move(done), hasContext] {
            if (hasContext && !guard)
                return;
            done(image);
        });
    });
}

}  // namespace PhotoLibrary

PhotoAsset::PhotoAsset(const QString& path)
    : m_path(path)
    , m_type(isVideoPath(path) ? Type::Video : Type::Photo)
{
}

// For album listings, which already have the size and time, so that thumbnailStamp() need not read
// the file's details again.
PhotoAsset::PhotoAsset(const QString& path, qint64 byteSize, qint64 modifiedMs)
    : m_path(path)
    , m_type(isVideoPath(path) ? Type::Video : Type::Photo)
    , m_byteSize(byteSize)
    , m_modifiedMs(modifiedMs)
{
}

QString PhotoAsset::thumbnailStamp() const
{
    // A negative time means not recorded, and the details are then read from the file. Both routes
    // must produce the same text, or a thumbnail made through one would not be found through the
    // other. A listed asset keeps the stamp from its listing even if the file changes afterwards.
    if (m_modifiedMs >= 0)
        return stampOf(m_path, m_byteSize, m_modifiedMs);
    const QFileInfo info(m_path);
    return stampOf(m_path, info.size(), info.lastModified().toMSecsSinceEpoch());
}

bool PhotoAsset::isPicturePath(const QString& path)
{
    return pictureSuffixes().contains(QFileInfo(path).suffix().toLower());
}

bool PhotoAsset::isVideoPath(const QString& path)
{
    return videoSuffixes().contains(QFileInfo(path).suffix().toLower());
}

int PhotoAsset::orientation() const
{
    if (m_type != Type::Photo)
        return 1;
    // Maps Qt's transformation back to the EXIF number; a picture to be turned 90 degrees
    // clockwise gives 6. The pixels are not decoded for this.
    QImageReader reader(m_path);
    switch (reader.transformation()) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 1;
    }
}

QImage PhotoAsset::fullResolutionImage() const
{
    if (m_type != Type::Photo)
        return {};
    return decodeFitting(m_path, 0, false);
}

QImage PhotoAsset::imageFittingSide(int maxSide) const
{
    if (m_type != Type::Photo)
        return {};
    return decodeFitting(m_path, maxSide, false);
}

// Looks in memory only, never at the thumbnail files under Caches, so null does not mean that the
// thumbnail must be decoded from the picture.
QImage PhotoAsset::cachedThumbnail() const
{
    if (m_type != Type::Photo)
        return {};
    return memoryThumbnail(thumbnailStamp());
}

QImage PhotoAsset::cachedThumbnail(const QSize& pixels, qreal scale) const
{
    if (m_type != Type::Photo || pixels.isEmpty())
        return {};
    return memoryThumbnail(fittedKey(thumbnailStamp(), pixels, scale));
}

QImage PhotoAsset::thumbnail() const
{
    if (m_type != Type::Photo)
        return {};
    // Does the whole job on the calling thread, possibly including a decode and a file write;
    // requestThumbnail() is the way to keep that off the main thread.
    return makeThumbnail(m_path, thumbnailStamp(), true);
}

PhotoAlbum::PhotoAlbum(const QString& folder, bool cameraRoll)
    : m_folder(folder)
    , m_cameraRoll(cameraRoll)
{
}

QString PhotoAlbum::name() const
{
    return m_cameraRoll ? QStringLiteral("Camera Roll") : QFileInfo(m_folder).fileName();
}

QList<PhotoAsset> PhotoAlbum::assets() const
{
    // One pass over the folder: each regular, visible file's name, size and time (read once,
    // as seconds and nanoseconds: a local-time conversion per file makes big albums slow).
    struct Entry {
        qint64 modifiedMs;
        QString name;
        qint64 size;
    };
    std::vector<Entry> entries;
    const QByteArray encoded = QFile::encodeName(m_folder);
    DIR* dir = ::opendir(encoded.constData());
    // An album without a folder, or one whose folder cannot be opened, simply lists nothing.
    if (!dir)
        return {};
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;  // hidden files, "." and ".."
        // Some file systems do not report a type and give DT_UNKNOWN; those entries go on to be
        // settled by fstatat() below.
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
            continue;  // folders, links and the like
        struct stat info {};
        // The lookup is relative to the open folder, so no full path is built per file. Links are
        // not followed and so fail the regular file test, as do files that vanished since
        // readdir().
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        const bool wanted = PhotoAsset::isPicturePath(name) || (m_filter == Filter::AllAssets && PhotoAsset::isVideoPath(name));
        if (!wanted)
            continue;
        // A time of 5 s and 250000000 ns becomes 5250 ms.
        const qint64 ms = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
        entries.push_back({ms, name, qint64(info.st_size)});
    }
    ::closedir(dir);
    // std::sort() does not keep equal elements in order, so the name settles ties and gives files
    // of the same millisecond a fixed order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.modifiedMs != b.modifiedMs ? a.modifiedMs < b.modifiedMs : a.name < b.name;
    });
    // Assets get absolute paths even when the album was made from a relative folder.
    const QString prefix = QDir(m_folder).absolutePath() + QLatin1Char('/');
    QList<PhotoAsset> result;
    result.reserve(qsizetype(entries.size()));
    for (const Entry& entry : entries)
        result.append(PhotoAsset(prefix + entry.name, entry.size, entry.modifiedMs));
    return result;
}

QImage PhotoAlbum::posterImage() const
{
    const QList<PhotoAsset> list = PhotoAlbum(m_folder, m_cameraRoll).assets();
    // The list runs from oldest to newest, so walking it backwards meets the newest picture first
    // and passes over any videos after it.
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->isPhoto())
            return it->thumbnail();
    return {};
}
