#pragma once

#include <QObject>
#include <QString>

class QNetworkAccessManager;

// The video download cache: fetches a chat or moments video in the background and keeps it
// in Documents/"ChatVideo" (type 0) or Documents/"FriendsCircleVideo" (type 1) under a name of
// its own (a GUID and a video extension: the server's suggested name never names a file), then
// posts "NOTIFICATION_DELETEFRIEND_VIDEOSUCCESS" with the file's path. A failed download leaves
// nothing. Main thread.
class TOVideoNSURLCache final : public QObject {
public:
    static TOVideoNSURLCache& sharedInstance();

    // Only http(s) addresses are fetched; anything else is ignored.
    void download(const QString& address, int videoCacheType);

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
    TOVideoNSURLCache();
    QNetworkAccessManager* network();

    QNetworkAccessManager* m_network = nullptr;
};
