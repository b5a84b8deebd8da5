/*
 * Stores, loads and removes one archive file for each name. All three operations get their path
 * from archivePath, which answers a refused name or a missing folder with an empty path, and they
 * take that as the signal to do nothing.
 */
#include "storage/ZZDataManager.h"

#include "platform/foundation/KeyedArchiver.h"
#include "storage/SQLiteStore.h"
#include "storage/ZZFileManager.h"

#include <QFile>

namespace {

QString archivePath(const QString& name)
{
    // Asking for the folder also makes it when missing, even for a load or a removal.
    const QString folder = ZZFileManager::creatDocumentFile(QStringLiteral("dataFile"));
    const QString fileName = QStringLiteral("%1.dat").arg(name);
    // Both forms are tested because the suffix changes the text: ".." alone is a step up, while
    // with ".dat" it becomes the file name "...dat".
    if (folder.isEmpty() || !StoreSupport::isSafeFileComponent(name)
        || !StoreSupport::isSafeFileComponent(fileName)) {
        qWarning().noquote() << "ZZDataManager: refusing archive name" << name;
        return {};
    }
    return folder + QLatin1Char('/') + fileName;
}

}  // namespace

void ZZDataManager::saveData(const QVariant& object, const QString& fileName)
{
    const QString path = archivePath(fileName);
    if (!path.isEmpty())
        KeyedArchiver::archiveRootObject(object, path);
}

QVariant ZZDataManager::loadDataWithPath(const QString& fileName)
{
    const QString path = archivePath(fileName);
    if (path.isEmpty() || !QFile::exists(path))
        return {};
    return KeyedArchiver::unarchiveObjectWithFile(path);
}

bool ZZDataManager::removeDataWithPath(const QString& fileName)
{
    const QString path = archivePath(fileName);
    return !path.isEmpty() && ZZFileManager::removeItem(path);
}
