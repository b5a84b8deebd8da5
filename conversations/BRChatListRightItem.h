#pragma once

#include "platform/ui/kernel/Control.h"

#include <QColor>
#include <QPointer>
#include <QPointF>
#include <QRectF>

// The add button of a session list: a plus drawn in the tint colour in an 18 × 18 area that
// turns into a cross and back on each tap, with springy rotations. The area reaches 3 points
// past the item's right edge; in a parent view the bars are drawn whole by a touch-transparent
// layer beside the item, since a view cannot paint outside itself.
class BRChatListRightItem final : public Control {
    Q_OBJECT
public:
    // One bar: its size, the position of its centre in the area, and its rotation.
    struct Bar {
        QSizeF size;
        QPointF position;
        double rotation = 0;
    };

    // A new item of 44 × 44 points at the origin (the zero point for button()).
    [[nodiscard]] static BRChatListRightItem* button();
    [[nodiscard]] static BRChatListRightItem* buttonWithOrigin(const QPointF& origin);
    explicit BRChatListRightItem(const QRectF& frame, QWidget* parent = nullptr);
    ~BRChatListRightItem() override;

    void touchUpInsideHandler();
    void animateToMenu();
    void animateToClose();
    void removeAllAnimations();

    [[nodiscard]] bool showMenu() const { return m_showMenu; }
    [[nodiscard]] QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor& color);
    [[nodiscard]] QRectF bgview() const { return m_bgview; }
    [[nodiscard]] const Bar& topLayer() const { return m_top; }
    [[nodiscard]] const Bar& bottomLayer() const { return m_bottom; }

    // Draws both bars with the area's origin at origin.
    void paintBars(QPainter& painter, const QPointF& origin) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    class Spill;
    void setup();
    // The layer in the parent that draws the bars, past the item's edge too: made with the
    // parent, kept above the item.
    void placeSpill();
    void redraw();
    // The bars are drawn in the tint colour: a new one repaints them.
    void tintColorDidChange() { redraw(); }
    void animateBars(const QPointF& topTo, const QPointF& bottomTo, double rotation);

    QRectF m_bgview;
    Bar m_top;
    Bar m_bottom;
    bool m_showMenu = false;
    QColor m_tintColor = QColor(0x00, 0x7a, 0xff);
    QPointer<QWidget> m_spill;
};
