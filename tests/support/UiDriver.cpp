/*
 * Plays the user for UI tests: it finds widgets in the tree under Screen::main(), sends them
 * mouse, wheel and key events, and takes pictures of the result. Gestures are built from
 * touchDown(), touchMove() and touchUp(), which go to the screen's one window in screen points, so
 * normal hit testing picks the receiver. Between these steps time passes either through pump(), in
 * real time, or through elapse(), which moves a held ManualClock if there is one. settle() waits
 * for animations to end and belongs between an action and a look at its outcome.
 */
#include "UiDriver.h"

#include "TestSupport.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>

#include <optional>

namespace testsupport {

namespace {

QWidget* rootOrScreen(QWidget* root)
{
    if (root)
        return root;
    return &Screen::main();
}

// Shows the screen when needed, since a widget has no window handle before its native window
// exists. Waiting for exposure runs events for up to two seconds.
QWindow* screenWindow()
{
    Screen& screen = Screen::main();
    if (!screen.isVisible())
        screen.show();
    QWindow* window = screen.windowHandle();
    // Offscreen windows are exposed at once; elsewhere the callers look at what is there.
    if (window && !window->isExposed())
        (void)QTest::qWaitForWindowExposed(window, 2000);
    return window;
}

// Depth first, later siblings (front-most) first.
void collect(QWidget* widget, QList<QWidget*>& out)
{
    const QObjectList children = widget->children();
    // Qt keeps children in stacking order with the top one last, hence the reverse walk. With
    // children A and B, B on top, the list reads B, A, parent.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        // isHidden() is true for a widget hidden itself, not for one whose ancestor is not shown.
        // The root passed in is never tested.
        if (!child || child->isHidden())
            continue;
        collect(child, out);
    }
    out.append(widget);
}

QPointF centreOnScreen(const QWidget* widget)
{
    Q_ASSERT(widget);
    // Halves are kept as doubles, so a widget 45 wide has its centre at 22.5. mapTo() needs the
    // widget to be a descendant of the screen.
    return QPointF(widget->mapTo(&Screen::main(), QPoint(0, 0))) + QPointF(widget->width() / 2.0, widget->height() / 2.0);
}

QPoint toWindow(const QPointF& p)
{
    return p.toPoint();
}

}  // namespace

QList<QWidget*> shownWidgets(QWidget* root)
{
    QList<QWidget*> all;
    collect(rootOrScreen(root), all);
    return all;
}

// Tries the known text classes first, then a "text" property, then the accessible name. An empty
// text from an earlier case is returned as it is and does not fall through.
QString textOf(const QWidget* widget)
{
    if (!widget)
        return {};
    if (auto* label = dynamic_cast<const Label*>(widget))
        return label->text();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (auto* edit = qobject_cast<const QTextEdit*>(widget))
        return edit->toPlainText();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return edit->toPlainText();
    const QVariant text = widget->property("text");
    if (text.isValid())
        return text.toString();
    return widget->accessibleName();
}

// Stricter than the filter in collect(): isVisible() also needs every ancestor to be shown.
bool isShown(const QWidget* widget)
{
    return widget && widget->isVisible();
}

QList<QWidget*> findAllByText(const QString& text, QWidget* root)
{
    QList<QWidget*> result;
    for (QWidget* w : shownWidgets(root))
        if (textOf(w) == text)
            result.append(w);
    return result;
}

// The first match is the front-most one, and a child comes before its parent: a label inside a
// button with the same text wins.
QWidget* findByText(const QString& text, QWidget* root)
{
    const QList<QWidget*> all = findAllByText(text, root);
    return all.isEmpty() ? nullptr : all.first();
}

QWidget* findByName(const QString& objectName, QWidget* root)
{
    for (QWidget* w : shownWidgets(root))
        if (w->objectName() == objectName)
            return w;
    return nullptr;
}

Window* showInWindow(ViewController* root)
{
    auto* window = new Window;
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // Called for its effect: the screen is up and exposed before settle() waits for animations.
    screenWindow();
    settle();
    return window;
}

Window* showWhiteScreen()
{
    auto* screen = new ViewController;
    Window* window = showInWindow(screen);
    Geometry::setBackgroundColor(screen->view(), Qt::white);
    return window;
}

QImage renderAt2x(QWidget* widget, const QColor& ground)
{
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set before painting, render() draws in points: a 100 by 40 widget fills 200
    // by 80 pixels.
    image.setDevicePixelRatio(2);
    image.fill(ground);
    widget->render(&image);
    return image;
}

void resetScreen()
{
    Screen::tearDown();
    // processEvents() alone may leave deleteLater() objects alive, so their deletion is forced
    // here, before the next test builds a screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void touchDown(const QPointF& screenPoint)
{
    QTest::mousePress(screenWindow(), Qt::LeftButton, Qt::NoModifier, toWindow(screenPoint));
}

void touchMove(const QPointF& screenPoint)
{
    QTest::mouseMove(screenWindow(), toWindow(screenPoint));
}

void touchUp(const QPointF& screenPoint)
{
    QTest::mouseRelease(screenWindow(), Qt::LeftButton, Qt::NoModifier, toWindow(screenPoint));
}

void tapAt(const QPointF& screenPoint)
{
    touchDown(screenPoint);
    touchUp(screenPoint);
    pump(0);
}

void tap(const QWidget* widget)
{
    tapAt(centreOnScreen(widget));
}

void tap(const QWidget* widget, const QPointF& localPoint)
{
    tapAt(QPointF(widget->mapTo(&Screen::main(), QPoint(0, 0))) + localPoint);
}

// Lets UI time pass. With a held clock the time jumps by ms without waiting; otherwise real time
// runs. The last pump handles what the fired timers posted.
void elapse(int ms)
{
    if (ManualClock* held = ManualClock::current()) {
        held->advance(ms);
    } else {
        pump(ms);
        // However late a busy machine came round to them, the UI-clock timers due by now fire
        // before the test goes on.
        ManualClock now;
        now.advance(0);
    }
    pump(0);
}

void longPressAt(const QPointF& screenPoint, int ms)
{
    touchDown(screenPoint);
    // Time passes with the finger down, so timers that recognise a long press can fire before the
    // release.
    elapse(ms);
    touchUp(screenPoint);
    pump(0);
}

void longPress(const QWidget* widget, int ms)
{
    longPressAt(centreOnScreen(widget), ms);
}

void swipe(const QPointF& from, const QPointF& to, int durationMs, int steps)
{
    steps = std::max(1, steps);
    touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        // Real time even when a clock is held, unlike dragOnClock(). The division is whole: 100 ms
        // in 8 steps pumps 12 ms each.
        pump(durationMs / steps);
        touchMove(from + (to - from) * (double(i) / steps));
    }
    touchUp(to);
    pump(0);
}

void dragOnClock(const QPointF& from, const QPointF& to, int steps, int stepMs, int restMs)
{
    steps = std::max(1, steps);
    touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        elapse(stepMs);
        touchMove(from + (to - from) * (double(i) / steps));
    }
    // The finger stays still for restMs before it lifts.
    if (restMs > 0)
        elapse(restMs);
    touchUp(to);
    pump(0);
}

void turnWheel(const PickerView* picker, int component, int rows)
{
    // Drags on a held clock turn the same way every run, and take no wall time.
    std::optional<ManualClock> held;
    if (!ManualClock::current())
        held.emplace();
    // Positive rows drag the finger upwards, negative ones downwards, and zero does nothing. Seven
    // rows become a drag of five and one of two.
    const double rowHeight = picker->rowHeightForComponent(component);
    // At most five rows a drag, so that the finger stays on the screen. A wheel that comes to
    // rest may change the others (more wheels, narrower ones): each drag finds it again.
    for (int left = rows; left != 0;) {
        const ScrollView* wheel = picker->wheelOfComponent(component);
        if (!wheel)
            return;
        const QPointF centre = centreOnScreen(wheel);
        const int now = std::clamp(left, -5, 5);
        left -= now;
        // Only the last drag goes a third of a row further, less than half a row: with rows 30
        // high, seven rows drag 150 and then 70 points.
        const double past = left == 0 ? (now > 0 ? rowHeight / 3 : -rowHeight / 3) : 0;
        const QPointF from = centre + QPointF(0, now > 0 ? rowHeight * 2 : -rowHeight * 2);
        dragOnClock(from, from - QPointF(0, now * rowHeight + past), 8, 16, 100);
        // Gives the wheel a second of clock time to come to rest before it is looked up again.
        elapse(1000);
    }
}

void pinch(const QWidget* widget, double scale)
{
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(local);
    // Counts each wheel step as a factor of 1.1: scale 2 gives 7.27, rounded to 7 steps, and 0.5
    // gives 7 the other way. At least one step is sent, even for scale 1; scale must be above 0.
    const int steps = std::max(1, int(std::round(std::abs(std::log(scale) / std::log(1.1)))));
    const int delta = scale >= 1.0 ? 120 : -120;
    auto* target = const_cast<QWidget*>(widget);
    for (int i = 0; i < steps; ++i) {
        QWheelEvent wheel(local, global, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
    // The fingers lift: the pinch ends when no wheel step came for a while.
    elapse(400);
}

void typeText(const QString& text)
{
    // The target is chosen once, so all characters go to it even if a key moves the focus. Without
    // a responder or focus widget the text is dropped.
    QWidget* target = Responder::current();
    if (!target)
        target = QApplication::focusWidget();
    if (!target)
        return;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(target, Qt::Key_Return);
        else if (c == QLatin1Char('\b'))
            QTest::keyClick(target, Qt::Key_Backspace);
        else
            QTest::keyClicks(target, QString(c));
    }
    pump(0);
}

void typeInto(const QWidget* input, const QString& text)
{
    tap(input);
    typeText(text);
}

void tapKeyboardKey(const QString& key)
{
    Keyboard& keyboard = Screen::main().keyboard();
    const QRectF rect = keyboard.keyRect(key);
    // A key that is not on the page now up has no rectangle to tap, so it is handed to the
    // keyboard directly.
    if (rect.isEmpty()) {
        keyboard.tapKey(key);
        return;
    }
    tap(&keyboard, rect.center());
}

void typeOnKeyboard(const QString& text)
{
    Keyboard& keyboard = Screen::main().keyboard();
    for (const QChar c : text) {
        QString key(c);
        if (c == QLatin1Char('\n'))
            key = QStringLiteral("return");
        else if (c == QLatin1Char('\b'))
            key = QStringLiteral("delete");
        else if (c == QLatin1Char(' '))
            key = QStringLiteral("space");
        if (keyboard.keyRect(key).isEmpty()) {
            // Switch pages or case until the key is there.
            for (const QString& page : {QStringLiteral("shift"), QStringLiteral("123"), QStringLiteral("#+="),
                                        QStringLiteral("ABC"), QStringLiteral("shift")}) {
                if (!keyboard.keyRect(key).isEmpty())
                    break;
                if (!keyboard.keyRect(page).isEmpty())
                    tapKeyboardKey(page);
            }
        }
        tapKeyboardKey(key);
    }
}

void pressReturn()
{
    typeText(QStringLiteral("\n"));
}

void pressBackspace()
{
    typeText(QStringLiteral("\b"));
}

bool settle(int timeoutMs)
{
    // Posted work may start animations, so it runs before they are counted; the second pump
    // handles what their end posted.
    pump(0);
    const bool done = waitUntil([] { return Animation::runningCount() == 0; }, timeoutMs);
    pump(0);
    return done;
}

namespace {

QString screenPath(const QString& name)
{
    return QDir(screensDir()).filePath(name + QStringLiteral(".png"));
}

}  // namespace

QString screenshot(const QString& name)
{
    takeScreenshot(name);
    return screenPath(name);
}

QImage takeScreenshot(const QString& name)
{
    settle();
    const QImage shot = Screen::main().screenshot();
    Screen::writeScreenshot(shot, screenPath(name));
    // The caller gets one fixed 32-bit format without alpha, whatever the screen delivered; the
    // file is written from the unconverted picture.
    return shot.convertToFormat(QImage::Format_RGB32);
}

}  // namespace testsupport
