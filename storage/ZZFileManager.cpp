/*
 * Makes named folders under Documents and removes files or whole folders. A new folder is marked
 * as excluded from backup right after it is made, through the same helper that callers can use on
 * their own.
 */
#include "storage/ZZFileManager.h"

#include "platform/foundation/Sandbox.h"
#include "storage/BRFileLocationHelper.h"
#include "storage/SQLiteStore.h"

#include <QDir>
#include <QFileInfo>

QString ZZFileManager::creatDocumentFile(const QString& folderName)
{
    if (!StoreSupport::isSafeFileComponent(folderName)) {
        qWarning().noquote() << "ZZFileManager: refusing folder name" << folderName;
        return {};
    }
    const QString path = Sandbox::documentsPath() + QLatin1Char('/') + folderName;
    // The mark is set only when the folder is made here; an existing one is returned as it is.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(path);
        addSkipBackupAttributeToItemAtURL(QUrl::fromLocalFile(path));
    }
    return path;
}

bool ZZFileManager::removeItem(const QString& path)
{
    const QFileInfo info(path);
    // A link to a folder is removed as a link, so the contents of its target stay.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

bool ZZFileManager::addSkipBackupAttributeToItemAtURL(const QUrl& url)
{
    return BRFileLocationHelper::addSkipBackupAttributeToItemAtURL(url);
}
