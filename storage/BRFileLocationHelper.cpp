/*
 * Builds the paths under which the app keeps its files and makes the folders on the way. The
 * settings image path grows out of the app folder, which is itself prepared once for each sandbox
 * generation and then served from memory.
 */
#include "storage/BRFileLocationHelper.h"

#include "platform/foundation/Sandbox.h"
#include "storage/SQLiteStore.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QUuid>

#include <sys/xattr.h>

namespace {

constexpr char kAppFolder[] = "com.brisel.im";
// Linux lets ordinary processes set their own attributes only under the "user." prefix.
constexpr char kBackupAttribute[] = "user.tavrendo.excludedFromBackup";

}  // namespace

QString BRFileLocationHelper::getAppDocumentPath()
{
    static QMutex mutex;
    static QString kept;
    static int generation = -1;
    QMutexLocker lock(&mutex);
    // A new sandbox generation makes the kept path stale, so the folder is made and marked again.
    if (kept.isEmpty() || generation != Sandbox::generation()) {
        generation = Sandbox::generation();
        kept = QStringLiteral("%1/%2/").arg(Sandbox::documentsPath(), QLatin1String(kAppFolder));
        if (!QFileInfo(kept).isDir())
            QDir().mkpath(kept);
        addSkipBackupAttributeToItemAtURL(QUrl::fromLocalFile(kept));
    }
    return kept;
}

QString BRFileLocationHelper::pathUserSettingImage(const QString& fileName)
{
    const QString userId = StoreSupport::currentUserIdText();
    // Both parts are checked before a folder is made. User "42" and file "a.png" give
    // User/42/Setting/Images/a.png under the app folder.
    if (!StoreSupport::isSafeFileComponent(userId) || !StoreSupport::isSafeFileComponent(fileName)) {
        qWarning().noquote() << "BRFileLocationHelper: refusing" << userId << fileName << "as path components";
        return {};
    }
    const QString folder = QStringLiteral("%1/User/%2/Setting/Images/").arg(getAppDocumentPath(), userId);
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder + fileName;
}

QString BRFileLocationHelper::getAppTempPath()
{
    return Sandbox::tmpPath();
}

QString BRFileLocationHelper::genFilenameWithExt(const QString& ext)
{
    // The 36 characters of a UUID lose their four dashes, which leaves 32.
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).remove(QLatin1Char('-')).toLower();
    return ext.isEmpty() ? name : QStringLiteral("%1.%2").arg(name, ext);
}

bool BRFileLocationHelper::addSkipBackupAttributeToItemAtURL(const QUrl& url)
{
    const QString path = url.toLocalFile();
    // toLocalFile() is empty for a URL that is not a local file.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    const QByteArray native = QFile::encodeName(path);
    return ::setxattr(native.constData(), kBackupAttribute, "1", 1, 0) == 0;
}
