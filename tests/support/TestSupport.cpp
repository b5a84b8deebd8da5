#include "TestSupport.h"

#include "platform/foundation/Sandbox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QThread>

namespace testsupport {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

void pump(int ms)
{
    QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (ms > 0)
            QThread::msleep(1);
    } while (!deadline.hasExpired());
}

QString sandboxHome()
{
    return Sandbox::home();
}

QString screensDir()
{
    const QString dir = QStringLiteral(TAVRENDO_SCREENS_DIR);
    QDir().mkpath(dir);
    return dir;
}

QString sourceDir()
{
    return QStringLiteral(TAVRENDO_SOURCE_DIR);
}

}  // namespace testsupport
