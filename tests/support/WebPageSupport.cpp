/*
 * Reads a web view's page text and waits for its first drawn frame, for tests. Both functions poll
 * through waitUntil and give up after timeoutMs.
 */
#include "WebPageSupport.h"

#include "PixelCheck.h"
#include "TestSupport.h"

#include "app/AppWebView.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace testsupport {

QString pageText(AppWebView* view, int timeoutMs)
{
    if (!view)
        return {};
    // Shared with the callback, which may come after the timeout; the optional tells an empty page
    // from no answer.
    auto result = std::make_shared<std::optional<QString>>();
    view->evaluateJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                             [result](const QString& text) { *result = text; });
    waitUntil([result] { return result->has_value(); }, timeoutMs);
    return result->value_or(QString());
}

bool waitForPageDrawn(AppWebView* view, int timeoutMs)
{
    // The view may be deleted during the wait, so each poll checks the guard first.
    QPointer<AppWebView> guard(view);
    // Only the part of the view below the bars: their titles and items are not the page.
    const auto pageArea = [guard] {
        const QRectF view(QPointF(guard->mapTo(guard->window(), QPoint(0, 0))), QSizeF(guard->size()));
        return view.intersected(QRectF(0, 64, view.right(), view.bottom()));
    };
    return waitUntil([guard, pageArea] { return guard && guard->isVisible() && checkPixels(pageArea()).differing > 200; },
                     timeoutMs);
}

}  // namespace testsupport
