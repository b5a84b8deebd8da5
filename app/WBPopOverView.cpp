/*
 * Draws a popover as a clear, screen-sized view holding one coloured box, with an arrow painted by
 * the outer view. Origin, size and direction are the shared state from which boxFrame, arrowBase
 * and paintEvent each work out their part, so the three must agree on the direction numbers.
 * popView moves the popover into the key window and grows the box; dismiss empties the box,
 * shrinks it and deletes the popover. A touch that lands outside the box also leads to dismiss.
 */
#include "app/WBPopOverView.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Both the arrow's length and half the width of its base.
constexpr double kArrow = 5;
// Distance along the box's side from its corner to the arrow, for the directions that are not
// centred.
constexpr double kInset = 20;
constexpr int kDurationMs = 200;

const QColor kBoxColor(51, 51, 51);

}  // namespace

WBPopOverView::WBPopOverView(const QPointF& origin, double width, float height, unsigned direction)
    : View(Screen::bounds())
    , m_origin(origin)
    , m_width(width)
    , m_height(double(height))
    , m_direction(direction)
{
    setObjectName(QStringLiteral("WBPopOverView"));
    setBackgroundColor(Qt::transparent);
    // Has the full size from the start, though popView sets the frame anew. Later calls to
    // setWidth or setHeight do not reach the box until then.
    m_backView = new View(QRectF(origin.x(), origin.y(), width, double(height)), this);
    m_backView->setObjectName(QStringLiteral("WBPopOverView.backView"));
    m_backView->setBackgroundColor(kBoxColor);
}

QRectF WBPopOverView::boxFrame() const
{
    const double x = m_origin.x();
    const double y = m_origin.y();
    const double w = m_width;
    const double h = m_height;
    switch (m_direction) {
    // With origin (100, 100) and a box of 80 by 60, direction 1 gives (105, 80), direction 2 gives
    // (105, 70) and direction 3 gives (105, 60).
    case 1: return {x + kArrow, y - kInset, w, h};
    case 2: return {x + kArrow, y - h / 2, w, h};
    case 3: return {x + kArrow, y - h + kInset, w, h};
    // The box lies left of the point, so its own width comes off too: the same numbers give x 100
    // - 5 - 80 = 15.
    case 4: return {x - kArrow - w, y - kInset, w, h};
    case 5: return {x - kArrow - w, y - h / 2, w, h};
    case 6: return {x - kArrow - w, y - h + kInset, w, h};
    case 7: return {x - kInset, y + kArrow, w, h};
    case 8: return {x - w / 2, y + kArrow, w, h};
    case 9: return {x + kInset - w, y + kArrow, w, h};
    case 10: return {x - kInset, y - kArrow - h, w, h};
    case 11: return {x - w / 2, y - kArrow - h, w, h};
    case 12: return {x + kInset - w, y - kArrow - h, w, h};
    default: return {x, y, w, h};  // no arrow: the box hangs from the point
    }
}

QPointF WBPopOverView::arrowBase() const
{
    const double x = m_origin.x();
    const double y = m_origin.y();
    // The groups match those in boxFrame: the result lies 5 points from the origin, on the side
    // where the box is.
    if (m_direction >= 1 && m_direction <= 3)
        return {x + kArrow, y};
    if (m_direction >= 4 && m_direction <= 6)
        return {x - kArrow, y};
    if (m_direction >= 7 && m_direction <= 9)
        return {x, y + kArrow};
    if (m_direction >= 10 && m_direction <= 12)
        return {x, y - kArrow};
    return {x, y};
}

void WBPopOverView::popView()
{
    Window* window = Window::keyWindow();
    if (!window || !m_backView)
        return;
    // Contents stay hidden while the box grows. The end of the animation shows all direct
    // children, including any the caller had hidden.
    const QList<QWidget*> contents = m_backView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* subview : contents)
        subview->hide();
    // The window becomes the owner. Reparenting hides the widget, so show() must follow, and the
    // frame is set afterwards because it is relative to the new parent.
    setParent(window);
    Geometry::setFrame(this, Screen::bounds());
    show();
    raise();
    Geometry::setAlpha(this, 0.9);
    // An empty rectangle at the arrow's base is the starting point of the growth.
    Geometry::setFrame(m_backView, QRectF(arrowBase(), QSizeF(0, 0)));
    QPointer<WBPopOverView> self(this);
    const QRectF box = boxFrame();
    Animation::animate(
        kDurationMs,
        [self, box] {
            if (!self)
                return;
            Geometry::setAlpha(self, 1.0);
            Geometry::setFrame(self->m_backView, box);
        },
        [self](bool) {
            // The finished flag is ignored, so an interrupted opening still shows its contents. If
            // dismiss has emptied the box meanwhile, there is nothing to show.
            if (!self || !self->m_backView)
                return;
            for (QWidget* subview : self->m_backView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                subview->show();
        });
}

void WBPopOverView::dismiss()
{
    if (!m_backView)
        return;
    for (QWidget* subview : m_backView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        subview->hide();
        // Detached at once, so that the end of a running popView cannot show it again. Deletion
        // waits for the event loop, as the subview may be the one whose action called dismiss.
        subview->setParent(nullptr);
        subview->deleteLater();
    }
    // Never shown: emptied, it stays with its owner and has nothing to shrink.
    if (!parentWidget())
        return;
    QPointer<WBPopOverView> self(this);
    // The box closes into the arrow's tip, whereas it opened from the arrow's base.
    const QRectF point(m_origin, QSizeF(0, 0));
    Animation::animate(
        kDurationMs,
        [self, point] {
            if (!self)
                return;
            Geometry::setAlpha(self, 0.9);
            Geometry::setFrame(self->m_backView, point);
        },
        [self](bool finished) {
            // Interrupted, it stays (box empty, arrow drawn) until the next touch closes it.
            if (!self || !finished)
                return;
            self->hide();
            self->setParent(nullptr);
            // Deferred, so the object outlives the animation callback it is called from.
            self->deleteLater();
        });
}

void WBPopOverView::touchesBegan(const QList<Touch>& touches)
{
    // Views in the box that do not handle a touch hand it on to here; the view it began
    // in is the one under the finger (a view that takes no touches, such as a label,
    // counts as the box).
    for (const Touch& touch : touches) {
        // childAt gives null on the clear area, which differs from the box and so closes the
        // popover.
        const QWidget* hit = childAt(touch.locationIn(this).toPoint());
        if (hit != m_backView.data()) {
            dismiss();
            // One touch outside is enough; returning keeps dismiss from running again for the
            // others.
            return;
        }
    }
}

void WBPopOverView::paintEvent(QPaintEvent* event)
{
    View::paintEvent(event);
    // Other directions have no arrow, matching the default case of boxFrame.
    if (m_direction < 1 || m_direction > 12)
        return;
    const double x = m_origin.x();
    const double y = m_origin.y();
    QPointF a;
    QPointF b;
    // The two base corners lie on the box's edge, 5 points either side of the arrow's axis. For
    // origin (100, 100) and direction 2 they are (105, 95) and (105, 105), with the tip at the
    // origin.
    if (m_direction <= 3) {
        a = {x + kArrow, y - kArrow};
        b = {x + kArrow, y + kArrow};
    } else if (m_direction <= 6) {
        a = {x - kArrow, y - kArrow};
        b = {x - kArrow, y + kArrow};
    } else if (m_direction <= 9) {
        a = {x + kArrow, y + kArrow};
        b = {x - kArrow, y + kArrow};
    } else {
        a = {x - kArrow, y - kArrow};
        b = {x + kArrow, y - kArrow};
    }
    QPainterPath triangle;
    triangle.moveTo(m_origin);
    triangle.lineTo(a);
    triangle.lineTo(b);
    triangle.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Takes the box's current colour, so the arrow still matches after a caller recolours the box.
    painter.fillPath(triangle, m_backView ? m_backView->backgroundColor() : kBoxColor);
}
