#include "platform/foundation/Sandbox.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

#include <atomic>

namespace Sandbox {
namespace {

QMutex g_mutex;
QString g_home;
std::atomic<int> g_generation{0};

QString ensure(const QString& path)
{
    QDir().mkpath(path);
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
    return ensure(g_home);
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

}  // namespace Sandbox
