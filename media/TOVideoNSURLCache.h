#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class OperationQueue;

// The video download cache: fetches a chat or moments video in the background and keeps it
// in Documents/"ChatVideo" (type 0) or Documents/"FriendsCircleVideo" (any other type) under the
// name the server suggests, made safe (safeFileName), then posts
// "NOTIFICATION_DELETEFRIEND_VIDEOSUCCESS" with no object, also when the file could not be moved
// there (a file of that name is already there: the older one stays). Each download keeps the folder of its own type. A failed or cancelled download
// leaves no file and posts nothing.
// Downloads stream to a file on worker threads, a bounded piece at a time; nobody has asked for
// them (they start when a video arrives or is sent), so a video larger than maxUnaskedBytes() is
// not fetched: the player streams it, with its progress, when the person taps it. Called on the
// main thread, where the outcome is announced.
class TOVideoNSURLCache final : public QObject {
public:
    // A download, and what fetching it ended with (both used inside the cache only).
    struct Download;
    struct Fetched;

    static TOVideoNSURLCache& sharedInstance();

    // Only http(s) addresses are fetched; anything else is ignored. The download becomes the
    // latest one, which the three operations below act on.
    void download(const QString& address, int videoCacheType);
    // Starts the latest download again when it was cancelled (from the beginning); a running
    // or finished one is left alone.
    void startDownLoad();
    // Cancels the latest download while it runs; its partial file is dropped, and what it had
    // received is kept as resumeData once it has stopped.
    void cancleDownLoad();
    // What the last cancel kept (empty when nothing).
    [[nodiscard]] QByteArray resumeData() const { return m_resumeData; }
    // The cache type of the latest download.
    [[nodiscard]] int videoType() const { return m_videoType; }
    // The latest download while it runs; null once it has ended or was cancelled.
    [[nodiscard]] const Download* downloadTask() const;

    // The folder of a cache type (created when missing).
    [[nodiscard]] static QString folderForType(int videoCacheType);
    // A safe file name from the name the server suggests (or the address's last part):
    // no folders, only letters and digits (of any script), ".", "-" and "_"; a GUID name when
    // nothing is left.
    [[nodiscard]] static QString safeFileName(const QString& suggested);

    // Largest video fetched without being asked for: the setting "media/autoVideoMaxBytes"
    // (20 MiB when unset), never more than kMaxBytes.
    [[nodiscard]] static qint64 maxUnaskedBytes();
    // Largest video accepted at all.
    static constexpr qint64 kMaxBytes = 200LL * 1024 * 1024;

private:
    TOVideoNSURLCache();
    ~TOVideoNSURLCache() override;
    void begin(const std::shared_ptr<Download>& download);
    void finish(const std::shared_ptr<Download>& download, quint64 attempt, const Fetched& fetched);

    std::unique_ptr<OperationQueue> m_queue;
    std::shared_ptr<Download> m_latest;
    int m_videoType = 0;
    QByteArray m_resumeData;
};
