#pragma once

#include "platform/ui/kernel/Control.h"

#include <QColor>

// The on/off switch, drawn 51 × 31 points at the top left of its frame whatever the
// frame's size. A tap flips it and sends ValueChanged; setOn() from code sends nothing.
class Switch : public Control {
    Q_OBJECT
public:
    static constexpr double kWidth = 51.0;
    static constexpr double kHeight = 31.0;

    explicit Switch(QWidget* parent = nullptr);

    [[nodiscard]] bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    [[nodiscard]] QColor onTintColor() const { return m_onTint; }
    void setOnTintColor(const QColor& color);
    [[nodiscard]] QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& color);
    [[nodiscard]] QColor thumbTintColor() const { return m_thumbTint; }
    void setThumbTintColor(const QColor& color);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void endTracking(const QPointF& point, bool inside) override;

private:
    bool m_on = false;
    double m_position = 0;  // 0 off … 1 on, as drawn
    QColor m_onTint = QColor(0x4c, 0xd9, 0x64);
    QColor m_tint = QColor(0xe5, 0xe5, 0xea);
    QColor m_thumbTint = Qt::white;
};
