/*
 * Turns mouse input into the touch events of a phone control and sends them to registered actions.
 * A press that beginTracking() accepts opens a touch; moves, a release or a cancel then drive the
 * highlight, the tracking hooks and the actions. m_tracking marks the open touch, and
 * m_touchInside remembers which side of the enlarged bounds it was last on. Actions may delete the
 * control, so members are used after one only when a QPointer still holds it.
 */
#include "platform/ui/kernel/Control.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/TouchCancelEvent.h"

#include <QMouseEvent>

namespace {

constexpr double kTouchSlop = 70.0;

}  // namespace

Control::Control(QWidget* parent) : QWidget(parent)
{
    // Pressing the control must not take keyboard focus from another widget.
    setFocusPolicy(Qt::NoFocus);
}

Control::~Control() = default;

int Control::addTarget(ControlEvents events, Action action, QObject* context)
{
    Target target;
    target.token = m_nextToken++;
    target.events = events;
    target.action = std::move(action);
    target.context = context;
    // Remembered separately because context also reads null once the object is deleted; such a
    // target is then skipped, while one added without a context keeps firing.
    target.hasContext = context != nullptr;
    m_targets.push_back(std::move(target));
    return m_targets.back().token;
}

void Control::removeTarget(int token)
{
    std::erase_if(m_targets, [token](const Target& t) { return t.token == token; });
}

void Control::removeAllTargets()
{
    m_targets.clear();
}

void Control::sendActionsForControlEvents(ControlEvents events)
{
    // Copy: an action may add or remove targets, or delete this control.
    const std::vector<Target> targets = m_targets;
    QPointer<Control> self(this);
    // Since the list is a copy, a target removed by an earlier action still runs in this send, and
    // one added waits for the next.
    for (const Target& target : targets) {
        if (!(target.events & events) || !target.action)
            continue;
        if (target.hasContext && !target.context)
            continue;
        target.action(this);
        if (!self)
            return;
    }
}

void Control::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    stateChanged();
}

void Control::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    stateChanged();
}

ControlState Control::state() const
{
    ControlState s = ControlStateFlag::Normal;
    if (m_highlighted)
        s |= ControlStateFlag::Highlighted;
    if (m_selected)
        s |= ControlStateFlag::Selected;
    if (!isEnabled())
        s |= ControlStateFlag::Disabled;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment)
{
    m_hAlign = alignment;
    stateChanged();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment)
{
    m_vAlign = alignment;
    stateChanged();
}

int Control::tag() const
{
    return Geometry::tag(this);
}

void Control::setTag(int tag)
{
    Geometry::setTag(this, tag);
}

// Plays a whole touch at the centre without setting m_tracking, so cancelTouch() has no effect on
// it.
void Control::tap()
{
    if (!isEnabled())
        return;
    QPointer<Control> self(this);
    const QPointF centre = QRectF(rect()).center();
    if (!beginTracking(centre))
        return;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEventFlag::TouchDown);
    if (!self)
        return;
    setHighlighted(false);
    endTracking(centre, true);
    if (self)
        sendActionsForControlEvents(ControlEventFlag::TouchUpInside);
}

// A 100 x 40 control counts points from x -70 to 170 and y -70 to 110 as inside, so a finger may
// drift off the edge without losing the touch.
bool Control::pointInsideForTracking(const QPointF& point) const
{
    return QRectF(rect()).adjusted(-kTouchSlop, -kTouchSlop, kTouchSlop, kTouchSlop).contains(point);
}

void Control::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        // An ignored mouse event goes on to the parent widget.
        event->ignore();
        return;
    }
    if (!beginTracking(event->position())) {
        event->ignore();
        return;
    }
    event->accept();
    // Set before the actions run, so that one which disables or hides the control finds a touch to
    // cancel.
    m_tracking = true;
    m_touchInside = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEventFlag::TouchDown);
}

void Control::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a press before the double click; the phone sees one touch down.
    if (m_tracking) {
        event->accept();
        return;
    }
    // In the usual order of press, release and double click, the release has already ended the
    // first touch, so this opens a second one.
    mousePressEvent(event);
}

void Control::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking) {
        event->ignore();
        return;
    }
    event->accept();
    QPointer<Control> self(this);
    const bool inside = pointInsideForTracking(event->position());
    // A move that crosses the boundary sends the enter or exit event first and the drag event
    // after it.
    if (inside != m_touchInside) {
        m_touchInside = inside;
        setHighlighted(inside);
        sendActionsForControlEvents(inside ? ControlEventFlag::TouchDragEnter : ControlEventFlag::TouchDragExit);
        if (!self)
            return;
    }
    sendActionsForControlEvents(inside ? ControlEventFlag::TouchDragInside : ControlEventFlag::TouchDragOutside);
    if (self)
        continueTracking(event->position());
}

void Control::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Closed before the hooks and actions run, so hiding or disabling the control from one of them
    // does not also send TouchCancel.
    m_tracking = false;
    const bool inside = pointInsideForTracking(event->position());
    m_touchInside = false;
    QPointer<Control> self(this);
    setHighlighted(false);
    endTracking(event->position(), inside);
    if (self)
        sendActionsForControlEvents(inside ? ControlEventFlag::TouchUpInside : ControlEventFlag::TouchUpOutside);
}

void Control::cancelTouch()
{
    if (!m_tracking)
        return;
    // Cleared first, so a nested call made by a hook or action returns at once and TouchCancel is
    // sent once per touch.
    m_tracking = false;
    m_touchInside = false;
    QPointer<Control> self(this);
    setHighlighted(false);
    cancelTracking();
    if (self)
        sendActionsForControlEvents(ControlEventFlag::TouchCancel);
}

void Control::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Qt also sends this change when a parent is disabled, so that ends the touch as well.
        if (!isEnabled())
            cancelTouch();
        stateChanged();
    }
    QWidget::changeEvent(event);
}

bool Control::event(QEvent* event)
{
    if (event->type() == TouchCancelEvent::eventType()) {
        cancelTouch();
        event->accept();
        return true;
    }
    // A control hidden in mid-touch may never see the release and would otherwise stay
    // highlighted. The event still goes on to QWidget.
    if (event->type() == QEvent::Hide)
        cancelTouch();
    return QWidget::event(event);
}
