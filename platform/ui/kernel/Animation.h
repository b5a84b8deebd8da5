#pragma once

#include <QRectF>

#include <functional>
#include <vector>

class QObject;
class QWidget;

// One helper for every animated change of the UI.
//
// animate() runs `changes` at once; the Geometry setters called inside it (frame, alpha,
// transform, background colour) and any Animation::animatable() change are animated from
// their current on-screen value to the new one over the duration, after the delay. The
// completion runs once every change has finished (finished == false when the views went
// away first).
//
// With animations disabled (tests switch them off) every change applies at once and the
// completion runs synchronously, before animate() returns.
class Animation final {
public:
    using Changes = std::function<void()>;
    using Completion = std::function<void(bool finished)>;
    // Maps linear progress 0…1 to eased progress (may overshoot for springs).
    using Easing = std::function<double(double)>;

    enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };

    static void setEnabled(bool enabled);
    [[nodiscard]] static bool enabled();

    static void animate(int durationMs, Changes changes, Completion completion = {}, int delayMs = 0,
                        Curve curve = Curve::EaseInOut);
    // A damped spring: dampingRatio 1 settles without overshoot, lower values bounce.
    static void animateWithSpring(int durationMs, double dampingRatio, double initialVelocity,
                                  Changes changes, Completion completion = {}, int delayMs = 0);

    struct Keyframe {
        double relativeStart = 0;     // 0…1 of the total duration
        double relativeDuration = 1;  // 0…1 of the total duration
        Changes changes;
    };
    // Keyframes run in their slots of the total duration, each from the values the
    // earlier keyframes left.
    static void animateKeyframes(int durationMs, std::vector<Keyframe> keyframes,
                                 Completion completion = {}, int delayMs = 0);

    // Single-view helpers.
    static void animateGeometry(QWidget* view, const QRectF& to, int durationMs, Completion completion = {},
                                int delayMs = 0, Curve curve = Curve::EaseInOut);
    static void animateOpacity(QWidget* view, double to, int durationMs, Completion completion = {},
                               int delayMs = 0, Curve curve = Curve::EaseInOut);

    // A custom animatable change. Inside an animate() block it becomes a track that calls
    // step(t) with eased progress t from 0 to 1 (the caller captures from/to values);
    // outside one, or with animations disabled, step(1) runs at once. A later change with
    // the same target and key replaces a running one. Returns true when it was animated.
    static bool animatable(QObject* target, const char* key, std::function<void(double t)> step);

    // A free-running animation of step(t) over durationMs, not part of any block.
    static void run(QObject* target, int durationMs, std::function<void(double t)> step,
                    Completion completion = {}, int delayMs = 0, Curve curve = Curve::EaseInOut);

    // True while an animate() block with animations enabled is collecting changes.
    [[nodiscard]] static bool isCollecting();
    // Stops the running tracks of target (the values stay where they are; model values
    // of views jump to their targets).
    static void removeAllAnimations(QObject* target);
    // Drops the running track of target's key without a last step (a plain set of the
    // same value outside a block does this).
    static void removeAnimation(QObject* target, const char* key);
    [[nodiscard]] static bool isAnimating(const QObject* target);
    [[nodiscard]] static int runningCount();
    // Finishes every running animation at once (completions run).
    static void finishAll();

    [[nodiscard]] static Easing easing(Curve curve);
    [[nodiscard]] static Easing spring(double dampingRatio, double initialVelocity);
};
