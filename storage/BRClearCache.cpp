/*
 * Measures and empties the folder that Sandbox::cachesPath() names. The size comes from a walk
 * through every level, the emptying from a pass over the top level that lets recursion take what
 * lies below. Both ask for hidden and system entries too.
 */
#include "storage/BRClearCache.h"

#include "platform/foundation/Sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

QString BRClearCache::getCacheSize()
{
    qint64 bytes = 0;
    QDirIterator it(Sandbox::cachesPath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // exists() is false for a link whose target is gone.
        if (info.isDir() || !info.exists() || path.contains(QLatin1String(".DS")))
            continue;
        bytes += info.size();
    }
    // 1000 bytes give "1000.0B", 1500 give "1.5KB" and 2500000 give "2.50M".
    const float total = float(bytes);
    if (total <= 1000.0f)
        return QString::asprintf("%.1fB", double(total));
    if (total <= 1000000.0f)
        return QString::asprintf("%.1fKB", double(total / 1000.0f));
    return QString::asprintf("%.2fM", double(total / 1000.0f / 1000.0f));
}

bool BRClearCache::clearCaches()
{
    bool removed = false;
    const QDir caches(Sandbox::cachesPath());
    const QFileInfoList entries
        = caches.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link to a folder also answers isDir(), so without the link test the recursion would
        // empty the link's target.
        const bool ok = entry.isDir() && !entry.isSymLink() ? QDir(entry.absoluteFilePath()).removeRecursively()
                                                            : QFile::remove(entry.absoluteFilePath());
        removed = removed || ok;
    }
    return removed;
}
