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
#include <QThreadPool>
#include <QUuid>

#include <algorithm>
#include <atomic>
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

QMutex g_thumbMutex;
QCache<QString, QImage>& memoryThumbnails()
{
    static QCache<QString, QImage> cache(4000);
    return cache;
}

std::atomic<int> g_mainDecodes{0};

QThreadPool& decodePool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(qMax(2, QThread::idealThreadCount() - 1));
        return p;
    }();
    return *pool;
}

void countDecode()
{
    if (Dispatch::isMainThread())
        ++g_mainDecodes;
}

// The key of a file's thumbnail: its path, size and modification time.
QString thumbnailKey(const QString& path)
{
    const QFileInfo info(path);
    const QByteArray seed = path.toUtf8() + '|' + QByteArray::number(info.size()) + '|'
        + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    return QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex());
}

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
        if (scaled.width() < size.width())
            reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull() || !squareFill)
        return image;
    const int side = qMin(image.width(), image.height());
    image = image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
    if (side > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage makeThumbnail(const QString& path)
{
    const QString key = thumbnailKey(path);
    {
        QMutexLocker lock(&g_thumbMutex);
        if (QImage* hit = memoryThumbnails().object(key))
            return *hit;
    }
    const QString file = QDir(PhotoLibrary::thumbnailCacheFolder()).filePath(key + QStringLiteral(".jpg"));
    QImage image;
    if (QFileInfo::exists(file)) {
        countDecode();
        image.load(file, "JPG");
    }
    if (image.isNull()) {
        image = decodeFitting(path, PhotoAsset::kThumbnailSide, true);
        if (image.isNull())
            return {};
        const QString part = file + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        if (image.save(part, "JPG", 85))
            QFile::rename(part, file);
        QFile::remove(part);
    }
    QMutexLocker lock(&g_thumbMutex);
    memoryThumbnails().insert(key, new QImage(image));
    return image;
}

}  // namespace

namespace PhotoLibrary {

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

void saveImageToCameraRoll(const QImage& image, std::function<void(const QString& error, const QString& path)> completion)
{
    QString error;
    QString path;
    if (authorizationStatus() != AuthorizationStatus::Authorized) {
        error = QStringLiteral("Access to the photo library is refused.");
    } else if (image.isNull()) {
        error = QStringLiteral("The image is empty.");
    } else {
        const QString name = QStringLiteral("IMG_%1_%2.png")
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")),
                                      QUuid::createUuid().toString(QUuid::Id128).left(8));
        path = QDir(folder()).filePath(name);
        if (!image.save(path, "PNG")) {
            error = QStringLiteral("The image could not be written to %1.").arg(QFileInfo(path).absolutePath());
            path.clear();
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
        if (!QFile::copy(path, QDir(folder()).filePath(name)))
            error = QStringLiteral("The video could not be copied into the album.");
    }
    Dispatch::asyncMain([completion = std::move(completion), error] {
        if (completion)
            completion(error);
    });
}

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
    const QList<PhotoAlbum> found = albums();
    Dispatch::asyncMain([found, block = std::move(block)] {
        if (!block)
            return;
        for (const PhotoAlbum& album : found)
            block(album);
        block(PhotoAlbum());
    });
}

PhotoAsset assetForURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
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

void requestThumbnail(const PhotoAsset& asset, const QObject* context, std::function<void(const QImage&)> done)
{
    if (!done)
        return;
    if (!asset.isValid() || !asset.isPhoto()) {
        done(QImage());
        return;
    }
    const QImage cached = asset.cachedThumbnail();
    if (!cached.isNull()) {
        done(cached);
        return;
    }
    QPointer<const QObject> guard(context);
    const QString path = asset.path();
    decodePool().start([path, guard, done = std::move(done), hasContext = context != nullptr]() mutable {
        const QImage image = makeThumbnail(path);
        Dispatch::asyncMain([image, guard, done = std::move(done), hasContext] {
            if (hasContext && !guard)
                return;
            done(image);
        });
    });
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

QImage PhotoAsset::cachedThumbnail() const
{
    if (m_type != Type::Photo)
        return {};
    QMutexLocker lock(&g_thumbMutex);
    if (QImage* hit = memoryThumbnails().object(thumbnailKey(m_path)))
        return *hit;
    return {};
}

QImage PhotoAsset::thumbnail() const
{
    if (m_type != Type::Photo)
        return {};
    return makeThumbnail(m_path);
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
    QList<PhotoAsset> result;
    const QFileInfoList listed = QDir(m_folder).entryInfoList(QDir::Files, QDir::Name);
    // Each file's time is read once (a time per comparison makes big albums slow to list).
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(size_t(listed.size()));
    for (qsizetype i = 0; i < listed.size(); ++i)
        order.emplace_back(listed.at(i).lastModified().toMSecsSinceEpoch(), i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : order) {
        const QFileInfo& info = listed.at(entry.second);
        if (info.isSymLink())
            continue;
        const QString path = info.absoluteFilePath();
        if (PhotoAsset::isPicturePath(path) || (m_filter == Filter::AllAssets && PhotoAsset::isVideoPath(path)))
            result.append(PhotoAsset(path));
    }
    return result;
}

QImage PhotoAlbum::posterImage() const
{
    const QList<PhotoAsset> list = PhotoAlbum(m_folder, m_cameraRoll).assets();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->isPhoto())
            return it->thumbnail();
    return {};
}
