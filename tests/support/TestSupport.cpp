#include "TestSupport.h"

#include "platform/foundation/Sandbox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace testsupport {

namespace {

// Waits that sleep between events: a poll every millisecond kept a processor busy in every
// waiting test. The tick catches what changes on other threads without an event.
constexpr int kTickMs = 5;

// Handles every pending event, and what those post in turn; with wait, sleeps until one comes.
void handleEvents(bool wait)
{
    if (wait)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer tick;
    tick.start(kTickMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        handleEvents(true);
    }
    return true;
}

void pump(int ms)
{
    handleEvents(false);
    if (ms <= 0)
        return;
    QDeadlineTimer deadline(ms);
    QTimer tick;
    tick.start(std::min(kTickMs, ms));
    while (!deadline.hasExpired())
        handleEvents(true);
}

void keepBusy(int turns, int ms)
{
    for (int i = 0; i < turns; ++i) {
        QThread::msleep(ms);
        handleEvents(false);
    }
}

QString sandboxHome()
{
    return Sandbox::home();
}

QString writeSandboxFile(const QString& name, const QByteArray& content)
{
    const QString path = QDir(sandboxHome()).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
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

int firstPortAboveEphemeralRange(int room)
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> bounds = range.readAll().simplified().split(' ');
        if (bounds.size() == 2 && bounds[1].toInt() > 0 && bounds[1].toInt() + room < 65535)
            return bounds[1].toInt() + 1;
    }
    return 61000;
}

}  // namespace testsupport
