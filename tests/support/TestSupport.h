#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace testsupport {

// Pumps the event loop until condition holds or timeoutMs passes; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Pumps the event loop for ms milliseconds.
void pump(int ms = 0);
// Keeps this thread busy for turns of ms milliseconds each, handling what came in between turns:
// a UI thread that falls behind.
void keepBusy(int turns, int ms = 100);
// The sandbox home of the running test (fresh for every test).
QString sandboxHome();
// Writes content as the file name in the sandbox home; returns its path.
QString writeSandboxFile(const QString& name, const QByteArray& content);
// Folder for screenshots (build/screens), created on demand.
QString screensDir();
// The repository's source folder.
QString sourceDir();
// The first port above the kernel's ephemeral range (61000 when it cannot be read, or when fewer
// than room ports are left above it): ports there are never handed out to another process's
// connect or bind(0), so a test may free one and take it again.
int firstPortAboveEphemeralRange(int room);

}  // namespace testsupport
