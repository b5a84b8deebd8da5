/*
 * Shows one view in the window of another and takes it away again, at once or with an animation.
 * Each side carries a small child object with its links: presentView fills both, dismissal looks
 * the partner up there, and cleanAssocaiteObject empties one side. The animated paths hide the
 * subviews, start a geometry animation and finish in a Dispatch::after callback of the same
 * length. That callback holds both views by QPointer, since either may be deleted while it waits.
 */
#include "app/ViewPresent.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Window.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

// The associations of one view, owned by it (they go with the view).
class PresentAssociations final : public QObject {
public:
    explicit PresentAssociations(QWidget* owner) : QObject(owner)
    {
        // associationsOf searches by this name, so the two strings must stay equal. The class has
        // no Q_OBJECT and shares QObject's meta-object, so the name alone tells it from other
        // children.
        setObjectName(QStringLiteral("PresentAssociations"));
    }

    // These links do not own their widgets and read null once the widget is deleted.
    QPointer<QWidget> presented;
    QPointer<QWidget> presenting;
    // Filled on the presenting side, though the entries are children of the presented view.
    QList<QPointer<QWidget>> hiddenSubviews;
};

PresentAssociations* associationsOf(const QWidget* view, bool create)
{
    if (!view)
        return nullptr;
    auto* found = view->findChild<PresentAssociations*>(QStringLiteral("PresentAssociations"),
                                                        Qt::FindDirectChildrenOnly);
    // Readers pass create as false and must expect null; writers get a new object parented to the
    // view, which is why the const is cast away.
    if (!found && create)
        found = new PresentAssociations(const_cast<QWidget*>(view));
    return found;
}

QList<QWidget*> directSubviews(const QWidget* view)
{
    QList<QWidget*> subviews;
    for (QObject* child : view->children()) {
        // Children that are not widgets, such as the associations object itself, are skipped.
        if (auto* widget = qobject_cast<QWidget*>(child))
            subviews.append(widget);
    }
    return subviews;
}

QPointF centreInWindow(const QWidget* self, const Window* window)
{
    const QWidget* superview = self->parentWidget();
    if (!superview)
        return Geometry::center(self);
    // A view's centre is expressed in its superview's coordinates and has to be converted; a view
    // without a superview has nothing to convert from.
    return Geometry::convertPoint(Geometry::center(self), superview, window);
}

QRectF rectAround(const QPointF& centre, const QSizeF& size)
{
    // For example, centre (100, 50) and size 40 by 20 give the frame (80, 40, 40, 20).
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

}  // namespace

namespace ViewPresent {

void presentView(QWidget* self, QWidget* view, bool animated, Completion complete)
{
    Window* window = Window::of(self);
    if (!window || !view)
        return;
    // Changing the parent hides a widget in Qt, so show() has to come after it.
    view->setParent(window);
    view->show();
    view->raise();
    associationsOf(self, true)->presented = view;
    associationsOf(view, true)->presenting = self;
    if (animated)
        doAlertAnimate(self, view, std::move(complete));
    else
        Geometry::setCenter(view, Geometry::center(window));
}

QWidget* presentedView(const QWidget* self)
{
    const PresentAssociations* a = associationsOf(self, false);
    return a ? a->presented.data() : nullptr;
}

QWidget* presentingView(const QWidget* view)
{
    const PresentAssociations* a = associationsOf(view, false);
    return a ? a->presenting.data() : nullptr;
}

void dismissPresentedView(QWidget* self, bool animated, Completion complete)
{
    QWidget* view = presentedView(self);
    if (animated) {
        // With nothing presented, doHideAnimate returns at once and the completion is not called.
        doHideAnimate(self, view, std::move(complete));
        return;
    }
    if (view) {
        // Deferred: a control inside the view may be what dismisses it.
        view->hide();
        view->setParent(nullptr);
        view->deleteLater();
    }
    cleanAssocaiteObject(self);
}

void hideSelf(QWidget* view, bool animated, Completion complete)
{
    QWidget* presenting = presentingView(view);
    if (!presenting)
        return;
    // Guards against the view being deleted during the dismissal.
    QPointer<QWidget> guard(view);
    dismissPresentedView(presenting, animated, std::move(complete));
    // In the animated case this runs while the view is still shrinking, so a second hideSelf finds
    // no presenting view and does nothing.
    if (guard)
        cleanAssocaiteObject(guard);
}

void onPressBkg(QWidget* self)
{
    dismissPresentedView(self, true);
}

void doAlertAnimate(QWidget* self, QWidget* view, Completion complete)
{
    Window* window = Window::of(self);
    if (!window || !view)
        return;
    // Read before the frame is cut to 1 by 1 below, as this is the only record of the full size.
    const QSizeF size = Geometry::bounds(view).size();
    hideAllSubView(self, view);
    // Grows from a point at the presenting view's centre to full size at the window's centre.
    Geometry::setFrame(view, rectAround(centreInWindow(self, window), QSizeF(1, 1)));
    const QRectF target = rectAround(Geometry::center(window), size);
    Animation::animateGeometry(view, target, kAnimationMs, {}, 0, Animation::Curve::EaseOut);
    QPointer<QWidget> selfGuard(self);
    QPointer<QWidget> viewGuard(view);
    // If either view has gone by then, the rest is dropped, completion included.
    Dispatch::after(kAnimationMs, [selfGuard, viewGuard, size, complete] {
        if (!selfGuard || !viewGuard)
            return;
        // Stops the animation first, so that it cannot overwrite the final frame set below.
        Animation::removeAllAnimations(viewGuard);
        const QWidget* superview = selfGuard->parentWidget();
        const QPointF centre = superview ? Geometry::center(superview) : Geometry::center(viewGuard->parentWidget());
        Geometry::setFrame(viewGuard, rectAround(centre, size));
        showAllSubView(selfGuard, viewGuard);
        if (complete)
            complete();
    });
}

void doHideAnimate(QWidget* self, QWidget* view, Completion complete)
{
    // Only the view recorded as presented by self can be shrunk away.
    if (!view || presentedView(self) != view)
        return;
    Window* window = Window::of(self);
    if (!window)
        return;
    Geometry::setFrame(view, rectAround(Geometry::center(self), Geometry::bounds(self).size()));
    hideAllSubView(self, view);
    Geometry::setBackgroundColor(view, Qt::transparent);
    const QRectF target = rectAround(centreInWindow(self, window), QSizeF(1, 1));
    Animation::animateGeometry(view, target, kAnimationMs, {}, 0, Animation::Curve::EaseOut);
    QPointer<QWidget> selfGuard(self);
    QPointer<QWidget> viewGuard(view);
    Dispatch::after(kAnimationMs, [selfGuard, viewGuard, complete] {
        // The view is hidden and detached before its subviews are shown again below, so they do
        // not reappear on screen.
        if (viewGuard) {
            Animation::removeAllAnimations(viewGuard);
            viewGuard->hide();
            viewGuard->setParent(nullptr);
        }
        if (selfGuard)
            cleanAssocaiteObject(selfGuard);
        if (viewGuard) {
            for (QWidget* subview : directSubviews(viewGuard))
                subview->show();
        }
        // Runs even if both views are gone, unlike in doAlertAnimate. It comes before deleteLater,
        // so the completion can still use the view, and the guard is tested again because it may
        // have deleted it.
        if (complete)
            complete();
        if (viewGuard)
            viewGuard->deleteLater();
    });
}

void hideAllSubView(QWidget* self, QWidget* view)
{
    // self must not be null here, since the record is created on it.
    PresentAssociations* a = associationsOf(self, true);
    a->hiddenSubviews.clear();
    for (QWidget* subview : directSubviews(view)) {
        // isHidden() reports the widget's own hidden state; isVisible() would also be false for a
        // child whose parent is not on screen. Only these children go on the list.
        if (subview->isHidden())
            a->hiddenSubviews.append(subview);
        subview->hide();
    }
}

void showAllSubView(QWidget* self, QWidget* view)
{
    const PresentAssociations* a = associationsOf(self, false);
    for (QWidget* subview : directSubviews(view)) {
        // Without a record, each subview is shown.
        if (a && a->hiddenSubviews.contains(subview))
            continue;
        subview->show();
    }
}

void cleanAssocaiteObject(QWidget* self)
{
    // The object itself stays on the view for the next presentation; only its contents go.
    if (PresentAssociations* a = associationsOf(self, false)) {
        a->presented.clear();
        a->presenting.clear();
        a->hiddenSubviews.clear();
    }
}

}  // namespace ViewPresent
