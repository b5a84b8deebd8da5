/*
 * Runs timed changes from one table of tracks, driven by a single timer. A block pushes a context
 * with its timing, runs the caller's changes and pops it; animatable(), called from within, turns
 * a change into a track tied to the block's transaction. A tick works out progress from the clock
 * and calls the steps, and a track that ends settles its transaction, which runs the completion
 * when the last hold is gone. The tables are unlocked globals, so calls belong on one thread.
 * Steps and completions may add or end tracks, so loops that end tracks work from copied ids.
 */
#include "platform/ui/kernel/Animation.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/ui/kernel/Geometry.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cmath>
#include <map>
#include <memory>

namespace {

// Counts what a completion still waits for: one hold per live track, plus one while a block
// collects. finished turns false once a track is cut short, and stays so.
struct Transaction {
    int pending = 0;
    bool finished = true;
    Animation::Completion completion;
};

struct Track {
    QPointer<QObject> target;
    const QObject* targetKey = nullptr;  // identity even after the target is gone
    // Tells a track that never had a target, which runs to its end, from one whose target was
    // deleted, which is dropped.
    bool hasTarget = true;
    QByteArray key;
    qint64 startMs = 0;
    int durationMs = 0;
    Animation::Easing easing;
    std::function<void(double)> step;
    std::shared_ptr<Transaction> transaction;
};

struct Context {
    std::shared_ptr<Transaction> transaction;
    int delayMs = 0;
    int durationMs = 0;
    Animation::Easing easing;
};

bool g_enabled = true;
// A stack of the open blocks: a change takes its timing from the innermost one.
std::vector<Context> g_contexts;
std::map<quint64, Track> g_tracks;
// Ids only grow, so the ordered map visits tracks in the order they were added.
quint64 g_nextTrack = 1;
QPointer<ClockTimer> g_timer;

// Animations run on the UI clock, which a test may hold.
qint64 now()
{
    return ClockTimer::nowMs();
}

// Releases one hold; the last release runs the completion. A block with two tracks has pending 3:
// the end of collecting leaves 2, the tracks' ends leave 1 and then 0, and the completion runs.
void settle(const std::shared_ptr<Transaction>& transaction, bool finished)
{
    if (!transaction)
        return;
    if (!finished)
        transaction->finished = false;
    if (--transaction->pending > 0)
        return;
    if (auto completion = std::move(transaction->completion))
        completion(transaction->finished);
}

void tick();

void ensureTimer()
{
    if (!g_timer) {
        g_timer = new ClockTimer;
        g_timer->setInterval(16);
        QObject::connect(g_timer, &ClockTimer::timeout, g_timer, &tick);
    }
    if (!g_timer->isActive())
        g_timer->start();
}

// Removes a track; runs its last step when asked, then settles its transaction.
void endTrack(quint64 id, bool runFinalStep, bool finished)
{
    auto it = g_tracks.find(id);
    if (it == g_tracks.end())
        return;
    // Taken out of the table before any caller code runs, so a step or completion that inspects or
    // changes the tracks no longer meets this one.
    Track track = std::move(it->second);
    g_tracks.erase(it);
    // The last step gets exactly 1.0 rather than an eased value, so a curve that ends slightly
    // off, such as a spring, still lands on its target.
    if (runFinalStep && track.step && (!track.hasTarget || track.target))
        track.step(1.0);
    settle(track.transaction, finished);
}

void tick()
{
    const qint64 t = now();
    std::vector<quint64> ids;
    ids.reserve(g_tracks.size());
    for (const auto& [id, track] : g_tracks)
        ids.push_back(id);
    // Tracks added by a step or completion wait for the next tick, and ids ended in the meantime
    // fail the lookup and are skipped.
    for (quint64 id : ids) {
        auto it = g_tracks.find(id);
        if (it == g_tracks.end())
            continue;
        Track& track = it->second;
        // Tested before the start time, so a delayed track whose target is gone ends at this tick,
        // not when its delay is over.
        if (track.hasTarget && !track.target) {
            endTrack(id, false, false);
            continue;
        }
        if (t < track.startMs)
            continue;
        // Progress follows elapsed time, not the number of ticks, so a late tick skips ahead
        // instead of lengthening the animation. Start 1000, duration 300 and clock 1150 give 0.5.
        // A track of zero duration ends on the first tick at or after its start.
        const double linear = track.durationMs <= 0 ? 1.0 : double(t - track.startMs) / track.durationMs;
        if (linear >= 1.0) {
            endTrack(id, true, true);
            continue;
        }
        if (track.step)
            track.step(track.easing ? track.easing(linear) : linear);
    }
    if (g_tracks.empty() && g_timer)
        g_timer->stop();
}

quint64 addTrack(QObject* target, const char* key, int delayMs, int durationMs, Animation::Easing easing,
                 std::function<void(double)> step, std::shared_ptr<Transaction> transaction)
{
    // The hold is taken here and given back by endTrack(), so callers must not count tracks
    // themselves.
    if (transaction)
        ++transaction->pending;
    Track track;
    track.target = target;
    track.targetKey = target;
    track.hasTarget = target != nullptr;
    track.key = key ? QByteArray(key) : QByteArray();
    track.startMs = now() + std::max(0, delayMs);
    track.durationMs = std::max(0, durationMs);
    track.easing = std::move(easing);
    track.step = std::move(step);
    track.transaction = std::move(transaction);
    const quint64 id = g_nextTrack++;
    g_tracks.emplace(id, std::move(track));
    ensureTimer();
    return id;
}

void collect(const Context& context, const Animation::Changes& changes)
{
    g_contexts.push_back(context);
    if (changes)
        changes();
    g_contexts.pop_back();
}

// A transaction that changed nothing animatable still completes after its time.
void addIdleTrackIfEmpty(const std::shared_ptr<Transaction>& transaction, int totalMs)
{
    if (transaction->pending == 1)  // only the hold of the collecting block
        addTrack(nullptr, nullptr, totalMs, 0, {}, {}, transaction);
}

}  // namespace

void Animation::setEnabled(bool enabled)
{
    // Cleared before finishing, so that animations started by the completions apply at once
    // instead of adding tracks.
    g_enabled = enabled;
    if (!enabled)
        finishAll();
}

bool Animation::enabled()
{
    return g_enabled;
}

Animation::Easing Animation::easing(Curve curve)
{
    QEasingCurve easingCurve(QEasingCurve::BezierSpline);
    switch (curve) {
    case Curve::EaseInOut:
        easingCurve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        break;
    case Curve::EaseIn:
        easingCurve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
        break;
    case Curve::EaseOut:
        easingCurve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        break;
    case Curve::Linear:
        return [](double t) { return t; };
    }
    // The curve is captured by value because the returned function outlives this call.
    return [easingCurve](double t) { return easingCurve.valueForProgress(t); };
}

// Solves a damped oscillator over progress 0 to 1. Both formulas start at 0 with slope v0. The
// lower clamp keeps some damping, so the oscillation always decays.
Animation::Easing Animation::spring(double dampingRatio, double initialVelocity)
{
    const double zeta = std::clamp(dampingRatio, 0.05, 1.0);
    const double v0 = initialVelocity;
    // Critical damping needs its own formula, since the one below would divide by zero. With v0 =
    // 0 it reaches about 0.997 at t = 1.
    if (zeta >= 1.0) {
        const double w = 8.0;
        return [w, v0](double t) { return 1.0 - std::exp(-w * t) * (1.0 + (w - v0) * t); };
    }
    // About one and a half oscillations over the duration, damped by zeta.
    const double w = 2.0 * M_PI * 1.5 / std::sqrt(1.0 - zeta * zeta);
    // The root cancels out, so wd is 3 pi for every zeta below 1. For zeta 0.5, w is about 10.9
    // and the curve ends near 1.004.
    const double wd = w * std::sqrt(1.0 - zeta * zeta);
    return [zeta, w, wd, v0](double t) {
        const double decay = std::exp(-zeta * w * t);
        return 1.0 - decay * (std::cos(wd * t) + ((zeta * w - v0) / wd) * std::sin(wd * t));
    };
}

void Animation::animate(int durationMs, Changes changes, Completion completion, int delayMs, Curve curve)
{
    // A zero-time block nested in another is not handled here. It still collects with its own
    // context, so its changes apply at once rather than taking the outer block's timing, and its
    // completion comes from a later tick.
    if (!g_enabled || (durationMs <= 0 && delayMs <= 0 && !isCollecting())) {
        // Apply at once, outside any enclosing block.
        std::vector<Context> saved;
        // With the stack emptied, isCollecting() is false and animatable() runs step(1) directly.
        saved.swap(g_contexts);
        if (changes)
            changes();
        g_contexts.swap(saved);
        if (completion)
            completion(true);
        return;
    }
    auto transaction = std::make_shared<Transaction>();
    transaction->pending = 1;  // held while collecting
    transaction->completion = std::move(completion);
    collect({transaction, delayMs, durationMs, easing(curve)}, changes);
    addIdleTrackIfEmpty(transaction, std::max(0, delayMs) + std::max(0, durationMs));
    // Gives back the collecting hold. At least one track, real or idle, still holds the
    // transaction, so the completion does not run before this call returns.
    settle(transaction, true);
}

void Animation::animateWithSpring(int durationMs, double dampingRatio, double initialVelocity, Changes changes,
                                  Completion completion, int delayMs)
{
    if (!g_enabled) {
        animate(0, std::move(changes), std::move(completion));
        return;
    }
    auto transaction = std::make_shared<Transaction>();
    transaction->pending = 1;
    transaction->completion = std::move(completion);
    // Unlike animate(), a zero duration outside a block also comes this way: the changes apply at
    // once, but the completion waits for a tick.
    collect({transaction, delayMs, durationMs, spring(dampingRatio, initialVelocity)}, changes);
    addIdleTrackIfEmpty(transaction, std::max(0, delayMs) + std::max(0, durationMs));
    settle(transaction, true);
}

void Animation::animateKeyframes(int durationMs, std::vector<Keyframe> keyframes, Completion completion, int delayMs)
{
    if (!g_enabled) {
        // Capturing by reference works because animate() runs this lambda before it returns while
        // animations are disabled.
        animate(0, [&keyframes] {
            std::stable_sort(keyframes.begin(), keyframes.end(),
                             [](const Keyframe& a, const Keyframe& b) { return a.relativeStart < b.relativeStart; });
            for (const Keyframe& keyframe : keyframes)
                if (keyframe.changes)
                    keyframe.changes();
        }, std::move(completion));
        return;
    }
    // Changes run in start order, so each keyframe begins from the values the earlier ones set.
    // Equal starts keep the caller's order.
    std::stable_sort(keyframes.begin(), keyframes.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.relativeStart < b.relativeStart; });
    auto transaction = std::make_shared<Transaction>();
    transaction->pending = 1;
    transaction->completion = std::move(completion);
    const Easing linear = easing(Curve::Linear);
    for (const Keyframe& keyframe : keyframes) {
        // With a total of 1000 ms, a delay of 100, start 0.25 and duration 0.5, the track starts
        // after 350 ms and lasts 500. Start and duration are clamped separately, so a slot may run
        // past the total, and the completion then waits for it.
        const int start = delayMs + int(std::lround(std::clamp(keyframe.relativeStart, 0.0, 1.0) * durationMs));
        const int length = int(std::lround(std::clamp(keyframe.relativeDuration, 0.0, 1.0) * durationMs));
        collect({transaction, start, length, linear}, keyframe.changes);
    }
    addIdleTrackIfEmpty(transaction, std::max(0, delayMs) + std::max(0, durationMs));
    settle(transaction, true);
}

void Animation::animateGeometry(QWidget* view, const QRectF& to, int durationMs, Completion completion, int delayMs,
                                Curve curve)
{
    // A null view changes nothing, yet the completion still runs.
    QPointer<QWidget> guard(view);
    animate(durationMs, [guard, to] {
        if (guard)
            Geometry::setFrame(guard, to);
    }, std::move(completion), delayMs, curve);
}

void Animation::animateOpacity(QWidget* view, double to, int durationMs, Completion completion, int delayMs,
                               Curve curve)
{
    QPointer<QWidget> guard(view);
    animate(durationMs, [guard, to] {
        if (guard)
            Geometry::setAlpha(guard, to);
    }, std::move(completion), delayMs, curve);
}

bool Animation::animatable(QObject* target, const char* key, std::function<void(double t)> step)
{
    if (!isCollecting()) {
        if (step)
            step(1.0);
        return false;
    }
    const Context& context = g_contexts.back();
    // A newer change of the same value takes over from the running one.
    std::vector<quint64> replaced;
    // Tracks of the same transaction are spared: keyframes share one, and a later keyframe must
    // not drop the track of an earlier one.
    for (const auto& [id, track] : g_tracks)
        if (track.hasTarget && track.targetKey == target && track.key == key && track.transaction != context.transaction)
            replaced.push_back(id);
    // No last step, so the value does not jump to the old target before the new change takes over.
    // The older transaction counts this track as finished.
    for (quint64 id : replaced)
        endTrack(id, false, true);
    if (context.durationMs <= 0 && context.delayMs <= 0) {
        if (step)
            step(1.0);
        return false;
    }
    addTrack(target, key, context.delayMs, context.durationMs, context.easing, std::move(step), context.transaction);
    return true;
}

void Animation::run(QObject* target, int durationMs, std::function<void(double t)> step, Completion completion,
                    int delayMs, Curve curve)
{
    if (!g_enabled || (durationMs <= 0 && delayMs <= 0)) {
        if (step)
            step(1.0);
        if (completion)
            completion(true);
        return;
    }
    auto transaction = std::make_shared<Transaction>();
    // pending starts at 0 because addTrack() takes the only hold; there is no collecting phase to
    // protect.
    transaction->completion = std::move(completion);
    addTrack(target, nullptr, delayMs, durationMs, easing(curve), std::move(step), transaction);
}

bool Animation::isCollecting()
{
    return g_enabled && !g_contexts.empty();
}

void Animation::removeAllAnimations(QObject* target)
{
    std::vector<quint64> ids;
    for (const auto& [id, track] : g_tracks)
        if (track.hasTarget && track.targetKey == target)
            ids.push_back(id);
    // A living target gets step(1), so its values go to their end, while the completion is told
    // false.
    for (quint64 id : ids)
        endTrack(id, true, false);
}

void Animation::removeAnimation(QObject* target, const char* key)
{
    std::vector<quint64> ids;
    for (const auto& [id, track] : g_tracks)
        if (track.hasTarget && track.targetKey == target && track.key == key)
            ids.push_back(id);
    for (quint64 id : ids)
        endTrack(id, false, false);
}

bool Animation::isAnimating(const QObject* target)
{
    // Delayed tracks that have not started count too; idle tracks have no target and show up only
    // in runningCount().
    for (const auto& [id, track] : g_tracks)
        if (track.hasTarget && track.targetKey == target && track.target)
            return true;
    return false;
}

int Animation::runningCount()
{
    return int(g_tracks.size());
}

void Animation::finishAll()
{
    // Completions may start new animations; finish those too, with a bound against loops.
    for (int round = 0; round < 100 && !g_tracks.empty(); ++round) {
        // A round ends the tracks present at its start, delayed ones included, without waiting for
        // their time.
        std::vector<quint64> ids;
        for (const auto& [id, track] : g_tracks)
            ids.push_back(id);
        for (quint64 id : ids)
            endTrack(id, true, true);
    }
}
