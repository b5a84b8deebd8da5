#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

class PickerView;
class ViewController;
class Window;

// Drives the phone screen in tests: finds widgets, touches them through the screen's
// window as a finger would (events go through Qt's hit testing and the gesture
// recognizers), types, waits for the UI to settle and saves screenshots.
namespace testsupport {

// Text a widget shows: labels, buttons, inputs, navigation titles and items, alert
// buttons (the "text" property or the accessible name otherwise).
[[nodiscard]] QString textOf(const QWidget* widget);
// Whether the widget is shown on the screen now (it and its ancestors visible).
[[nodiscard]] bool isShown(const QWidget* widget);
// The front-most shown widget whose text is text (root: the whole screen).
[[nodiscard]] QWidget* findByText(const QString& text, QWidget* root = nullptr);
[[nodiscard]] QList<QWidget*> findAllByText(const QString& text, QWidget* root = nullptr);
[[nodiscard]] QWidget* findByName(const QString& objectName, QWidget* root = nullptr);
// Every shown widget under root (the screen by default), front-most first.
[[nodiscard]] QList<QWidget*> shownWidgets(QWidget* root = nullptr);
// Shown widgets of type T, front-most first.
template <class T>
[[nodiscard]] QList<T*> findAllByType(QWidget* root = nullptr)
{
    QList<T*> result;
    for (QWidget* w : shownWidgets(root))
        if (auto* t = dynamic_cast<T*>(w))
            result.append(t);
    return result;
}
template <class T>
[[nodiscard]] T* findByType(QWidget* root = nullptr, int index = 0)
{
    const QList<T*> all = findAllByType<T>(root);
    return index >= 0 && index < all.size() ? all.at(index) : nullptr;
}

// A new key window showing root, made visible.
Window* showInWindow(ViewController* root);
// A new key window showing a plain screen with a white view.
Window* showWhiteScreen();
// widget drawn on its own at 2× (device pixel ratio 2) over ground.
QImage renderAt2x(QWidget* widget, const QColor& ground);
// Deletes every window and the screen (the test main calls it after each test).
void resetScreen();

// Touches, in screen points.
void touchDown(const QPointF& screenPoint);
void touchMove(const QPointF& screenPoint);
void touchUp(const QPointF& screenPoint);
void tapAt(const QPointF& screenPoint);
// Taps the middle of widget (or a point in its coordinates).
void tap(const QWidget* widget);
void tap(const QWidget* widget, const QPointF& localPoint);
// Lets ms pass: on the test's ManualClock when it holds one (at once; the network and other
// processes do not wait), otherwise in real time. Either way the UI-clock timers due by then
// (gestures, toasts, delayed work, animations) have fired, in deadline order, when it returns.
void elapse(int ms);
// Holds the finger still for ms (see elapse), then lifts it.
void longPress(const QWidget* widget, int ms = 700);
void longPressAt(const QPointF& screenPoint, int ms = 700);
// Drags from one screen point to another in steps over durationMs.
void swipe(const QPointF& from, const QPointF& to, int durationMs = 200, int steps = 10);
// Drags from one screen point to another in steps stepMs apart on the UI clock (see elapse), the
// finger resting restMs before it lifts: under a ManualClock the same drag flings the same way
// every run.
void dragOnClock(const QPointF& from, const QPointF& to, int steps = 8, int stepMs = 16, int restMs = 0);
// Turns a picker's wheel by rows (positive: later rows come up to the centre line) with slow
// drags that stop a third of a row past, and lets the wheel come to rest (a second on the UI
// clock; a ManualClock is held for it when the test holds none).
void turnWheel(const PickerView* picker, int component, int rows);
// A pinch by scale on widget (ctrl + wheel steps).
void pinch(const QWidget* widget, double scale);

// Types into the first responder as desktop keys (Qt key events).
void typeText(const QString& text);
// Taps input to focus it, then types.
void typeInto(const QWidget* input, const QString& text);
// Taps the keys of the simulated keyboard ("\n" taps return, "\b" delete).
void typeOnKeyboard(const QString& text);
void tapKeyboardKey(const QString& key);
void pressReturn();
void pressBackspace();

// Pumps the event loop until no animation runs and posted work is done (at least once).
bool settle(int timeoutMs = 3000);
// Saves the screen at 2× as <screensDir>/<name>.png; returns the path.
QString screenshot(const QString& name);
// The same, returning the picture saved (RGB32, at the screen's scale). Checks look at it,
// not at the file: runs of the suites side by side write the same files.
QImage takeScreenshot(const QString& name);

}  // namespace testsupport
