#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Scanned texts as web addresses: only absolute http and https addresses ever load or go
// to the system browser.
namespace ScannedLink {
// The address of text when it is an absolute http(s) address with a host; invalid otherwise.
[[nodiscard]] QUrl webAddress(const QString& text);
// Hands an address to the system browser (the desktop's, unless a test installed its own
// opener); false for anything but an http(s) address.
bool openInBrowser(const QUrl& url);
void setBrowserOpener(std::function<bool(const QUrl&)> opener);
}  // namespace ScannedLink
