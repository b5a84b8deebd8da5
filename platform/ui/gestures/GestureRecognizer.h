#pragma once

#include "platform/ui/kernel/Touch.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

class GestureRecognizer;

// Decides whether a recognizer may begin, see a touch, or run together with another.
// The recognizer holds its delegate weakly when the delegate is a QObject.
class GestureDelegate {
public:
    virtual ~GestureDelegate() = default;
    [[nodiscard]] virtual bool gestureShouldBegin(GestureRecognizer& gesture) { return true; }
    [[nodiscard]] virtual bool gestureShouldReceiveTouch(GestureRecognizer& gesture, const Touch& touch)
    {
        return true;
    }
    [[nodiscard]] virtual bool gestureShouldRecognizeSimultaneously(GestureRecognizer& gesture,
                                                                    GestureRecognizer& other)
    {
        return false;
    }
};

// A gesture recognizer attached to a view: it sees every touch that begins in the view or
// its subviews (deepest views' recognizers first). Discrete recognizers (tap, swipe) go
// from Possible to Ended (recognized) or Failed; continuous ones (long press, pan, pinch)
// go Began → Changed … → Ended or Cancelled. The actions run on each of those states.
//
// When a recognizer begins (or recognizes), others of the same touch that may not run
// with it fail, and the touch is cancelled for the view it began in (cancelsTouchesInView).
// A tap does not begin when the touch began on a control inside the recognizer's view
// (a button keeps its tap).
//
// The view owns its recognizers (they are QObject children of it).
class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    using Action = std::function<void(GestureRecognizer& gesture)>;

    explicit GestureRecognizer(QWidget* view = nullptr);
    ~GestureRecognizer() override;

    // Attaches to view (which becomes the owner); moves from any earlier view.
    void addToView(QWidget* view);
    void removeFromView();
    [[nodiscard]] QWidget* view() const { return m_view; }
    [[nodiscard]] static QList<GestureRecognizer*> recognizersOf(const QWidget* view);

    [[nodiscard]] State state() const { return m_state; }
    // Began or Changed: a continuous gesture under way.
    [[nodiscard]] bool isUnderway() const { return m_state == State::Began || m_state == State::Changed; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    // Disabling a running recognizer cancels it.
    void setEnabled(bool enabled);

    void addAction(Action action);
    // The action is dropped when context goes away.
    void addAction(QObject* context, Action action);

    void setDelegate(GestureDelegate* delegate);
    [[nodiscard]] GestureDelegate* delegate() const;

    [[nodiscard]] bool cancelsTouchesInView() const { return m_cancelsTouches; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouches = cancels; }
    // This recognizer waits for other to fail before it recognizes (tap versus double tap).
    void requireToFail(GestureRecognizer* other);

    // Where the touch is (its last location) in view's coordinates (null: the screen).
    [[nodiscard]] QPointF locationIn(const QWidget* view) const;
    [[nodiscard]] int numberOfTouches() const { return m_touching ? 1 : 0; }

    // Internal: the dispatcher feeds touches.
    void feedBegan(const Touch& touch);
    void feedMoved(const Touch& touch);
    void feedEnded(const Touch& touch);
    void feedCancelled(const Touch& touch);
    void resetIfDone();
    [[nodiscard]] bool isDiscreteRecognizer() const { return isDiscrete(); }
    [[nodiscard]] QList<GestureRecognizer*> failureRequirements() const;
    void fire();
    void forceState(State state) { m_state = state; }
    [[nodiscard]] bool allowsTouchOn(const QWidget* hitView) const { return acceptsTouchOn(hitView); }
    // Pinch input (ctrl + wheel on the desktop, touchpad zoom): factor since the last step;
    // phase 0 begins, 1 changes, 2 ends.
    virtual void pinchInput(double factor, int phase, const QPointF& screenLocation) {}

Q_SIGNALS:
    void stateChanged();

protected:
    virtual void touchBegan(const Touch& touch) {}
    virtual void touchMoved(const Touch& touch) {}
    virtual void touchEnded(const Touch& touch) {}
    virtual void touchCancelled(const Touch& touch);
    // Back to Possible after a gesture ended or failed.
    virtual void reset() {}
    [[nodiscard]] virtual bool isDiscrete() const { return false; }
    // Whether a touch that began on hitView may be seen at all.
    [[nodiscard]] virtual bool acceptsTouchOn(const QWidget* hitView) const { return true; }

    // Subclasses move the state; Began and (for discrete ones) Ended go through the checks
    // of delegate, other recognizers and failure requirements.
    void setState(State state);
    [[nodiscard]] const Touch& lastTouch() const { return m_touch; }
    // One step of a continuous gesture fed in phases (two-finger input): 0 begins it from
    // Possible, 1 changes it once begun, anything else ends it. apply(begin) updates the
    // gesture's value before its state moves; after an end, clear puts the value back. A step
    // that does not fit the state does nothing.
    void stepPhase(int phase, const std::function<void(bool begin)>& apply, const std::function<void()>& clear);

private:
    friend class GestureDispatcher;
    QPointer<QWidget> m_view;
    State m_state = State::Possible;
    bool m_enabled = true;
    bool m_cancelsTouches = true;
    bool m_touching = false;
    struct Target {
        QPointer<QObject> context;
        bool hasContext = false;
        Action action;
    };
    QList<Target> m_actions;
    GestureDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    bool m_delegateIsObject = false;
    QList<QPointer<GestureRecognizer>> m_requireToFail;
    Touch m_touch;
};
