#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

class QWidget;

// Frames, alpha and transforms of views. A view is a plain QWidget placed by its frame
// in its parent's coordinates; one point is one logical pixel.
//
// The setters take part in Animation::animate(): called inside its changes block, they
// record an animated change instead of applying at once, and the getters report the
// target ("model") value right away, as the phone's views do.
namespace Geometry {

[[nodiscard]] QRectF frame(const QWidget* view);
void setFrame(QWidget* view, const QRectF& frame);
// Whether nothing ever sized the view (no frame, resize or layout) and it has no size of its
// own (no size hint): Qt then gives it a default size (640 x 480 without a parent, 100 x 30
// with one) where the phone's view made with no frame is empty.
[[nodiscard]] bool isUnsized(const QWidget* view);
// (0, 0, width, height) of the view's frame.
[[nodiscard]] QRectF bounds(const QWidget* view);
[[nodiscard]] QPointF center(const QWidget* view);
void setCenter(QWidget* view, const QPointF& center);
void setSize(QWidget* view, const QSizeF& size);
void setOrigin(QWidget* view, const QPointF& origin);

// Opacity 0…1 of the view and its subviews. A view at alpha below 0.01 ignores touches.
[[nodiscard]] double alpha(const QWidget* view);
void setAlpha(QWidget* view, double alpha);

// An affine transform applied about the view's centre when drawing; the frame and hit
// testing ignore it (scale, rotation and translation for visual effects).
[[nodiscard]] QTransform transform(const QWidget* view);
void setTransform(QWidget* view, const QTransform& transform);

// Background fill of the view (an invalid colour clears it).
void setBackgroundColor(QWidget* view, const QColor& color);
[[nodiscard]] QColor backgroundColor(const QWidget* view);

// Layer look of any view: rounded corners that clip the view and its subviews, and a
// border drawn over them (a radius of 0 and a width of 0 remove them).
void setCornerRadius(QWidget* view, double radius);
[[nodiscard]] double cornerRadius(const QWidget* view);
void setBorder(QWidget* view, double width, const QColor& color);
[[nodiscard]] double borderWidth(const QWidget* view);
[[nodiscard]] QColor borderColor(const QWidget* view);

// An integer tag on any view, and the first view (depth first, root included) with it.
void setTag(QWidget* view, int tag);
[[nodiscard]] int tag(const QWidget* view);
[[nodiscard]] QWidget* viewWithTag(QWidget* root, int tag);

// Whether the view and its subviews take touches (they pass through when not).
void setUserInteractionEnabled(QWidget* view, bool enabled);
[[nodiscard]] bool isUserInteractionEnabled(const QWidget* view);

// How tint colours show in the view and its subviews: dimmed (grey) while a card or an
// alert covers them. Automatic takes the mode of the nearest superview that sets one, and
// Normal when none does. Setting a mode sends tintAdjustmentEventType() to the view and its
// subviews, so that tinted controls redraw.
enum class TintAdjustmentMode { Automatic, Normal, Dimmed };
void setTintAdjustmentMode(QWidget* view, TintAdjustmentMode mode);
[[nodiscard]] TintAdjustmentMode tintAdjustmentMode(const QWidget* view);
// Normal or Dimmed: the mode the view shows in.
[[nodiscard]] TintAdjustmentMode effectiveTintAdjustmentMode(const QWidget* view);
// A tint colour as the view shows it: unchanged, or grey when the view is dimmed.
[[nodiscard]] QColor adjustedTint(const QWidget* view, const QColor& tint);
[[nodiscard]] int tintAdjustmentEventType();

// Marks a widget as a control (buttons, switches, sliders): its own handling of a tap
// wins over tap recognizers of the views around it. Control and QAbstractButton count already.
void setControl(QWidget* view, bool control);
[[nodiscard]] bool isControl(const QWidget* view);

// Rounds a frame in points to the widget's pixel grid.
[[nodiscard]] QRect pixelRect(const QRectF& frame);

// Converts a point or rect between two views' coordinates; null stands for the screen
// (the coordinates of a full-screen window).
[[nodiscard]] QPointF convertPoint(const QPointF& point, const QWidget* from, const QWidget* to);
[[nodiscard]] QRectF convertRect(const QRectF& rect, const QWidget* from, const QWidget* to);

}  // namespace Geometry

namespace Color {

// 0xRRGGBB with alpha 0…1.
[[nodiscard]] QColor hex(quint32 rgb, double alpha = 1.0);
// r, g, b 0…255 and alpha 0…1.
[[nodiscard]] QColor rgb(int r, int g, int b, double alpha = 1.0);
// The phone's named greys (not the desktop toolkit's): grey 50 %, dark grey a third, light grey
// two thirds white.
[[nodiscard]] inline QColor grey() { return QColor(128, 128, 128); }
[[nodiscard]] inline QColor darkGrey() { return QColor(85, 85, 85); }
[[nodiscard]] inline QColor lightGrey() { return QColor(170, 170, 170); }

}  // namespace Color
