#pragma once

#include <QString>
#include <QUrl>

// Folders in Documents that are kept out of backups.
class ZZFileManager final {
public:
    ZZFileManager() = delete;

    // The folder's path in Documents, made (and excluded from backup) when missing; an empty
    // text for a name that is not a single path component.
    [[nodiscard]] static QString creatDocumentFile(const QString& folderName);
    static bool removeItem(const QString& path);
    static bool addSkipBackupAttributeToItemAtURL(const QUrl& url);
};
