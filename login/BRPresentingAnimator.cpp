/*
 * Plays the entry of the binding card. The screen behind is dimmed and stops taking input, then a
 * black view and the card go into the container and three animations start together: a spring for
 * position, a softer spring for scale and a plain fade for the dimming. Completion is reported by
 * the position spring alone.
 */
#include "login/BRPresentingAnimator.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"

namespace {

constexpr int kDurationMs = 500;

}  // namespace

// More bounciness means less damping: 10 gives 1 - 10/40 = 0.75 and 20 gives 0.5. The lower bound
// of 0.2 takes effect above 32.
double BRPresentingAnimator::dampingForBounciness(double bounciness)
{
    return qBound(0.2, 1.0 - bounciness / 40.0, 1.0);
}

void BRPresentingAnimator::animateTransition(const BRTransitionContext& context) const
{
    QWidget* container = context.container;
    QWidget* card = context.cardView;
    if (!container || !card) {
        if (context.completeTransition)
            context.completeTransition(false);
        return;
    }
    if (context.fromView) {
        Geometry::setTintAdjustmentMode(context.fromView, Geometry::TintAdjustmentMode::Dimmed);
        Geometry::setUserInteractionEnabled(context.fromView, false);
    }

    auto* dimming = new QWidget(container);
    dimming->setObjectName(QStringLiteral("dimmingView"));
    Geometry::setFrame(dimming, Geometry::bounds(container));
    Geometry::setBackgroundColor(dimming, Qt::black);
    Geometry::setAlpha(dimming, 0);
    dimming->show();

    const QPointF centre = Geometry::center(container);
    card->setParent(container);
    Geometry::setFrame(card, QRectF(0, 0, kCardWidth, kCardHeight));
    Geometry::setCenter(card, QPointF(centre.x(), -centre.y()));
    // The card starts at 342 by 278.6 instead of 285 by 199; the scale spring returns it to the
    // identity transform.
    Geometry::setTransform(card, QTransform::fromScale(1.2, 1.4));
    // QWidget::setParent() hides a widget, so the card has to be shown again after the move.
    // raise() keeps it above the dimming view.
    card->show();
    card->raise();

    QPointer<QWidget> cardGuard(card);
    const auto complete = context.completeTransition;
    Animation::animateWithSpring(kDurationMs, dampingForBounciness(kPositionBounciness), 0,
                                 [cardGuard, centre] {
                                     if (cardGuard)
                                         Geometry::setCenter(cardGuard, centre);
                                 },
                                 [complete](bool) {
                                     if (complete)
                                         complete(true);
                                 });
    Animation::animateWithSpring(kDurationMs, dampingForBounciness(kScaleBounciness), 0, [cardGuard] {
        if (cardGuard)
            Geometry::setTransform(cardGuard, QTransform());
    });
    Animation::animateOpacity(dimming, kDimmedOpacity, kDurationMs);
}
