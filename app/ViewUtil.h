#pragma once

#include <QPointF>
#include <QSizeF>

class QWidget;
class ViewController;

// Geometry of a view. A setter changes only the named part of the frame (or centre).
namespace ViewUtil {

[[nodiscard]] double left(const QWidget* view);
void setLeft(QWidget* view, double x);
[[nodiscard]] double top(const QWidget* view);
void setTop(QWidget* view, double y);
// Origin x plus width; setting it moves the view, width kept.
[[nodiscard]] double right(const QWidget* view);
void setRight(QWidget* view, double right);
// Origin y plus height; setting it moves the view, height kept.
[[nodiscard]] double bottom(const QWidget* view);
void setBottom(QWidget* view, double bottom);
[[nodiscard]] double width(const QWidget* view);
void setWidth(QWidget* view, double width);
[[nodiscard]] double height(const QWidget* view);
void setHeight(QWidget* view, double height);
[[nodiscard]] double centerX(const QWidget* view);
void setCenterX(QWidget* view, double x);
[[nodiscard]] double centerY(const QWidget* view);
void setCenterY(QWidget* view, double y);
[[nodiscard]] QPointF origin(const QWidget* view);
void setOrigin(QWidget* view, const QPointF& origin);
[[nodiscard]] QSizeF size(const QWidget* view);
void setSize(QWidget* view, const QSizeF& size);

// The controller of the view or of its nearest ancestor that is a controller's root view.
[[nodiscard]] ViewController* viewController(const QWidget* view);

}  // namespace ViewUtil

// The same accessors under their other names.
namespace ViewExtension {
using ViewUtil::centerX;
using ViewUtil::centerY;
using ViewUtil::height;
using ViewUtil::origin;
using ViewUtil::setCenterX;
using ViewUtil::setCenterY;
using ViewUtil::setHeight;
using ViewUtil::setOrigin;
using ViewUtil::setSize;
using ViewUtil::setWidth;
using ViewUtil::size;
using ViewUtil::width;
[[nodiscard]] inline double x(const QWidget* view) { return ViewUtil::left(view); }
inline void setX(QWidget* view, double value) { ViewUtil::setLeft(view, value); }
[[nodiscard]] inline double y(const QWidget* view) { return ViewUtil::top(view); }
inline void setY(QWidget* view, double value) { ViewUtil::setTop(view, value); }
}  // namespace ViewExtension

namespace ViewFrame {
using ViewExtension::setX;
using ViewExtension::setY;
using ViewExtension::x;
using ViewExtension::y;
using ViewUtil::centerX;
using ViewUtil::centerY;
using ViewUtil::height;
using ViewUtil::setCenterX;
using ViewUtil::setCenterY;
using ViewUtil::setHeight;
using ViewUtil::setSize;
using ViewUtil::setWidth;
using ViewUtil::size;
using ViewUtil::width;
}  // namespace ViewFrame

// The owning controller, searched from the view's superview (a controller's root view
// gives the controller that owns the view it was added to).
namespace ViewControllerCategory {
[[nodiscard]] ViewController* acquireViewController(const QWidget* view);
}  // namespace ViewControllerCategory
