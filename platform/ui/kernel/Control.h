#pragma once

#include <QFlags>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

// The states a control draws. Combinations (selected and highlighted) are looked up
// first, then the single states, then normal.
enum class ControlStateFlag : unsigned {
    Normal = 0,
    Highlighted = 1u << 0,
    Disabled = 1u << 1,
    Selected = 1u << 2,
};
Q_DECLARE_FLAGS(ControlState, ControlStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ControlState)

enum class ControlEventFlag : unsigned {
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
    AllTouchEvents = 0x0FFFu,
    AllEvents = 0xFFFFFFFFu,
};
Q_DECLARE_FLAGS(ControlEvents, ControlEventFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ControlEvents)

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// Base of the touch controls (Button, Switch, PageControl, SearchBar's buttons): the
// highlighted, selected and enabled states and target actions for control events.
// A touch counts as inside while it stays within 70 points of the control, as on the
// phone; a scroll view that takes the touch over sends a cancel.
class Control : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void(Control* sender)>;

    explicit Control(QWidget* parent = nullptr);
    ~Control() override;

    // Runs action for each of the events. With a context the action is dropped once the
    // context is destroyed. Returns a token for removeTarget.
    int addTarget(ControlEvents events, Action action, QObject* context = nullptr);
    void removeTarget(int token);
    void removeAllTargets();
    void sendActionsForControlEvents(ControlEvents events);

    [[nodiscard]] bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    [[nodiscard]] ControlState state() const;

    [[nodiscard]] bool isTracking() const { return m_tracking; }
    [[nodiscard]] bool isTouchInside() const { return m_touchInside; }

    [[nodiscard]] ContentHorizontalAlignment contentHorizontalAlignment() const { return m_hAlign; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    [[nodiscard]] ContentVerticalAlignment contentVerticalAlignment() const { return m_vAlign; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    // The integer tag of the phone's views (Geometry::tag).
    [[nodiscard]] int tag() const;
    void setTag(int tag);

    // Simulates a complete tap (down, up inside) as a user would make it.
    void tap();

protected:
    // Called whenever highlighted, selected or enabled changes.
    virtual void stateChanged() { update(); }
    // Tracking hooks; beginTracking returning false ignores the touch.
    virtual bool beginTracking(const QPointF& point) { return true; }
    virtual void continueTracking(const QPointF& point) {}
    virtual void endTracking(const QPointF& point, bool inside) {}
    virtual void cancelTracking() {}

    [[nodiscard]] bool pointInsideForTracking(const QPointF& point) const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Target {
        int token = 0;
        ControlEvents events;
        Action action;
        QPointer<QObject> context;
        bool hasContext = false;
    };
    void cancelTouch();

    std::vector<Target> m_targets;
    int m_nextToken = 1;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
    ContentHorizontalAlignment m_hAlign = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment m_vAlign = ContentVerticalAlignment::Center;
};
