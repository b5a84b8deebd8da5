#pragma once

#include <QString>
#include <QUrl>

// Where the app keeps its own files in Documents.
class BRFileLocationHelper final {
public:
    BRFileLocationHelper() = delete;

    // The app folder inside Documents, ending in "/"; made and excluded from backup on the
    // first call.
    [[nodiscard]] static QString getAppDocumentPath();
    // The file's path in the current user's settings image folder (made when missing), or an
    // empty text when the user id or the file name cannot be part of a path.
    [[nodiscard]] static QString pathUserSettingImage(const QString& fileName);
    [[nodiscard]] static QString getAppTempPath();
    // 32 lower-case hexadecimal digits, with ".ext" when an extension is given.
    [[nodiscard]] static QString genFilenameWithExt(const QString& ext);
    // Marks an existing item as excluded from backup; false when it does not exist or the
    // mark cannot be set.
    static bool addSkipBackupAttributeToItemAtURL(const QUrl& url);
};
