/*
 * Plays the exit of the binding card. The view behind gets its normal tint and its input back at
 * once, then the card slides up while the dimming view fades. completeTransition receives false
 * when the container or the card is missing, otherwise true when the slide ends.
 */
#include "login/BRDismissingAnimator.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"

namespace {

constexpr int kDurationMs = 500;

}  // namespace

void BRDismissingAnimator::animateTransition(const BRTransitionContext& context) const
{
    if (context.fromView) {
        Geometry::setTintAdjustmentMode(context.fromView, Geometry::TintAdjustmentMode::Normal);
        Geometry::setUserInteractionEnabled(context.fromView, true);
    }
    QWidget* container = context.container;
    QWidget* card = context.cardView;
    if (!container || !card) {
        if (context.completeTransition)
            context.completeTransition(false);
        return;
    }
    // The dimming view is the first view of the container that is not fully opaque.
    QWidget* dimming = nullptr;
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // The entry animation leaves its dimming view at opacity 0.2, which passes this test.
        // Another translucent child placed earlier in the container would be picked instead.
        if (widget && widget != card && Geometry::alpha(widget) < 1.0) {
            dimming = widget;
            break;
        }
    }
    QPointer<QWidget> cardGuard(card);
    const QPointF centre = Geometry::center(card);
    const auto complete = context.completeTransition;
    Animation::animate(
        kDurationMs,
        [cardGuard, centre] {
            // Mirrors the centre across the top edge: from y = 400 it goes to -400, so a 199 high
            // card is fully out of sight.
            if (cardGuard)
                Geometry::setCenter(cardGuard, QPointF(centre.x(), -centre.y()));
        },
        [complete](bool) {
            if (complete)
                complete(true);
        });
    if (dimming)
        Animation::animateOpacity(dimming, 0, kDurationMs);
}
