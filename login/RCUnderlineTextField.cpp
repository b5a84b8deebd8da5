#include "login/RCUnderlineTextField.h"

#include "platform/ui/kernel/Geometry.h"

#include <QLineF>
#include <QPainter>

namespace {

constexpr double kInsetLeft = 20;
constexpr double kNarrower = 15;

QRectF insetRect(const QRectF& bounds)
{
    return QRectF(bounds.x() + kInsetLeft, bounds.y(), bounds.width() - kNarrower, bounds.height());
}

}  // namespace

RCUnderlineTextField::RCUnderlineTextField(QWidget* parent)
    : TextField(parent)
{
    setUp();
}

RCUnderlineTextField::RCUnderlineTextField(const QRectF& frame, QWidget* parent)
    : TextField(frame, parent)
{
    setUp();
}

void RCUnderlineTextField::setUp()
{
    // The text area starts 20 points in; a transparent left view keeps that room whatever
    // accessories (the clear button) the field shows on its right.
    auto* spacer = new QWidget;
    spacer->setAttribute(Qt::WA_TransparentForMouseEvents);
    spacer->setFixedSize(int(kInsetLeft), 1);
    setLeftView(spacer);
    setLeftViewMode(ViewMode::Always);
}

QRectF RCUnderlineTextField::textRectForBounds(const QRectF& bounds) const
{
    return insetRect(bounds);
}

QRectF RCUnderlineTextField::placeholderRectForBounds(const QRectF& bounds) const
{
    return insetRect(bounds);
}

QRectF RCUnderlineTextField::editingRectForBounds(const QRectF& bounds) const
{
    return insetRect(bounds);
}

QLineF RCUnderlineTextField::underline() const
{
    return QLineF(0, kUnderlineY, width() - 10, kUnderlineY);
}

void RCUnderlineTextField::paintEvent(QPaintEvent* event)
{
    // The background colour the form gives the field (the layer's rounding clips it).
    if (const QColor background = Geometry::backgroundColor(this); background.isValid() && background.alpha() > 0) {
        QPainter fill(this);
        fill.fillRect(rect(), background);
    }
    TextField::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(QColor(255, 255, 255, 51), 1));
    p.drawLine(underline());
}
