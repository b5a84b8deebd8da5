#pragma once

#include "platform/ui/kernel/View.h"

#include <QPointF>
#include <QPointer>
#include <QVariantList>

// A small dark box beside a point of the key window, with a 5-point arrow from the box to
// the point, over a clear layer covering the whole screen. Callers fill backView() with
// their own subviews, call popView(), and dismiss() when one of their items is chosen; a
// touch anywhere outside the box closes it by itself.
//
// Directions 1–3 point left, 4–6 right, 7–9 up, 10–12 down; within each group the arrow
// meets the box 20 points from one end of its side, in the middle, or 20 points from the
// other end. A popover is made for one showing: after dismiss() it removes itself from the
// window and is deleted (hold it in a QPointer).
class WBPopOverView final : public View {
public:
    WBPopOverView(const QPointF& origin, double width, float height, unsigned direction);

    [[nodiscard]] View* backView() const { return m_backView; }

    [[nodiscard]] double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    [[nodiscard]] double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    [[nodiscard]] QVariantList dataArray() const { return m_dataArray; }
    void setDataArray(const QVariantList& data) { m_dataArray = data; }
    [[nodiscard]] unsigned direction() const { return m_direction; }
    void setDirection(unsigned direction) { m_direction = direction; }
    [[nodiscard]] QPointF origin() const { return m_origin; }
    void setOrigin(const QPointF& origin) { m_origin = origin; }

    // Shows the popover on the key window; the box grows out of the arrow in 0.2 s.
    void popView();
    // Removes the box's subviews and shrinks the box into the point in 0.2 s, then goes. A
    // popover never shown is only emptied: showing it later shows an empty box.
    void dismiss();

    // The box in its shown state, by the current origin, size and direction.
    [[nodiscard]] QRectF boxFrame() const;
    // Where the arrow meets the box: the box's frame when it opens.
    [[nodiscard]] QPointF arrowBase() const;

    void touchesBegan(const QList<Touch>& touches) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<View> m_backView;
    QPointF m_origin;
    double m_width = 0;
    double m_height = 0;
    unsigned m_direction = 0;
    QVariantList m_dataArray;
};
