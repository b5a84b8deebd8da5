#include "platform/foundation/Sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <atomic>

#include <sys/stat.h>

namespace Sandbox {
namespace {

QMutex g_mutex;
QString g_home;
QString g_securedHome;
std::atomic<int> g_generation{0};

QString ensure(const QString& path)
{
    QDir().mkpath(path);
    return path;
}

const QFile::Permissions kUserDirectory = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions kUserFile = QFile::ReadOwner | QFile::WriteOwner;

// What an older version left open to other users becomes the user's alone: folders 0700,
// files 0600. Only the app's own folders are walked (the home may be a folder the user shares
// with other things); symbolic links are not followed.
void restrictTree(const QString& root)
{
    if (!QFileInfo(root).isDir() || QFileInfo(root).isSymLink())
        return;
    QFile::setPermissions(root, kUserDirectory);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            continue;
        QFile::setPermissions(info.filePath(), info.isDir() ? kUserDirectory : kUserFile);
    }
}

// Everything the app makes from now on is the user's alone (umask 077), and what is already
// in a home is brought in line once per home and process.
QString secureHome(const QString& path)
{
    static const bool masked = [] {
        ::umask(S_IRWXG | S_IRWXO);
        return true;
    }();
    (void)masked;
    if (path == g_securedHome)
        return path;
    QDir().mkpath(path);
    QFile::setPermissions(path, kUserDirectory);
    for (const char* folder : {"Documents", "Library", "tmp", "Pictures"})
        restrictTree(path + QLatin1Char('/') + QLatin1String(folder));
    const QString conf = path + QStringLiteral("/tavrendo.conf");
    if (QFileInfo(conf).isFile() && !QFileInfo(conf).isSymLink())
        QFile::setPermissions(conf, kUserFile);
    g_securedHome = path;
    return path;
}

}  // namespace

QString home()
{
    QMutexLocker lock(&g_mutex);
    if (g_home.isEmpty()) {
        const QString env = qEnvironmentVariable("TAVRENDO_HOME");
        g_home = env.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                               : env;
        if (g_home.isEmpty())
            g_home = QDir::homePath() + QStringLiteral("/.local/share/Tavrendo");
    }
    return secureHome(g_home);
}

void setHome(const QString& path)
{
    {
        QMutexLocker lock(&g_mutex);
        g_home = path;
    }
    ++g_generation;
}

int generation()
{
    return g_generation.load();
}

QString documentsPath() { return ensure(home() + QStringLiteral("/Documents")); }
QString libraryPath() { return ensure(home() + QStringLiteral("/Library")); }
QString cachesPath() { return ensure(home() + QStringLiteral("/Library/Caches")); }
QString tmpPath() { return ensure(home() + QStringLiteral("/tmp")); }
QString preferencesPath() { return ensure(home() + QStringLiteral("/Library/Preferences")); }
QString picturesPath() { return ensure(home() + QStringLiteral("/Pictures")); }

}  // namespace Sandbox
