/*
 * Reads and changes single parts of a view's frame and finds the controller a view belongs to.
 * Getters take their value from Geometry::frame; setters pass a small edit to change(), which
 * writes the whole frame back. Both controller lookups rest on ViewController::owning and differ
 * in where they start.
 */
#include "app/ViewUtil.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/ViewController.h"

#include <QWidget>

namespace ViewUtil {

namespace {

// The edit works on a copy of the frame, so parts it leaves alone are written back as they were.
// Each call sets the frame once, so two setters in a row set it twice.
void change(QWidget* view, const std::function<void(QRectF&)>& edit)
{
    QRectF frame = Geometry::frame(view);
    edit(frame);
    Geometry::setFrame(view, frame);
}

}  // namespace

double left(const QWidget* view) { return Geometry::frame(view).x(); }
void setLeft(QWidget* view, double x) { change(view, [x](QRectF& f) { f.moveLeft(x); }); }
double top(const QWidget* view) { return Geometry::frame(view).y(); }
void setTop(QWidget* view, double y) { change(view, [y](QRectF& f) { f.moveTop(y); }); }
// QRectF gives x plus width here, without the one-less rule of the integer QRect: x 10 and width
// 30 give 40.
double right(const QWidget* view) { return Geometry::frame(view).right(); }
// With that frame, setting 100 moves x to 70.
void setRight(QWidget* view, double right) { change(view, [right](QRectF& f) { f.moveRight(right); }); }
double bottom(const QWidget* view) { return Geometry::frame(view).bottom(); }
void setBottom(QWidget* view, double bottom) { change(view, [bottom](QRectF& f) { f.moveBottom(bottom); }); }
double width(const QWidget* view) { return Geometry::frame(view).width(); }
// The left edge stays, so the right edge and the centre move.
void setWidth(QWidget* view, double width) { change(view, [width](QRectF& f) { f.setWidth(width); }); }
double height(const QWidget* view) { return Geometry::frame(view).height(); }
void setHeight(QWidget* view, double height) { change(view, [height](QRectF& f) { f.setHeight(height); }); }
double centerX(const QWidget* view) { return Geometry::frame(view).center().x(); }
void setCenterX(QWidget* view, double x)
{
    // moveCenter needs both coordinates, so the other is taken from the frame: (10, 10, 20, 20)
    // with x 50 becomes (40, 10, 20, 20).
    change(view, [x](QRectF& f) { f.moveCenter(QPointF(x, f.center().y())); });
}
double centerY(const QWidget* view) { return Geometry::frame(view).center().y(); }
void setCenterY(QWidget* view, double y)
{
    change(view, [y](QRectF& f) { f.moveCenter(QPointF(f.center().x(), y)); });
}
QPointF origin(const QWidget* view) { return Geometry::frame(view).topLeft(); }
void setOrigin(QWidget* view, const QPointF& origin) { change(view, [origin](QRectF& f) { f.moveTopLeft(origin); }); }
QSizeF size(const QWidget* view) { return Geometry::frame(view).size(); }
void setSize(QWidget* view, const QSizeF& size) { change(view, [size](QRectF& f) { f.setSize(size); }); }

ViewController* viewController(const QWidget* view)
{
    return view ? ViewController::owning(view) : nullptr;
}

}  // namespace ViewUtil

namespace ViewControllerCategory {

ViewController* acquireViewController(const QWidget* view)
{
    // The search starts at the parent, so a view without one has no answer here, even if it is
    // itself a controller's root view.
    if (!view || !view->parentWidget())
        return nullptr;
    return ViewController::owning(view->parentWidget());
}

}  // namespace ViewControllerCategory
