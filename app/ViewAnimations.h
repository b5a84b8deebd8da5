#pragma once

#include <QImage>
#include <QList>
#include <QTransform>

#include <functional>

class QObject;
class QWidget;

namespace ViewAnimation {

// Key frames of a view's transform (a key-frame animation of its layer's "transform"):
// ease-out over the whole duration, holding the last value.
struct TransformAnimation {
    QList<QTransform> values;
    QList<double> keyTimes;  // 0…1, one per value
    double duration = 0;     // seconds
};

// The view's current transform scaled by factor in x and y.
[[nodiscard]] QTransform transform3DScale(const QWidget* view, double factor);
[[nodiscard]] TransformAnimation animationWithValues(const QList<QTransform>& values, const QList<double>& keyTimes,
                                                     double duration);
// Runs the key frames on the view's transform.
void addAnimation(QWidget* view, const TransformAnimation& animation);
// The pop-in: 0.1, 1.15, 0.9, 1.0 of the current scale at 0, 0.5, 0.9, 1 of 0.4 s; the
// animation is removed after its duration.
void showAnimationEffect(QWidget* view);

// A push transition from the left on view: change() runs at once; the view's new content
// then slides in from the left edge while the old content slides out to the right, over
// durationMs (a layer transition of type push, subtype from-left).
void pushTransitionFromLeft(QWidget* view, const std::function<void()>& change, int durationMs = 250);

}  // namespace ViewAnimation

// The scanning effect: a soft band of a grid sweeps down the view and back, n times.
namespace ViewViewAnmiation {

void startScaningRepeatCount(QWidget* view, int count);
void startScaningRepeatCountDuration(QWidget* view, int count, int durationSeconds);
void startScaningRepeatCountDurationHeightFactor(QWidget* view, int count, int durationSeconds, double heightFactor);
// Removes the scan's grid from the view (nothing when there is none).
void stopScaning(QWidget* view);
// Lines of width 1 in the app's main colour every 3 points, horizontal then vertical.
[[nodiscard]] QImage getGridWithWidth(int width, int height);
// A vertical gradient: transparent, opaque blue in the middle, transparent.
[[nodiscard]] QImage getLaserWithWidth(double width, double height);

}  // namespace ViewViewAnmiation
