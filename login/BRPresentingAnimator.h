#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// What a card transition animates: the container laid over the window, the view behind
// (from), the card (to), and the call that reports the transition complete.
struct BRTransitionContext {
    QPointer<QWidget> container;
    QPointer<QWidget> fromView;
    QPointer<QWidget> cardView;
    std::function<void(bool finished)> completeTransition;
};

// Drops the binding card in from above the screen onto its centre while its stretched start
// scale springs back, and dims the screen behind to 20 % black.
class BRPresentingAnimator final {
public:
    [[nodiscard]] double transitionDuration() const { return 0.5; }
    void animateTransition(const BRTransitionContext& context) const;

    static constexpr double kCardWidth = 285;
    static constexpr double kCardHeight = 199;
    static constexpr double kDimmedOpacity = 0.2;
    static constexpr double kPositionBounciness = 10;
    static constexpr double kScaleBounciness = 20;

    // Spring bounciness (0…20) as a damping ratio of the animation helper.
    [[nodiscard]] static double dampingForBounciness(double bounciness);
};
