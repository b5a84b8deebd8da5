#pragma once

#include <QWidget>

// A blur effect view. It softens what lies behind it inside its own frame and lays the
// style's tint over it: extra light is nearly white, light a lighter grey, dark a deep grey.
// It takes no touches.
class VisualEffectView final : public QWidget {
    Q_OBJECT
public:
    enum class BlurStyle { ExtraLight, Light, Dark };

    explicit VisualEffectView(BlurStyle style, QWidget* parent = nullptr);

    [[nodiscard]] BlurStyle style() const { return m_style; }
    // The colour laid over the blurred backdrop.
    [[nodiscard]] static QColor tintFor(BlurStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BlurStyle m_style;
};
