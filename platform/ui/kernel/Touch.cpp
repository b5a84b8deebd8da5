#include "platform/ui/kernel/Touch.h"

#include "platform/ui/kernel/Geometry.h"

QPointF Touch::locationIn(const QWidget* v) const
{
    return Geometry::convertPoint(windowLocation, nullptr, v);
}

QPointF Touch::previousLocationIn(const QWidget* v) const
{
    return Geometry::convertPoint(previousWindowLocation, nullptr, v);
}
