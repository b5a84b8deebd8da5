#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>

// The video cache folders "ChatVideo" and "FriendsCircleVideo" in Documents and their trim
// to 20 MB.
class TOFilesManager final {
public:
    static TOFilesManager& sharedInstance();

    // Makes the folder in Documents unless a directory is there; a name that is not a
    // single path component is refused.
    void creatFolder(const QString& folderName);
    // Trims both video folders on a background queue.
    void releaseCache();
    // Trims the folder: above 20 MB it loses every entry older than 7 days, then entries
    // with the lowest leading numbers until it is at or below 20 MB. An entry that cannot
    // be removed is passed over, so a trim always ends.
    void deleteChatVideoFile(const QString& folderName);
    bool delFilePath(const QString& path);
    // Megabytes of 1048576 bytes of everything below the folder; 0 for a missing folder.
    [[nodiscard]] float folderSizeAtPath(const QString& path) const;
    [[nodiscard]] qint64 fileSizeAtPath(const QString& path) const;
    // True when the date lies more than 7 days before now.
    [[nodiscard]] bool timeout(const QDateTime& date) const;
    // Ascending by the number before the first "_".
    [[nodiscard]] QStringList sortFiles(const QStringList& names) const;

    [[nodiscard]] bool delSuccess() const { return m_delSuccess; }
    void setDelSuccess(bool value) { m_delSuccess = value; }

    // When an item came into being: its birth time where the file system keeps one and it
    // is earlier than the last change, otherwise its last modification.
    [[nodiscard]] static QDateTime creationDate(const QString& path);

private:
    TOFilesManager() = default;

    std::atomic<bool> m_delSuccess{false};
};
