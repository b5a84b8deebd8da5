#pragma once

#include <QString>

class AppWebView;

// In-app web pages in tests: what the page shows, read through the page itself, and the
// moment the engine has drawn it. The engine reports a finished load before it delivers
// its first frame, so a screenshot taken at once shows an empty page.
namespace testsupport {

// The page's visible text (document.body.innerText); empty when none came within timeoutMs.
[[nodiscard]] QString pageText(AppWebView* view, int timeoutMs = 10000);
// Waits until the view's area on the screen shows the page (more than its background).
bool waitForPageDrawn(AppWebView* view, int timeoutMs = 15000);

}  // namespace testsupport
