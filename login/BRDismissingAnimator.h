#pragma once

#include "login/BRPresentingAnimator.h"

// Sends the binding card up off the screen and fades the dimming out.
class BRDismissingAnimator final {
public:
    [[nodiscard]] double transitionDuration() const { return 0.5; }
    void animateTransition(const BRTransitionContext& context) const;
};
