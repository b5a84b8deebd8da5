#pragma once

#include "platform/ui/gestures/PanGesture.h"

// A pan that begins within 20 points of the screen's left edge and moves mostly
// rightwards (the swipe back of navigation stacks and the drawer's bezel pan).
class ScreenEdgePanGesture : public PanGesture {
    Q_OBJECT
public:
    explicit ScreenEdgePanGesture(QWidget* view = nullptr, Action action = {});

    [[nodiscard]] double edgeWidth() const { return m_edge; }
    void setEdgeWidth(double width) { m_edge = width; }

protected:
    [[nodiscard]] bool mayBegin(const QPointF& start, const QPointF& delta) const override;

private:
    double m_edge = 20;
};
