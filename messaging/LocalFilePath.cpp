/*
 * Accepts a path by its cleaned text first and, when something exists there, by its resolved
 * location as well; a path with nothing there yet passes on its text alone.
 */
#include "messaging/LocalFilePath.h"

#include "platform/foundation/Sandbox.h"

#include <QDir>
#include <QFileInfo>

namespace LocalFilePath {
namespace {

bool inside(const QString& path, const QString& folder)
{
    // The added slash keeps a sibling such as "/a/home2" from counting as inside "/a/home".
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

QString checked(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return {};
    const QString clean = QDir::cleanPath(path);
    const QString home = QDir::cleanPath(QDir(Sandbox::home()).absolutePath());
    if (!inside(clean, home))
        return {};
    const QFileInfo info(clean);
    if (info.exists()) {
        const QString real = info.canonicalFilePath();
        // The home folder is resolved too, or a link in its own path would make every existing
        // file seem outside.
        const QString realHome = QFileInfo(home).canonicalFilePath();
        if (!inside(real, realHome) || !info.isFile())
            return {};
    }
    return clean;
}

}  // namespace LocalFilePath
