#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QNetworkReply>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

// The video download cache: fetches a chat or moments video in the background and keeps it
// in Documents/"ChatVideo" (type 0) or Documents/"FriendsCircleVideo" (any other type) under a name of
// its own (a GUID and a video extension: the server's suggested name never names a file), then
// posts "NOTIFICATION_DELETEFRIEND_VIDEOSUCCESS" with the file's path. Each download keeps the
// folder of its own type. A failed or cancelled download leaves no file and posts nothing.
// Main thread.
class TOVideoNSURLCache final : public QObject {
public:
    static TOVideoNSURLCache& sharedInstance();

    // Only http(s) addresses are fetched; anything else is ignored. The download becomes the
    // latest one, which the three operations below act on.
    void download(const QString& address, int videoCacheType);
    // Starts the latest download again when it was cancelled (from the beginning); a running
    // or finished one is left alone.
    void startDownLoad();
    // Cancels the latest download while it runs; what it had received so far is kept as
    // resumeData and its partial file is dropped.
    void cancleDownLoad();
    // What the last cancel kept (empty when nothing).
    [[nodiscard]] QByteArray resumeData() const { return m_resumeData; }
    // The cache type of the latest download.
    [[nodiscard]] int videoType() const { return m_videoType; }
    // The latest download while it runs; null once it has ended.
    [[nodiscard]] QNetworkReply* downloadTask() const { return m_downloadTask; }

    // The folder of a cache type (created when missing).
    [[nodiscard]] static QString folderForType(int videoCacheType);
    // A safe file name from the name the server suggests (or the address's last part):
    // no folders, only letters, digits, ".", "-" and "_"; a GUID name when nothing is left.
    [[nodiscard]] static QString safeFileName(const QString& suggested);
    // The name a download is kept under: a new upper-case GUID and ".mp4", or the suggested
    // name's extension when it is one of "mp4", "mov", "m4v" and "3gp".
    [[nodiscard]] static QString cacheFileName(const QString& suggested);

    // Largest video accepted.
    static constexpr qint64 kMaxBytes = 200LL * 1024 * 1024;

private:
    struct Download;

    TOVideoNSURLCache();
    QNetworkAccessManager* network();
    void begin(const std::shared_ptr<Download>& download);

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_downloadTask;
    std::shared_ptr<Download> m_latest;
    int m_videoType = 0;
    QByteArray m_resumeData;
};
