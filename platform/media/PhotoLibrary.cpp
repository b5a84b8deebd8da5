#include "platform/media/PhotoLibrary.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace PhotoLibrary {

QString folder()
{
    QString path = Config::string(QStringLiteral("photos/folder"));
    if (path.isEmpty())
        path = QDir(Sandbox::home()).filePath(QStringLiteral("Pictures"));
    QDir().mkpath(path);
    return path;
}

void saveImage(const QImage& image, std::function<void(const QString& error)> completion)
{
    QString error;
    if (image.isNull()) {
        error = QStringLiteral("The image is empty.");
    } else {
        const QString name = QStringLiteral("IMG_%1_%2.png")
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")),
                                      QUuid::createUuid().toString(QUuid::Id128).left(8));
        const QString path = QDir(folder()).filePath(name);
        if (!image.save(path, "PNG"))
            error = QStringLiteral("The image could not be written to %1.").arg(QFileInfo(path).absolutePath());
    }
    Dispatch::asyncMain([completion = std::move(completion), error] {
        if (completion)
            completion(error);
    });
}

}  // namespace PhotoLibrary
