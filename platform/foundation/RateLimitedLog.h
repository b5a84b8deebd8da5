#pragma once

#include <QString>

#include <functional>

// Log lines that outside input can repeat without end (dropped events, refused connections):
// of the lines of one key, the first kBurst of each window are written; the rest are only
// counted, and one line with the count is written when the window ends. Windows are measured
// on the UI clock (see ClockTimer). Safe from any thread.
namespace RateLimitedLog {

constexpr int kBurst = 5;
constexpr int kDefaultWindowMs = 10000;

// Writes line (qInfo) under key, or counts it.
void info(const QString& key, const QString& line);

// For tests: the window's length, and a sink that receives each written line instead of
// qInfo (nullptr restores qInfo). Both also forget every count.
void setWindowMs(int ms);
void setSink(std::function<void(const QString&)> sink);

}  // namespace RateLimitedLog
