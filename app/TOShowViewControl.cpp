#include "app/TOShowViewControl.h"

#include "app/ViewAnimations.h"

#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"

#include <QPointer>

namespace {

// The direct subviews of the key window that carry one of the two tags.
QList<QWidget*> taggedOverlayViews(Window* window)
{
    QList<QWidget*> views;
    if (!window)
        return views;
    for (QObject* child : window->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        const int tag = Geometry::tag(widget);
        if (tag == TOShowViewControl::kLayerTag || tag == TOShowViewControl::kViewTag)
            views.append(widget);
    }
    return views;
}

void fadeOverlayViews(bool removeAfter)
{
    const QList<QWidget*> views = taggedOverlayViews(Window::keyWindow());
    if (views.isEmpty())
        return;
    QList<QPointer<QWidget>> guards;
    for (QWidget* view : views)
        guards.append(view);
    Animation::animate(
        TOShowViewControl::kFadeMs,
        [views] {
            for (QWidget* view : views)
                Geometry::setAlpha(view, 0);
        },
        [guards, removeAfter](bool) {
            if (!removeAfter)
                return;
            // Deferred: the layer's own tap may be what removes it.
            for (const QPointer<QWidget>& view : guards) {
                if (!view)
                    continue;
                view->hide();
                view->setParent(nullptr);
                view->deleteLater();
            }
        });
}

}  // namespace

void TOShowViewControl::showWithView(QWidget* view)
{
    Window* window = Window::keyWindow();
    if (!window || !view)
        return;
    for (QWidget* old : taggedOverlayViews(window)) {
        if (old != view)
            delete old;
    }
    auto* layer = new View(Geometry::bounds(window), window);
    layer->setObjectName(QStringLiteral("TOShowViewControlLayer"));
    layer->setTag(kLayerTag);
    layer->setBackgroundColor(Color::rgb(0, 0, 0, 0.6));
    layer->setUserInteractionEnabled(true);
    new TapGesture(layer, [](GestureRecognizer&) { onTap(); });
    layer->show();
    layer->raise();

    Geometry::setUserInteractionEnabled(view, true);
    view->setParent(window);
    Geometry::setCenter(view, Geometry::center(layer));
    Geometry::setTag(view, kViewTag);
    Geometry::setAlpha(view, 1);
    view->show();
    view->raise();
    ViewAnimation::showAnimationEffect(view);
}

void TOShowViewControl::onTap()
{
    remove();
}

void TOShowViewControl::dismissWithView(QWidget*)
{
    remove();
}

void TOShowViewControl::remove()
{
    fadeOverlayViews(true);
}

void TOShowViewControl::hiddenWithView(QWidget*)
{
    fadeOverlayViews(false);
}
