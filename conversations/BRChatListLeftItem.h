#pragma once

#include "app/BRTimerHolder.h"
#include "platform/ui/kernel/Control.h"

#include <QColor>
#include <QPointer>
#include <QRectF>

// The drawer button of a session list: three bars drawn in the tint colour in a 24 × 15
// area, which can wiggle (±20°, five times in 1 s) every two seconds.
class BRChatListLeftItem final : public Control, public BRTimerHolderDelegate {
    Q_OBJECT
public:
    // A new item of 50 × 44 points at the origin (the zero point for button()).
    [[nodiscard]] static BRChatListLeftItem* button();
    [[nodiscard]] static BRChatListLeftItem* buttonWithOrigin(const QPointF& origin);
    explicit BRChatListLeftItem(const QRectF& frame, QWidget* parent = nullptr);

    void startAnimation();
    void stopAnimation();
    [[nodiscard]] bool currIsOnAnimation() const { return m_isOnAnimation; }
    void onBRTimerFired(BRTimerHolder& holder) override;
    // One wiggle.
    void icon();

    [[nodiscard]] QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor& color);

    // The icon area and its three bars (in the area's coordinates), and its rotation now.
    [[nodiscard]] QRectF bgLayer() const { return m_bgLayer; }
    [[nodiscard]] QRectF topLayer() const { return m_bars[0]; }
    [[nodiscard]] QRectF middleLayer() const { return m_bars[1]; }
    [[nodiscard]] QRectF bottomLayer() const { return m_bars[2]; }
    [[nodiscard]] double rotation() const { return m_rotation; }
    [[nodiscard]] BRTimerHolder* animationTimer() const { return m_animationTimer; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setup();
    void tintColorDidChange() { update(); }

    QRectF m_bgLayer;
    QRectF m_bars[3];
    double m_rotation = 0;
    QColor m_tintColor = QColor(0x00, 0x7a, 0xff);
    QPointer<BRTimerHolder> m_animationTimer;
    bool m_isOnAnimation = false;
};
