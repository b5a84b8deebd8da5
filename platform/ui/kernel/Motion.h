#pragma once

#include <QPointer>

class QObject;

// Motion events (the shake gesture) on a desktop. A screen that wants shakes registers as
// a motion responder while it is shown; a shake goes to the one registered last that is
// still alive (the first responder of motion events): motionBegan, then motionEnded. A
// shake comes from a test (Motion::shake) or from the keys Ctrl+Shift+K in any window of
// the app. Main thread.
class MotionResponder {
public:
    enum class Subtype { None, Shake };
    virtual ~MotionResponder() = default;
    virtual void motionBegan(Subtype motion) {}
    virtual void motionEnded(Subtype motion) {}
    virtual void motionCancelled(Subtype motion) {}
};

namespace Motion {
// owner is the responder's QObject (so that a deleted responder is never called).
void becomeFirstResponder(MotionResponder* responder, QObject* owner);
void resignFirstResponder(MotionResponder* responder);
[[nodiscard]] MotionResponder* firstResponder();
// Delivers one shake to the first responder; false when nobody takes motion events.
bool shake();
// How many shakes were raised (also those nobody took).
[[nodiscard]] int shakeCount();
}  // namespace Motion
