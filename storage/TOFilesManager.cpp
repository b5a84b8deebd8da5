#include "storage/TOFilesManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Values.h"
#include "storage/SQLiteStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr float kLimitMegabytes = 20.0f;
constexpr qint64 kExpirySeconds = 604800;

}  // namespace

TOFilesManager& TOFilesManager::sharedInstance()
{
    static TOFilesManager* instance = new TOFilesManager;
    return *instance;
}

void TOFilesManager::creatFolder(const QString& folderName)
{
    if (!StoreSupport::isSafeFileComponent(folderName)) {
        qWarning().noquote() << "TOFilesManager: refusing folder name" << folderName;
        return;
    }
    const QString path = Sandbox::home() + QStringLiteral("/Documents/") + folderName;
    if (!QFileInfo(path).isDir())
        QDir().mkpath(path);
}

void TOFilesManager::releaseCache()
{
    Dispatch::asyncGlobal([] {
        TOFilesManager& manager = sharedInstance();
        manager.deleteChatVideoFile(QStringLiteral("ChatVideo"));
        manager.deleteChatVideoFile(QStringLiteral("FriendsCircleVideo"));
    });
}

void TOFilesManager::deleteChatVideoFile(const QString& folderName)
{
    m_delSuccess = false;
    if (!StoreSupport::isSafeFileComponent(folderName))
        return;
    const QString folder = Sandbox::documentsPath() + QLatin1Char('/') + folderName;
    if (folderSizeAtPath(folder) <= kLimitMegabytes) {
        m_delSuccess = true;
        return;
    }
    const QStringList entries
        = sortFiles(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    bool removed = false;
    // Every entry older than seven days goes.
    for (const QString& name : entries) {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo::exists(path) && timeout(creationDate(path)) && delFilePath(path))
            removed = true;
    }
    // Then the oldest by leading number until the folder is small enough; one pass, so an
    // entry that cannot be removed is never tried again.
    for (const QString& name : entries) {
        if (folderSizeAtPath(folder) <= kLimitMegabytes)
            break;
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo::exists(path) && delFilePath(path))
            removed = true;
    }
    m_delSuccess = removed || folderSizeAtPath(folder) <= kLimitMegabytes;
}

bool TOFilesManager::delFilePath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return false;
    const bool ok = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
    if (ok)
        m_delSuccess = true;
    return ok;
}

float TOFilesManager::folderSizeAtPath(const QString& path) const
{
    if (!QFileInfo(path).isDir())
        return 0;
    qint64 bytes = 0;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += fileSizeAtPath(it.filePath());
    }
    return float(bytes) * (1.0f / 1048576.0f);
}

qint64 TOFilesManager::fileSizeAtPath(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return 0;
    return info.size();
}

bool TOFilesManager::timeout(const QDateTime& date) const
{
    if (!date.isValid())
        return false;
    return QDateTime::currentSecsSinceEpoch() - date.toSecsSinceEpoch() > kExpirySeconds;
}

QStringList TOFilesManager::sortFiles(const QStringList& names) const
{
    QStringList sorted = names;
    auto leading = [](const QString& name) {
        const int cut = int(name.indexOf(QLatin1Char('_')));
        return Values::integerValue(cut < 0 ? name : name.left(cut));
    };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&leading](const QString& a, const QString& b) { return leading(a) < leading(b); });
    return sorted;
}

QDateTime TOFilesManager::creationDate(const QString& path)
{
    const QFileInfo info(path);
    const QDateTime born = info.birthTime();
    const QDateTime modified = info.lastModified();
    if (born.isValid() && (!modified.isValid() || born < modified))
        return born;
    return modified;
}
