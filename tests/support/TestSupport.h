#pragma once

#include <QString>

#include <functional>

namespace testsupport {

// Pumps the event loop until condition holds or timeoutMs passes; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Pumps the event loop for ms milliseconds.
void pump(int ms = 0);
// The sandbox home of the running test (fresh for every test).
QString sandboxHome();
// Folder for screenshots (build/screens), created on demand.
QString screensDir();
// The repository's source folder.
QString sourceDir();

}  // namespace testsupport
