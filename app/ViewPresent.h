#pragma once

#include <functional>

class QWidget;

// Presents a view in the window of another view, growing it from a point at the presenting
// view's centre to its full size at the window's centre (0.25 s) and shrinking it back on
// dismissal. The presenting view keeps the presented view and the list of its subviews that
// were hidden before an animation; the presented view keeps its presenting view.
namespace ViewPresent {

using Completion = std::function<void()>;

inline constexpr int kAnimationMs = 250;

// Only when self is in a window: adds view to that window and records both ends; animated,
// it grows in and completion runs at the end; otherwise it is centred on the window and
// completion is not called.
void presentView(QWidget* self, QWidget* view, bool animated, Completion complete = {});
[[nodiscard]] QWidget* presentedView(const QWidget* self);
[[nodiscard]] QWidget* presentingView(const QWidget* view);
// Animated: shrinks the presented view away; otherwise removes it at once and forgets the
// associations, without calling completion. A dismissed view is deleted.
void dismissPresentedView(QWidget* self, bool animated, Completion complete = {});
// Sent to a presented view: its presenting view dismisses it.
void hideSelf(QWidget* view, bool animated, Completion complete = {});
// The background's action: dismisses animated, no completion.
void onPressBkg(QWidget* self);

void doAlertAnimate(QWidget* self, QWidget* view, Completion complete);
void doHideAnimate(QWidget* self, QWidget* view, Completion complete);

// Records which subviews of view are hidden (on self), then hides them all.
void hideAllSubView(QWidget* self, QWidget* view);
// Shows every subview of view except those recorded as hidden before.
void showAllSubView(QWidget* self, QWidget* view);
// Forgets self's three associations.
void cleanAssocaiteObject(QWidget* self);

}  // namespace ViewPresent
