/*
 * Slides a centre controller's view sideways to uncover a drawer controller's view beneath it.
 * Both openDrawerSide()/closeDrawer() and the end of a pan lead to animateTo(), whose completion
 * is where m_openSide changes. Until then m_leftAppearing marks a drawer that is showing but not
 * yet open. The current position is not stored: offset() reads it from the centre container's
 * frame. Child appearance calls are sent only while this controller is itself on screen, and they
 * must stay paired, begin before end.
 */
#include "platform/ui/controllers/DrawerController.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/PanGesture.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/kernel/View.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// Measured from the centre's current left edge, so the strip moves with it: with the drawer open
// at 280 it covers x 280 to 300.
constexpr double kBezel = 20;

class Shadow final : public QWidget {
public:
    explicit Shadow(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Runs from the right edge, which touches the centre view and is darkest, to fully
        // transparent at the left.
        QLinearGradient g(QPointF(width(), 0), QPointF(0, 0));
        g.setColorAt(0, QColor(0, 0, 0, 70));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(rect(), g);
    }
};

}  // namespace

// Only the parent links are made here. The views are loaded and placed later, by installCenter()
// and installLeft().
DrawerController::DrawerController(ViewController* center, ViewController* leftDrawer, QObject* parent)
    : ViewController(parent)
{
    if (center) {
        center->willMoveToParentViewController(this);
        attachChild(center);
        m_center = center;
        center->didMoveToParentViewController(this);
    }
    if (leftDrawer)
        setLeftDrawerViewController(leftDrawer);
}

// Counts the appearing phase too, so children swapped or opened during that phase still get their
// appearance calls.
bool DrawerController::onScreen() const
{
    return isViewLoaded() && (appearance() == Appearance::Appeared || appearance() == Appearance::Appearing);
}

void DrawerController::loadView()
{
    auto* container = new View;
    container->setFrame(Screen::bounds());
    container->setBackgroundColor(Qt::black);
    setView(container);
    // Creation order is stacking order in Qt: the drawer lies lowest, then the shadow, then the
    // centre, which therefore covers the drawer when closed.
    m_leftContainer = new QWidget(container);
    m_leftContainer->setObjectName(QStringLiteral("drawerLeft"));
    m_leftContainer->hide();
    m_shadow = new Shadow(container);
    m_centerContainer = new QWidget(container);
    m_centerContainer->setObjectName(QStringLiteral("drawerCenter"));
    m_pan = new PanGesture(container);
    m_pan->setDelegate(this);
    m_pan->addAction(this, [this](GestureRecognizer& g) { pan(g); });
    m_tap = new TapGesture(container);
    m_tap->setDelegate(this);
    m_tap->addAction(this, [this](GestureRecognizer&) { closeDrawer(true); });
    layout();
}

void DrawerController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    installCenter();
    installLeft();
}

// The drawer counts from the moment it starts to show until a close has finished, since m_openSide
// keeps its value while the closing animation runs.
QList<ViewController*> DrawerController::appearingChildren() const
{
    QList<ViewController*> result;
    if (m_center)
        result.append(m_center);
    if (m_left && (m_openSide == Side::Left || m_leftAppearing))
        result.append(m_left);
    return result;
}

void DrawerController::installCenter()
{
    if (!isViewLoaded() || !m_center)
        return;
    QWidget* v = m_center->view();
    // setParent() hides a widget, which is why show() follows even for a view that was visible
    // before.
    if (v->parentWidget() != m_centerContainer)
        v->setParent(m_centerContainer);
    m_center->layoutView(Geometry::bounds(m_centerContainer));
    v->show();
    // While the drawer is open the centre's own controls are off, so touches there are left to the
    // container's gestures.
    Geometry::setUserInteractionEnabled(v, m_openSide == Side::None);
}

void DrawerController::installLeft()
{
    if (!isViewLoaded() || !m_left)
        return;
    // A closed drawer's view is not requested, so it is first placed when the drawer begins to
    // show.
    if (m_openSide == Side::None && !m_leftAppearing)
        return;
    QWidget* v = m_left->view();
    if (v->parentWidget() != m_leftContainer)
        v->setParent(m_leftContainer);
    m_left->layoutView(Geometry::bounds(m_leftContainer));
    v->show();
}

// Puts everything at its settled place according to m_openSide, not at a position reached by
// dragging. Open at width 280, the centre starts at x 280 and the shadow covers 272 to 280;
// closed, the centre is at 0 and the shadow is hidden.
void DrawerController::layout()
{
    if (!isViewLoaded())
        return;
    const QRectF bounds = Geometry::bounds(viewIfLoaded());
    Geometry::setFrame(m_leftContainer, QRectF(0, 0, m_maximumWidth, bounds.height()));
    const double x = m_openSide == Side::Left ? m_maximumWidth : 0;
    Geometry::setFrame(m_centerContainer, QRectF(x, 0, bounds.width(), bounds.height()));
    Geometry::setFrame(m_shadow, QRectF(x - 8, 0, 8, bounds.height()));
    m_shadow->setVisible(m_showsShadow && x > 0);
    if (m_center && m_center->isViewLoaded())
        m_center->layoutView(QRectF(0, 0, bounds.width(), bounds.height()));
    if (m_left && m_left->isViewLoaded())
        m_left->layoutView(QRectF(0, 0, m_maximumWidth, bounds.height()));
}

void DrawerController::setMaximumLeftDrawerWidth(double width)
{
    // Never negative: pan() passes this as the upper bound of std::clamp, whose lower bound is 0.
    m_maximumWidth = std::max(0.0, width);
    layout();
}

void DrawerController::setShowsShadow(bool shows)
{
    m_showsShadow = shows;
    layout();
}

double DrawerController::offset() const
{
    return m_centerContainer ? Geometry::frame(m_centerContainer).x() : 0.0;
}

// Moves the centre and the shadow together but leaves m_openSide alone, so a drag can pass through
// here many times without the drawer counting as open or closed.
void DrawerController::setOffset(double x)
{
    if (!m_centerContainer)
        return;
    QRectF f = Geometry::frame(m_centerContainer);
    f.moveLeft(x);
    Geometry::setFrame(m_centerContainer, f);
    Geometry::setFrame(m_shadow, QRectF(x - 8, 0, 8, f.height()));
    m_shadow->setVisible(m_showsShadow && x > 0);
}

// Swaps the centre in a fixed order: the old controller starts to disappear, the new one is
// attached and its view installed, and only then is the old view taken out and the old controller
// released. Passing the current controller skips the swap and only closes the drawer. If the
// drawer is already closed, completion runs at once with true.
void DrawerController::setCenterViewController(ViewController* controller, bool withCloseAnimation,
                                               Completion completion)
{
    Q_ASSERT(controller);
    ViewController* old = m_center;
    if (controller != old) {
        const bool visible = onScreen();
        if (visible && old)
            old->beginAppearanceTransition(false, false);
        controller->willMoveToParentViewController(this);
        attachChild(controller);
        m_center = controller;
        if (visible)
            controller->beginAppearanceTransition(true, false);
        installCenter();
        if (old) {
            // The view is removed only if it still sits in this container; one that has been moved
            // elsewhere is left where it is.
            if (QWidget* v = old->viewIfLoaded(); v && v->parentWidget() == m_centerContainer) {
                v->hide();
                v->setParent(nullptr);
            }
            if (visible)
                old->endAppearanceTransition();
            old->willMoveToParentViewController(nullptr);
            detachChild(old);
            old->didMoveToParentViewController(nullptr);
            releaseLater(old);
        }
        if (visible)
            controller->endAppearanceTransition();
        controller->didMoveToParentViewController(this);
    }
    if (m_openSide != Side::None)
        closeDrawer(withCloseAnimation, std::move(completion));
    else if (completion)
        completion(true);
}

// Null removes the drawer. The new controller's view is not placed here; that waits for
// installLeft().
void DrawerController::setLeftDrawerViewController(ViewController* controller)
{
    if (controller == m_left)
        return;
    if (ViewController* old = m_left) {
        if (QWidget* v = old->viewIfLoaded(); v && v->parentWidget() == m_leftContainer) {
            v->hide();
            v->setParent(nullptr);
        }
        detachChild(old);
        releaseLater(old);
    }
    m_left = controller;
    if (controller) {
        controller->willMoveToParentViewController(this);
        attachChild(controller);
        controller->didMoveToParentViewController(this);
    }
}

// Completion gets false when opening is impossible (another side, no drawer, view not loaded) and
// true at once when the drawer is already open.
void DrawerController::openDrawerSide(Side side, bool animated, Completion completion)
{
    if (side != Side::Left || !m_left || !isViewLoaded()) {
        if (completion)
            completion(false);
        return;
    }
    if (m_openSide == Side::Left && !m_leftAppearing) {
        if (completion)
            completion(true);
        return;
    }
    animateTo(m_maximumWidth, animated, std::move(completion));
}

void DrawerController::closeDrawer(bool animated, Completion completion)
{
    // The offset is checked as well because a drawer dragged part of the way still has m_openSide
    // None: at offset 120 it is animated back rather than reported as closed.
    if (!isViewLoaded() || (m_openSide == Side::None && offset() <= 0)) {
        if (completion)
            completion(true);
        return;
    }
    animateTo(0, animated, std::move(completion));
}

// When the drawer is open, side is ignored and the drawer closes.
void DrawerController::toggleDrawerSide(Side side, bool animated, Completion completion)
{
    if (m_openSide == Side::None)
        openDrawerSide(side, animated, std::move(completion));
    else
        closeDrawer(animated, std::move(completion));
}

void DrawerController::animateTo(double x, bool animated, Completion completion)
{
    const bool opening = x > 0;
    // Captured once, so that the completion decides on the ending appearance call by the same
    // answer as the beginning one, even if this controller leaves the screen meanwhile.
    const bool visible = onScreen();
    // The drawer's controller appears when it starts to show and disappears once covered.
    if (opening && m_openSide == Side::None && !m_leftAppearing) {
        m_leftAppearing = true;
        installLeft();
        m_leftContainer->show();
        if (visible)
            m_left->beginAppearanceTransition(true, animated);
    } else if (!opening && (m_openSide == Side::Left || m_leftAppearing) && m_left) {
        if (visible)
            m_left->beginAppearanceTransition(false, animated);
    }
    const double distance = std::abs(offset() - x);
    // Time follows the distance left: 280 points at 840 per second take 333 ms, while 60 points
    // would take 71 and are raised to 100. The setter keeps the velocity at 1 or more, so the
    // division is by a positive number.
    const int ms = animated ? std::max(100, int(distance / m_velocity * 1000)) : 0;
    // The animation may outlive the controller; in that case the completion does nothing and the
    // caller's completion is not run.
    QPointer<DrawerController> self(this);
    QWidget* center = m_centerContainer;
    Animation::animate(ms, [this, x, center] {
        QRectF f = Geometry::frame(center);
        f.moveLeft(x);
        Geometry::setFrame(center, f);
    }, [self, opening, visible, completion](bool finished) {
        if (!self)
            return;
        // Reads the width again, so a width changed during the animation decides the final
        // position. The state is updated before the ending appearance call and the caller's
        // completion, which therefore see the final side.
        self->setOffset(opening ? self->m_maximumWidth : 0);
        self->m_leftAppearing = false;
        self->m_openSide = opening ? Side::Left : Side::None;
        if (!opening)
            self->m_leftContainer->hide();
        if (self->m_center && self->m_center->isViewLoaded())
            Geometry::setUserInteractionEnabled(self->m_center->viewIfLoaded(), !opening);
        if (visible && self->m_left)
            self->m_left->endAppearanceTransition();
        if (completion)
            completion(finished);
    });
    if (ms > 0) {
        m_shadow->setVisible(m_showsShadow);
        // The centre is raised last so that it stays above the shadow.
        m_shadow->raise();
        m_centerContainer->raise();
    }
}

// Takes a point in the container's coordinates. It can only be true when the centre is a
// navigation controller with its bar shown; the area includes the status bar above the bar.
bool DrawerController::inNavigationBar(const QPointF& point) const
{
    auto* navigation = qobject_cast<NavigationController*>(m_center.data());
    if (!navigation || navigation->isNavigationBarHidden())
        return false;
    const double top = Screen::exists() ? Screen::main().statusBarHeight() : Screen::kStatusBarHeight;
    const double x = point.x() - offset();
    return x >= 0 && point.y() >= 0 && point.y() <= top + NavigationBar::kHeight;
}

// Decides by touch position and mode masks whether the container's pan or tap may start; other
// recognizers are let through. With the centre at 280, a touch at 290 is in the centre and in the
// bezel strip, while one at 100 is in the drawer. A point in the bar also counts as centre, so the
// centre modes cover the bar too.
bool DrawerController::gestureShouldReceiveTouch(GestureRecognizer& gesture, const Touch& touch)
{
    const QPointF p = touch.locationIn(viewIfLoaded());
    const double x = offset();
    const bool inCenter = p.x() >= x;
    const bool inBar = inCenter && inNavigationBar(p);
    const bool bezel = inCenter && p.x() - x <= kBezel;
    // The test runs for each touch once it is set, but its result matters only if the custom bit
    // is in the mask used below.
    const bool custom = m_customTest && m_customTest(*this, gesture, touch);
    if (&gesture == m_tap) {
        if (m_openSide == Side::None)
            return false;
        return (inBar && (m_closeMask & CloseTapNavigationBar)) || (inCenter && (m_closeMask & CloseTapCenterView)) ||
               ((m_closeMask & CloseCustom) && custom);
    }
    if (&gesture != m_pan)
        return true;
    if (m_openSide == Side::None) {
        if (!m_left)
            return false;
        return (inBar && (m_openMask & OpenPanningNavigationBar)) || (inCenter && (m_openMask & OpenPanningCenterView)) ||
               (bezel && (m_openMask & OpenBezelPanningCenterView)) || ((m_openMask & OpenCustom) && custom);
    }
    return (inBar && (m_closeMask & ClosePanningNavigationBar)) || (inCenter && (m_closeMask & ClosePanningCenterView)) ||
           (bezel && (m_closeMask & CloseBezelPanningCenterView)) ||
           (!inCenter && (m_closeMask & ClosePanningDrawerView)) || ((m_closeMask & CloseCustom) && custom);
}

bool DrawerController::gestureShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&)
{
    return false;
}

void DrawerController::pan(GestureRecognizer& gesture)
{
    auto& recognizer = static_cast<PanGesture&>(gesture);
    switch (gesture.state()) {
    case GestureRecognizer::State::Began:
        // Later translations are added to this start, so a pan that begins on an open drawer
        // continues from its place instead of jumping to 0.
        m_panStart = offset();
        if (m_openSide == Side::None && m_left && !m_leftAppearing) {
            m_leftAppearing = true;
            // The drawer's view has to be in place before the first move uncovers it.
            installLeft();
            m_leftContainer->show();
            if (onScreen())
                m_left->beginAppearanceTransition(true, true);
        }
        break;
    case GestureRecognizer::State::Changed:
        setOffset(std::clamp(m_panStart + recognizer.translationIn(viewIfLoaded()).x(), 0.0, m_maximumWidth));
        break;
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
        const double vx = recognizer.velocityIn(viewIfLoaded()).x();
        const double x = offset();
        bool open = x > m_maximumWidth / 2;
        // A release faster than 200 points per second decides by direction, a slower one by the
        // halfway mark. At offset 100 of 280, a speed of 300 to the right opens, while 50 closes
        // because 100 is below 140.
        if (std::abs(vx) > 200)
            open = vx > 0;
        if (open) {
            animateTo(m_maximumWidth, true, {});
        } else {
            // From a half-open drawer that never became open: it still has to disappear.
            if (m_openSide == Side::None && m_leftAppearing && m_left && onScreen())
                m_left->beginAppearanceTransition(false, true);
            animateTo(0, true, {});
        }
        break;
    }
    default:
        break;
    }
}
