#include "platform/ui/kernel/View.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"

#include <QCoreApplication>
#include <QMouseEvent>

View::View(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

View::View(const QRectF& frame, QWidget* parent) : View(parent)
{
    Geometry::setFrame(this, frame);
}

QRectF View::frame() const
{
    return Geometry::frame(this);
}

void View::setFrame(const QRectF& frame)
{
    Geometry::setFrame(this, frame);
}

QRectF View::bounds() const
{
    return Geometry::bounds(this);
}

void View::setBackgroundColor(const QColor& color)
{
    Geometry::setBackgroundColor(this, color);
}

QColor View::backgroundColor() const
{
    return Geometry::backgroundColor(this);
}

void View::setUserInteractionEnabled(bool enabled)
{
    Geometry::setUserInteractionEnabled(this, enabled);
}

bool View::isUserInteractionEnabled() const
{
    return Geometry::isUserInteractionEnabled(this);
}

void View::setTag(int tag)
{
    Geometry::setTag(this, tag);
}

int View::tag() const
{
    return Geometry::tag(this);
}

void View::setNeedsLayout()
{
    if (m_needsLayout)
        return;
    m_needsLayout = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void View::layoutIfNeeded()
{
    if (!m_needsLayout)
        return;
    m_needsLayout = false;
    layoutSubviews();
}

bool View::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        layoutIfNeeded();
        return true;
    }
    return QWidget::event(event);
}

bool View::becomeFirstResponder()
{
    return Responder::become(this);
}

bool View::resignFirstResponder()
{
    return Responder::resign(this);
}

bool View::isFirstResponder() const
{
    return Responder::current() == this;
}

bool View::endEditing(bool force)
{
    return Responder::endEditing(this, force);
}

void View::mousePressEvent(QMouseEvent* event)
{
    if (!handleMouse(this, event))
        QWidget::mousePressEvent(event);
}

void View::mouseMoveEvent(QMouseEvent* event)
{
    if (!handleMouse(this, event))
        QWidget::mouseMoveEvent(event);
}

void View::mouseReleaseEvent(QMouseEvent* event)
{
    if (!handleMouse(this, event))
        QWidget::mouseReleaseEvent(event);
}

void View::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!handleMouse(this, event))
        QWidget::mouseDoubleClickEvent(event);
}

void View::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_needsLayout = false;
    layoutSubviews();
}
