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
    auto result = std::make_shared<std::optional<QString>>();
    view->evaluateJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                             [result](const QString& text) { *result = text; });
    waitUntil([result] { return result->has_value(); }, timeoutMs);
    return result->value_or(QString());
}

bool waitForPageDrawn(AppWebView* view, int timeoutMs)
{
    QPointer<AppWebView> guard(view);
    return waitUntil([guard] { return guard && guard->isVisible() && checkPixels(guard.data()).differing > 200; },
                     timeoutMs);
}

}  // namespace testsupport
