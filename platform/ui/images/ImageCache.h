#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

struct CappedReplyBody;
class QNetworkAccessManager;
class QNetworkReply;

// Remote images with a memory cache and a disk cache under Caches/ImageCache of the
// sandbox. Web addresses (http, https) are downloaded; file addresses and absolute
// paths are read from disk. Completions run on the main thread: at once for a memory
// hit, later otherwise. Requests for one address share one download. An address whose
// server answered with no picture (an error status, or data that is no image) fails at
// once for kFailureMemoryMs on the UI clock, without the network.
class ImageCache final : public QObject {
    Q_OBJECT
public:
    // image is null on failure, with the reason in error.
    using Completion = std::function<void(const QImage& image, const QString& error)>;

    static ImageCache& sharedInstance();

    static constexpr int kFailureMemoryMs = 5 * 60 * 1000;

    // The picture is decoded for the box of pixels it is drawn in (see Images::fromDataAtSize;
    // an empty box: the screen's), and kept in memory per box. Returns a token for cancel().
    // With a context the completion is dropped once the context is destroyed.
    quint64 loadImage(const QUrl& url, Completion completion, QObject* context = nullptr, const QSize& box = {},
                      Qt::AspectRatioMode mode = Qt::KeepAspectRatioByExpanding);
    void cancel(quint64 token);
    // The picture at url whole (halved while past the reader's limit), read and decoded now
    // from its file or the disk cache; null when neither has it. Not kept in memory.
    [[nodiscard]] QImage originalImage(const QUrl& url) const;

    [[nodiscard]] static QString keyForURL(const QUrl& url);
    [[nodiscard]] QImage imageFromMemory(const QString& key) const;
    // Reads and decodes synchronously.
    [[nodiscard]] QImage imageFromDisk(const QString& key) const;
    // Stores an image under a key, in memory as given (served scaled to each box asked); data
    // (the encoded bytes) is written to disk when given, else the image is stored as PNG.
    void storeImage(const QImage& image, const QString& key, const QByteArray& data = {}, bool toDisk = true);
    void removeImage(const QString& key);

    // Forgets the images in memory and the remembered failures.
    void clearMemory();
    void clearDisk();
    [[nodiscard]] qint64 diskSize() const;
    [[nodiscard]] int diskCount() const;
    [[nodiscard]] QString diskPath() const;
    [[nodiscard]] QString cachePathForKey(const QString& key) const;

    void setMemoryLimit(qint64 bytes);
    // Largest download accepted.
    void setMaximumDownloadSize(qint64 bytes) { m_maxDownload = bytes; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // Number of downloads under way (for tests).
    [[nodiscard]] int activeDownloads() const { return int(m_pending.size()); }

private:
    ImageCache();
    struct Box {
        QSize pixels;
        Qt::AspectRatioMode mode = Qt::KeepAspectRatioByExpanding;
        bool operator==(const Box&) const = default;
    };
    struct Waiter {
        quint64 token = 0;
        Box box;
        Completion completion;
        QPointer<QObject> context;
        bool hasContext = false;
    };
    struct Pending {
        std::vector<Waiter> waiters;
        QPointer<QNetworkReply> reply;
        std::shared_ptr<CappedReplyBody> body;  // what the download has brought so far
        bool reading = false;  // disk read or decode under way
    };

    void startLoad(const QString& key, const QUrl& url);
    void download(const QString& key, const QUrl& url);
    void finishDownload(const QString& key, QNetworkReply* reply);
    enum class Source { File, DiskCache, Network };
    // Decodes data for the boxes of key's waiters away from the UI thread, then answers them.
    void decodeForWaiters(const QString& key, const QUrl& url, const QByteArray& data, Source source);
    void writeToDisk(const QString& key, const QByteArray& bytes);
    // Answers the waiters of key whose box is among decoded (all of them on an error); the
    // others, come while decoding, are read again from disk.
    void finish(const QString& key, const QUrl& url, const QHash<QString, QImage>& decoded, const QString& error);
    void fail(const QString& key, const QString& error) { finish(key, {}, {}, error); }
    [[nodiscard]] static QString memoryKey(const QString& key, const Box& box);
    [[nodiscard]] QString localOrCachedPath(const QString& key, const QUrl& url) const;
    void remember(const QString& key, const QImage& image);
    void rememberFailure(const QString& key, const QString& error);

    struct Failure {
        qint64 untilMs = 0;
        QString error;
    };

    QNetworkAccessManager* m_network = nullptr;
    QCache<QString, QImage> m_memory;
    QCache<QString, Failure> m_failures;
    QHash<QString, Pending> m_pending;
    QHash<quint64, QString> m_tokens;
    quint64 m_nextToken = 1;
    qint64 m_maxDownload = 30 * 1024 * 1024;
    int m_timeoutMs = 60000;
};
