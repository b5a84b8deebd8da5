/*
 * Turns mouse events, ctrl + wheel and touchpad zoom into gesture states. An application-wide
 * event filter collects the recognizers from the pressed widget up through its parents and feeds
 * them the press, moves and release. They answer with setState(), which leads back to the
 * dispatcher's transition(), where delegates, failure requirements and rivals decide whether a
 * start is granted, parked or refused. The widgets get the same mouse events until a winner
 * cancels the touch; from then on moves and the release are withheld from them. A finished
 * recognizer returns to Possible when the touch is over, or at once if none is active.
 */
#include "platform/ui/gestures/GestureRecognizer.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/TouchCancelEvent.h"
#include "platform/ui/kernel/TouchReceiver.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

namespace {

bool isRunning(GestureRecognizer::State s)
{
    return s == GestureRecognizer::State::Began || s == GestureRecognizer::State::Changed;
}

bool isTerminal(GestureRecognizer::State s)
{
    return s == GestureRecognizer::State::Ended || s == GestureRecognizer::State::Cancelled ||
           s == GestureRecognizer::State::Failed;
}

// Widgets in other windows are left alone, as positions are mapped through the one main Screen.
bool onScreen(const QWidget* widget)
{
    return widget && Screen::exists() && widget->window() == &Screen::main();
}

}  // namespace

// Feeds the mouse (the one finger) to the recognizers of the views under it and settles
// which of them win.
class GestureDispatcher final : public QObject {
public:
    // Built on first use, which needs a QApplication for the filter. It is never deleted, so a
    // recognizer destroyed late can still call forget().
    static GestureDispatcher& instance()
    {
        static GestureDispatcher* dispatcher = [] {
            auto* d = new GestureDispatcher;
            qApp->installEventFilter(d);
            return d;
        }();
        return *dispatcher;
    }

    void transition(GestureRecognizer* g, GestureRecognizer::State s);
    void forget(GestureRecognizer* g);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // A start that was asked for but has to wait until other recognizers fail; state is what gets
    // requested again then.
    struct Pending {
        QPointer<GestureRecognizer> recognizer;
        GestureRecognizer::State state;
    };

    // Qt offers an ignored mouse event to the parent widget next, so the filter meets one event
    // several times. Type, time and global position together tell such a repeat from a new event.
    // Each call also records the event, so it must be asked once per delivery.
    bool sameAsLast(QEvent::Type type, QMouseEvent* event)
    {
        const bool same = type == m_lastType && event->timestamp() == m_lastTimestamp &&
                          event->globalPosition() == m_lastGlobal;
        m_lastType = type;
        m_lastTimestamp = event->timestamp();
        m_lastGlobal = event->globalPosition();
        return same;
    }
    QList<GestureRecognizer*> collect(QWidget* hit) const;
    QList<GestureRecognizer*> live() const;
    bool simultaneous(GestureRecognizer* a, GestureRecognizer* b) const;
    void cancelTouches();
    void failed(GestureRecognizer* g);
    void endSequence();
    void settleOutsideSequence(GestureRecognizer* g);
    bool handleWheel(QWidget* widget, QWheelEvent* event);
    bool handleNativeGesture(QWidget* widget, QNativeGestureEvent* event);

    // True from the press until endSequence(). While it is true, finished recognizers keep their
    // final state, so the rest of the touch is not fed to them.
    bool m_active = false;
    // Set when a winner takes the touch away from the widgets. It is cleared by the next press,
    // not by the release.
    bool m_cancelled = false;
    bool m_synthesizing = false;
    // The widget first hit stays fixed for the touch, while m_grabber follows the widget the
    // events are delivered to.
    QPointer<QWidget> m_hit;
    QPointer<QWidget> m_grabber;
    QList<QPointer<GestureRecognizer>> m_participants;
    // Recognizers still undecided after the release. They remain rivals and can still hold back
    // others until they finish.
    QList<QPointer<GestureRecognizer>> m_lingering;
    QList<Pending> m_pending;
    Touch m_touch;
    QEvent::Type m_lastType = QEvent::None;
    quint64 m_lastTimestamp = 0;
    QPointF m_lastGlobal;
    // Pinch by wheel: the recognizers in a running wheel pinch.
    QList<QPointer<GestureRecognizer>> m_pinching;
    ClockTimer* m_pinchEnd = nullptr;
};

// The order is deepest view first. allowsTouchOn() is given the widget that was hit, not the
// ancestor that owns the recognizer, so a recognizer can refuse touches that began on certain
// subviews.
QList<GestureRecognizer*> GestureDispatcher::collect(QWidget* hit) const
{
    QList<GestureRecognizer*> result;
    for (QWidget* w = hit; w; w = w->parentWidget()) {
        for (GestureRecognizer* g : GestureRecognizer::recognizersOf(w))
            if (g->isEnabled() && w->isVisible() && g->allowsTouchOn(hit))
                result.append(g);
    }
    return result;
}

QList<GestureRecognizer*> GestureDispatcher::live() const
{
    QList<GestureRecognizer*> result;
    for (const auto& g : m_participants)
        if (g)
            result.append(g);
    for (const auto& g : m_lingering)
        if (g && !result.contains(g.data()))
            result.append(g);
    return result;
}

// One willing delegate is enough; each is asked with its own recognizer as the first argument.
bool GestureDispatcher::simultaneous(GestureRecognizer* a, GestureRecognizer* b) const
{
    if (GestureDelegate* d = a->delegate(); d && d->gestureShouldRecognizeSimultaneously(*a, *b))
        return true;
    if (GestureDelegate* d = b->delegate(); d && d->gestureShouldRecognizeSimultaneously(*b, *a))
        return true;
    return false;
}

// Called from the recognizer's destructor. m_pending needs no entry here because its QPointer
// turns null and failed() skips it.
void GestureDispatcher::forget(GestureRecognizer* g)
{
    m_participants.removeAll(QPointer<GestureRecognizer>(g));
    m_lingering.removeAll(QPointer<GestureRecognizer>(g));
    m_pinching.removeAll(QPointer<GestureRecognizer>(g));
}

void GestureDispatcher::cancelTouches()
{
    // Runs at most once per touch, even if several recognizers that may run together win in turn.
    if (m_cancelled || !m_active)
        return;
    m_cancelled = true;
    bool handled = false;
    for (QWidget* w = m_hit; w; w = w->parentWidget()) {
        if (auto* receiver = dynamic_cast<TouchReceiver*>(w); receiver && receiver->isTracking()) {
            receiver->cancelTouches();
            // Only a cancelled receiver that is the grabber itself counts. If just an ancestor was
            // tracking, the grabber still holds the press and needs the event below.
            handled = handled || w == m_grabber;
        }
    }
    if (!handled && m_grabber) {
        // A widget holding the press drops it without acting on it.
        m_synthesizing = true;
        TouchCancelEvent::send(m_grabber);
        m_synthesizing = false;
    }
}

void GestureDispatcher::transition(GestureRecognizer* g, GestureRecognizer::State s)
{
    using State = GestureRecognizer::State;
    // A start is Began, or Ended straight from Possible as discrete recognizers do. Only starts
    // have to pass the checks below; other moves take effect directly.
    const bool starting = s == State::Began || (s == State::Ended && g->m_state == State::Possible);
    if (!starting) {
        // Repeating a state does nothing, except Changed, which has to fire for each move.
        if (g->m_state == s && s != State::Changed)
            return;
        g->m_state = s;
        if (s == State::Failed) {
            failed(g);
        } else {
            g->fire();
            if (isTerminal(s) && !m_active)
                settleOutsideSequence(g);
        }
        return;
    }
    // A recognizer that lost to a rival earlier in this touch is Failed by now, so its late start
    // is dropped here.
    if (g->m_state != State::Possible)
        return;
    // Recognizers this one must outlast.
    for (GestureRecognizer* other : g->failureRequirements()) {
        // A requirement holds this one back only while it is undecided and part of this touch or
        // lingering from an earlier one. Take a single tap that requires a double tap to fail: its
        // Ended is parked here, and it stays Possible until the double tap decides.
        if (other->state() == State::Possible && (m_participants.contains(other) || m_lingering.contains(other))) {
            for (const Pending& p : m_pending)
                if (p.recognizer == g)
                    return;
            m_pending.append({g, s});
            return;
        }
        // The required recognizer has succeeded, so this one can no longer win.
        if (isRunning(other->state()) || other->state() == State::Ended) {
            transition(g, State::Failed);
            return;
        }
    }
    if (GestureDelegate* d = g->delegate(); (d && !d->gestureShouldBegin(*g)) || !g->view()) {
        transition(g, State::Failed);
        return;
    }
    const QList<GestureRecognizer*> others = live();
    for (GestureRecognizer* other : others) {
        // Whoever runs first keeps the touch; a newcomer fails unless one of the two delegates
        // lets them run together.
        if (other != g && isRunning(other->state()) && !simultaneous(g, other)) {
            transition(g, State::Failed);
            return;
        }
    }
    // Set before the rivals fail, because failed() may retry a parked recognizer at once and that
    // one has to see g's new state.
    g->m_state = s;
    for (GestureRecognizer* other : others) {
        if (other != g && other->state() == State::Possible && !simultaneous(g, other)) {
            other->m_state = State::Failed;
            // The loser's own parked start goes too, or it would be retried after the loser is
            // back to Possible. In the tap example, this is where a recognized double tap discards
            // the waiting single tap.
            m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                           [other](const Pending& p) { return p.recognizer == other; }),
                            m_pending.end());
            failed(other);
        }
    }
    if (g->cancelsTouchesInView())
        cancelTouches();
    // An action may delete the recognizer, so it is touched again only through the guard.
    QPointer<GestureRecognizer> guard(g);
    g->fire();
    if (guard && isTerminal(guard->state()) && !m_active)
        settleOutsideSequence(guard);
}

void GestureDispatcher::failed(GestureRecognizer* g)
{
    // Recognizers waiting for g to fail may go now.
    const QList<Pending> pending = m_pending;
    for (const Pending& p : pending) {
        if (!p.recognizer || !p.recognizer->failureRequirements().contains(g))
            continue;
        bool stillWaiting = false;
        // With two requirements B and C, the failure of B leaves the start parked while C is
        // Possible; the failure of C then releases it.
        for (GestureRecognizer* other : p.recognizer->failureRequirements())
            if (other != g && other->state() == GestureRecognizer::State::Possible)
                stillWaiting = true;
        if (stillWaiting)
            continue;
        // Removed before the retry, since transition() runs all its checks again and may park the
        // start anew.
        m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                       [&p](const Pending& q) { return q.recognizer == p.recognizer; }),
                        m_pending.end());
        transition(p.recognizer, p.state);
    }
    // This comes after the retries: g must still read Failed while they run. Were it reset to
    // Possible first, a lingering g would hold the same recognizers back again.
    if (!m_active)
        settleOutsideSequence(g);
}

// With no touch active there is no endSequence() ahead to reset g, so it is done here. Leaving
// m_lingering stops g, now Possible again, from blocking others.
void GestureDispatcher::settleOutsideSequence(GestureRecognizer* g)
{
    if (!g || !isTerminal(g->state()))
        return;
    g->resetIfDone();
    m_lingering.removeAll(QPointer<GestureRecognizer>(g));
}

void GestureDispatcher::endSequence()
{
    // Cleared first, so that a recognizer cancelled below is settled and reset by transition()
    // itself.
    m_active = false;
    const QList<QPointer<GestureRecognizer>> participants = m_participants;
    m_participants.clear();
    for (const auto& g : participants) {
        if (!g)
            continue;
        // Still running after the release was fed, or the release never came: the gesture is
        // cancelled, so its actions hear of an end.
        if (isRunning(g->state())) {
            transition(g, GestureRecognizer::State::Cancelled);
            // The actions run by the cancellation may have deleted it.
            if (!g)
                continue;
        }
        bool pending = false;
        for (const Pending& p : m_pending)
            if (p.recognizer == g)
                pending = true;
        if (isTerminal(g->state())) {
            g->resetIfDone();
        } else if ((g->isDiscreteRecognizer() || pending) && !m_lingering.contains(g)) {
            m_lingering.append(g);  // waiting for a further tap or for another to fail
        }
    }
    m_hit = nullptr;
    m_grabber = nullptr;
}

// Returning true withholds the event from the widget. A press is always let through, so a widget
// may start tracking and be cancelled later.
bool GestureDispatcher::eventFilter(QObject* object, QEvent* event)
{
    if (m_synthesizing)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease && type != QEvent::Wheel && type != QEvent::NativeGesture)
        return false;
    auto* widget = qobject_cast<QWidget*>(object);
    // The application filter also receives events for objects that are not widgets, such as
    // QWindow.
    if (!widget || !onScreen(widget))
        return false;
    if (type == QEvent::Wheel)
        return handleWheel(widget, static_cast<QWheelEvent*>(event));
    if (type == QEvent::NativeGesture)
        return handleNativeGesture(widget, static_cast<QNativeGestureEvent*>(event));
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF screenPos = Screen::main().mapFromGlobal(mouse->globalPosition());
    // Qt sends a double click in place of the second press, so it has to start a touch like any
    // other press.
    const QEvent::Type kind = type == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : type;
    switch (kind) {
    case QEvent::MouseButtonPress: {
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (m_active && sameAsLast(kind, mouse)) {
            m_grabber = widget;  // the press went on to this parent
            return false;
        }
        if (m_active)
            endSequence();  // a release never came
        // Needed when no touch was active, as the check above then skipped the call and the press
        // would go unrecorded.
        sameAsLast(kind, mouse);
        m_active = true;
        m_cancelled = false;
        m_hit = widget;
        m_grabber = widget;
        m_touch = Touch();
        m_touch.windowLocation = screenPos;
        m_touch.previousWindowLocation = screenPos;
        m_touch.view = widget;
        m_touch.timestamp = qint64(mouse->timestamp());
        m_touch.tapCount = type == QEvent::MouseButtonDblClick ? 2 : 1;
        const QList<GestureRecognizer*> found = collect(widget);
        // Recognizers waiting from an earlier touch that this touch does not reach fail.
        const QList<QPointer<GestureRecognizer>> lingering = m_lingering;
        for (const auto& g : lingering) {
            if (g && !found.contains(g.data()) && g->state() == GestureRecognizer::State::Possible)
                transition(g, GestureRecognizer::State::Failed);
        }
        // The list is filled completely before the first feedBegan(), because a recognizer that
        // begins at once looks for its rivals in it.
        m_participants.clear();
        for (GestureRecognizer* g : found) {
            GestureDelegate* d = g->delegate();
            if (d && !d->gestureShouldReceiveTouch(*g, m_touch))
                continue;
            m_participants.append(g);
        }
        // A copy is walked since actions may delete recognizers, which edits m_participants. The
        // state is checked at each turn because one recognizer's win can fail those after it.
        for (const auto& g : QList<QPointer<GestureRecognizer>>(m_participants))
            if (g && (g->state() == GestureRecognizer::State::Possible || isRunning(g->state())))
                g->feedBegan(m_touch);
        return false;
    }
    case QEvent::MouseMove: {
        // Moves without the left button held are mere hovering.
        if (!m_active || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // A repeat gets the same answer as the first delivery but is not fed again, which would
        // count one move twice.
        if (sameAsLast(kind, mouse))
            return m_cancelled;
        m_grabber = widget;
        m_touch.previousWindowLocation = m_touch.windowLocation;
        m_touch.windowLocation = screenPos;
        m_touch.phase = Touch::Phase::Moved;
        m_touch.timestamp = qint64(mouse->timestamp());
        for (const auto& g : QList<QPointer<GestureRecognizer>>(m_participants))
            if (g && (g->state() == GestureRecognizer::State::Possible || isRunning(g->state())))
                g->feedMoved(m_touch);
        return m_cancelled;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_active || mouse->button() != Qt::LeftButton)
            return false;
        if (sameAsLast(kind, mouse))
            return m_cancelled;
        m_touch.previousWindowLocation = m_touch.windowLocation;
        m_touch.windowLocation = screenPos;
        m_touch.phase = Touch::Phase::Ended;
        m_touch.timestamp = qint64(mouse->timestamp());
        for (const auto& g : QList<QPointer<GestureRecognizer>>(m_participants))
            if (g && (g->state() == GestureRecognizer::State::Possible || isRunning(g->state())))
                g->feedEnded(m_touch);
        // Read after feedEnded(), so a recognizer that wins on this very release also keeps it
        // from the widget, which then does not act on the click.
        const bool eat = m_cancelled;
        endSequence();
        return eat;
    }
    default:
        return false;
    }
}

bool GestureDispatcher::handleWheel(QWidget* widget, QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    if (event->angleDelta().y() == 0)
        return false;
    const QPointF at = Screen::main().mapFromGlobal(event->globalPosition());
    // Only the direction counts, not the size of the delta. One step up and one down cancel out:
    // 1.1 × (1 / 1.1) = 1.
    const double factor = event->angleDelta().y() > 0 ? 1.1 : 1.0 / 1.1;
    // The first step picks the recognizers and begins with phase 0. Later steps go to the same
    // ones, even if the pointer has moved to another widget.
    if (m_pinching.isEmpty()) {
        for (GestureRecognizer* g : collect(widget))
            m_pinching.append(g);
        for (const auto& g : QList<QPointer<GestureRecognizer>>(m_pinching))
            if (g)
                g->pinchInput(factor, 0, at);
    } else {
        for (const auto& g : QList<QPointer<GestureRecognizer>>(m_pinching))
            if (g)
                g->pinchInput(factor, 1, at);
    }
    // A wheel has no release, so the pinch counts as over once 250 ms pass without a step.
    if (!m_pinchEnd) {
        m_pinchEnd = new ClockTimer(this);
        m_pinchEnd->setSingleShot(true);
        m_pinchEnd->setInterval(250);
        connect(m_pinchEnd, &ClockTimer::timeout, this, [this] {
            const auto pinching = m_pinching;
            // Emptied before the end is sent, so a wheel step made meanwhile starts a new pinch.
            m_pinching.clear();
            for (const auto& g : pinching)
                if (g)
                    g->pinchInput(1.0, 2, QPointF());
        });
    }
    m_pinchEnd->start();
    event->accept();
    return true;
}

bool GestureDispatcher::handleNativeGesture(QWidget* widget, QNativeGestureEvent* event)
{
    const QPointF at = Screen::main().mapFromGlobal(event->globalPosition());
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        m_pinching.clear();
        for (GestureRecognizer* g : collect(widget))
            m_pinching.append(g);
        for (const auto& g : QList<QPointer<GestureRecognizer>>(m_pinching))
            if (g)
                g->pinchInput(1.0, 0, at);
        return true;
    case Qt::ZoomNativeGesture:
        for (const auto& g : QList<QPointer<GestureRecognizer>>(m_pinching))
            if (g)
                g->pinchInput(1.0 + event->value(), 1, at);
        return true;
    case Qt::EndNativeGesture: {
        const auto pinching = m_pinching;
        m_pinching.clear();
        for (const auto& g : pinching)
            if (g)
                g->pinchInput(1.0, 2, at);
        return true;
    }
    default:
        return false;
    }
}

GestureRecognizer::GestureRecognizer(QWidget* view) : QObject(view)
{
    // Makes sure the event filter is installed before the first recognizer needs it.
    GestureDispatcher::instance();
    if (view)
        m_view = view;
}

GestureRecognizer::~GestureRecognizer()
{
    GestureDispatcher::instance().forget(this);
}

void GestureRecognizer::addToView(QWidget* view)
{
    Q_ASSERT(view);
    setParent(view);
    m_view = view;
}

void GestureRecognizer::removeFromView()
{
    // Cancelled while the view is still set, so the actions can read view(). Afterwards the
    // recognizer has no parent and the caller owns it.
    if (m_view && isRunning(m_state))
        setState(State::Cancelled);
    m_view = nullptr;
    setParent(nullptr);
}

QList<GestureRecognizer*> GestureRecognizer::recognizersOf(const QWidget* view)
{
    QList<GestureRecognizer*> result;
    if (!view)
        return result;
    // The list is the view's own QObject children, in child order, so there is no separate
    // registry to keep in step.
    for (QObject* child : view->children())
        if (auto* g = qobject_cast<GestureRecognizer*>(child); g && g->m_view == view)
            result.append(g);
    return result;
}

void GestureRecognizer::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        // A recognizer in the middle of a touch has to end in some final state, as others may be
        // waiting for its decision. An idle one has nothing to give up.
        if (isRunning(m_state))
            setState(State::Cancelled);
        else if (m_state == State::Possible && m_touching)
            setState(State::Failed);
    }
}

void GestureRecognizer::addAction(Action action)
{
    // false marks an action that never had a context, which a null pointer alone could not tell
    // from a context since destroyed.
    m_actions.append({QPointer<QObject>(), false, std::move(action)});
}

void GestureRecognizer::addAction(QObject* context, Action action)
{
    Q_ASSERT(context);
    m_actions.append({QPointer<QObject>(context), true, std::move(action)});
}

// A delegate that is not a QObject cannot be watched, so it must outlive the recognizer or be
// replaced before it goes. The flag tells such a delegate from a QObject that has died, as the
// guard is null in both cases.
void GestureRecognizer::setDelegate(GestureDelegate* delegate)
{
    m_delegate = delegate;
    auto* object = dynamic_cast<QObject*>(delegate);
    m_delegateGuard = object;
    m_delegateIsObject = object != nullptr;
}

GestureDelegate* GestureRecognizer::delegate() const
{
    if (m_delegateIsObject && !m_delegateGuard)
        return nullptr;
    return m_delegate;
}

void GestureRecognizer::requireToFail(GestureRecognizer* other)
{
    // A recognizer waiting for itself could never start.
    if (other && other != this)
        m_requireToFail.append(other);
}

QList<GestureRecognizer*> GestureRecognizer::failureRequirements() const
{
    QList<GestureRecognizer*> result;
    for (const auto& g : m_requireToFail)
        if (g)
            result.append(g);
    return result;
}

QPointF GestureRecognizer::locationIn(const QWidget* view) const
{
    return m_touch.locationIn(view);
}

// Works on a copy of the actions, so one may add others; those run from the next state on. It
// stops if an action deletes the recognizer, and stateChanged comes after all the actions.
void GestureRecognizer::fire()
{
    QPointer<GestureRecognizer> self(this);
    const auto actions = m_actions;
    for (const Target& target : actions) {
        if (!self)
            return;
        if (target.hasContext && !target.context)
            continue;
        if (target.action)
            target.action(*this);
    }
    if (self)
        Q_EMIT stateChanged();
}

// This is a request: the state may stay Possible if the start is parked, or become Failed if it is
// refused. Subclasses must read state() afterwards instead of assuming success.
void GestureRecognizer::setState(State state)
{
    GestureDispatcher::instance().transition(this, state);
}

// The touch is stored before the hook runs, so actions fired from within it get the current place
// from locationIn().
void GestureRecognizer::feedBegan(const Touch& touch)
{
    m_touch = touch;
    m_touching = true;
    touchBegan(touch);
}

void GestureRecognizer::feedMoved(const Touch& touch)
{
    m_touch = touch;
    touchMoved(touch);
}

void GestureRecognizer::feedEnded(const Touch& touch)
{
    m_touch = touch;
    // Cleared before the hook, so numberOfTouches() is already 0 in actions that run on Ended.
    m_touching = false;
    touchEnded(touch);
}

void GestureRecognizer::feedCancelled(const Touch& touch)
{
    m_touch = touch;
    m_touching = false;
    touchCancelled(touch);
}

void GestureRecognizer::touchCancelled(const Touch&)
{
    if (isRunning(m_state))
        setState(State::Cancelled);
    else if (m_state == State::Possible)
        setState(State::Failed);
}

void GestureRecognizer::resetIfDone()
{
    if (!isTerminal(m_state))
        return;
    // Written directly, so going back to Possible fires no action. reset() comes last and finds
    // the recognizer ready for the next touch.
    m_state = State::Possible;
    m_touching = false;
    reset();
}
