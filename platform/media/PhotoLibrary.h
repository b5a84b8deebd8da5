#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// The photo album: the sandbox's "Pictures/" folder (or the folder named by [photos] folder).
// The folder is the camera roll; each sub-folder an album. Pictures are JPEG, PNG, GIF, BMP
// and WebP files; videos MOV, MP4, M4V and 3GP files.
namespace PhotoLibrary {

// The camera roll's folder (created on first use).
[[nodiscard]] QString folder();

// Writes the image as a new PNG in the camera roll and calls completion on the main queue,
// after the current event, with the empty text on success or the error's description. A null
// image is an error. Returns at once.
void saveImage(const QImage& image, std::function<void(const QString& error)> completion);
// As saveImage; completion also gets the new file's path (empty on an error).
void saveImageToCameraRoll(const QImage& image, std::function<void(const QString& error, const QString& path)> completion);
// Copies the video file into the camera roll under a new name (its own extension when it is a
// video one); completion as for saveImage.
void saveVideo(const QString& path, std::function<void(const QString& error)> completion);
// Whether the file is a video the album accepts (an existing file with a video extension).
[[nodiscard]] bool isVideoCompatible(const QString& path);
// Told of every file the album receives, on the thread that wrote it (tests); none by default.
// Saving may run on any thread.
void setSaveObserver(std::function<void(const QString& savedPath)> observer);

enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };
// From "photos/authorization" ("authorized" unless set to "denied", "restricted" or
// "notDetermined").
[[nodiscard]] AuthorizationStatus authorizationStatus();

}  // namespace PhotoLibrary

// One picture or video of the library.
class PhotoAsset final {
public:
    enum class Type { Photo, Video };

    PhotoAsset() = default;
    explicit PhotoAsset(const QString& path);

    [[nodiscard]] bool isValid() const { return !m_path.isEmpty(); }
    [[nodiscard]] QString path() const { return m_path; }
    [[nodiscard]] Type type() const { return m_type; }
    [[nodiscard]] bool isPhoto() const { return m_type == Type::Photo; }
    // The asset's address: a file URL.
    [[nodiscard]] QUrl url() const { return QUrl::fromLocalFile(m_path); }
    // EXIF orientation (1 = up) of a picture; 1 for a video.
    [[nodiscard]] int orientation() const;
    // The picture upright at full resolution (decodes the file; callers keep it off the main
    // thread for big pictures). Null for a video or an unreadable file.
    [[nodiscard]] QImage fullResolutionImage() const;
    // The picture upright, scaled down to fit within maxSide × maxSide pixels.
    [[nodiscard]] QImage imageFittingSide(int maxSide) const;
    // The square thumbnail from the thumbnail cache, or null while it is not made yet.
    [[nodiscard]] QImage cachedThumbnail() const;
    // The thumbnail made ready to draw at pixels (cropped to fill, devicePixelRatio scale) from
    // the in-memory cache, or null while it is not made yet.
    [[nodiscard]] QImage cachedThumbnail(const QSize& pixels, qreal scale) const;
    // The square thumbnail (made now, and cached, when missing).
    [[nodiscard]] QImage thumbnail() const;

    // What names the file's thumbnail: path, size and modification time (read from the file
    // when the asset was not made by an album listing).
    [[nodiscard]] QString thumbnailStamp() const;

    friend bool operator==(const PhotoAsset& a, const PhotoAsset& b) { return a.m_path == b.m_path; }

    [[nodiscard]] static bool isPicturePath(const QString& path);
    [[nodiscard]] static bool isVideoPath(const QString& path);
    // Side in pixels of the square thumbnails.
    static constexpr int kThumbnailSide = 158;

private:
    friend class PhotoAlbum;
    PhotoAsset(const QString& path, qint64 byteSize, qint64 modifiedMs);
    QString m_path;
    Type m_type = Type::Photo;
    qint64 m_byteSize = -1;
    qint64 m_modifiedMs = -1;
};

// One album: the camera roll (the library's folder itself) or a sub-folder.
class PhotoAlbum final {
public:
    // The phone's album types: a plain album, the camera roll, and the photo stream (on a
    // desktop the sub-folder "My Photo Stream").
    static constexpr int kTypeAlbum = 2;
    static constexpr int kTypeSavedPhotos = 16;
    static constexpr int kTypePhotoStream = 32;
    static inline const QString kPhotoStreamFolder = QStringLiteral("My Photo Stream");
    enum class Filter { AllAssets, AllPhotos };

    PhotoAlbum() = default;
    PhotoAlbum(const QString& folder, bool cameraRoll);

    [[nodiscard]] bool isValid() const { return !m_folder.isEmpty(); }
    [[nodiscard]] QString folder() const { return m_folder; }
    // The folder's name ("Camera Roll" for the camera roll).
    [[nodiscard]] QString name() const;
    [[nodiscard]] int type() const
    {
        return m_cameraRoll ? kTypeSavedPhotos : name() == kPhotoStreamFolder ? kTypePhotoStream : kTypeAlbum;
    }
    [[nodiscard]] QUrl url() const { return QUrl::fromLocalFile(m_folder); }

    void setAssetsFilter(Filter filter) { m_filter = filter; }
    [[nodiscard]] Filter assetsFilter() const { return m_filter; }
    // The assets the filter lets through, oldest first (by modification time, then name).
    [[nodiscard]] QList<PhotoAsset> assets() const;
    [[nodiscard]] int numberOfAssets() const { return int(assets().size()); }
    // The newest picture's thumbnail, or null when the album holds no picture.
    [[nodiscard]] QImage posterImage() const;

    friend bool operator==(const PhotoAlbum& a, const PhotoAlbum& b) { return a.m_folder == b.m_folder; }

private:
    QString m_folder;
    bool m_cameraRoll = false;
    Filter m_filter = Filter::AllAssets;
};

namespace PhotoLibrary {

// The camera roll first, then the sub-folders by name.
[[nodiscard]] QList<PhotoAlbum> albums();
// Reports each album on the main queue, then an invalid album as the end; refused access
// (see authorizationStatus) calls failure instead. Returns at once.
void enumerateGroups(std::function<void(const PhotoAlbum& album)> block, std::function<void(const QString& error)> failure);
// The asset of a URL (a file of the library), or an invalid asset.
[[nodiscard]] PhotoAsset assetForURL(const QUrl& url);

// Names a thumbnail request (0: none, or answered at once).
using ThumbnailRequest = quint64;
// Makes the asset's square thumbnail off the main thread (reading the thumbnail cache under
// Caches first) and hands it to done on the main queue, unless context has gone. A cached
// thumbnail is handed over at once. The newest requests are served first.
ThumbnailRequest requestThumbnail(const PhotoAsset& asset, const QObject* context, std::function<void(const QImage&)> done);
// As above, the thumbnail made ready to draw off the main thread: cropped to fill pixels, in
// the display's format, with devicePixelRatio scale (kept in memory at that size).
ThumbnailRequest requestThumbnail(const PhotoAsset& asset, const QSize& pixels, qreal scale, const QObject* context,
                                  std::function<void(const QImage&)> done);
// Drops a request: it is not made when it has not started, and done is not called.
void cancelThumbnailRequest(ThumbnailRequest request);
// Decodes the picture off the main thread, upright and scaled to fit maxSide × maxSide pixels
// (0: full resolution), and hands it to done on the main queue unless context has gone.
void requestImage(const PhotoAsset& asset, int maxSide, const QObject* context, std::function<void(const QImage&)> done);
// The thumbnail cache folder under Caches.
[[nodiscard]] QString thumbnailCacheFolder();
// Forgets the in-memory thumbnails (the files under Caches stay). The memory holds at most
// memoryCacheLimit() bytes of thumbnails, the least recently used going first.
void clearMemoryCache();
[[nodiscard]] qint64 memoryCacheLimit();
[[nodiscard]] qint64 memoryCacheBytes();
// How many pictures were decoded on the main thread since the start (for checks that none is).
[[nodiscard]] int mainThreadDecodes();

}  // namespace PhotoLibrary
