/*
 * Narrows a pan to one starting near the left edge and moving right at least as far as vertically.
 */
#include "platform/ui/gestures/ScreenEdgePanGesture.h"

#include <cmath>

ScreenEdgePanGesture::ScreenEdgePanGesture(QWidget* view, Action action) : PanGesture(view, std::move(action)) {}

bool ScreenEdgePanGesture::mayBegin(const QPointF& start, const QPointF& delta) const
{
    return start.x() <= m_edge && delta.x() > 0 && std::abs(delta.x()) >= std::abs(delta.y());
}
