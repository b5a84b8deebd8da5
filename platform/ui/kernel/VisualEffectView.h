#pragma once

#include <QImage>
#include <QWidget>

// A blur effect view. It draws what lies under it inside its own frame (its ancestors and the
// views stacked below it, as they are drawn now), blurred, and lays the style's tint over it:
// extra light is nearly white, light a lighter grey, dark a deep grey. It takes no touches.
class VisualEffectView final : public QWidget {
    Q_OBJECT
public:
    enum class BlurStyle { ExtraLight, Light, Dark };

    explicit VisualEffectView(BlurStyle style, QWidget* parent = nullptr);

    [[nodiscard]] BlurStyle style() const { return m_style; }
    // The colour laid over the blurred backdrop.
    [[nodiscard]] static QColor tintFor(BlurStyle style);
    // How far the blur spreads a point, in points.
    static constexpr double kBlurRadius = 10;

    // What lies under the view inside its frame, unblurred: each ancestor's own drawing and the
    // views stacked below the way down to this view; this view and everything above it left out.
    [[nodiscard]] QImage backdrop() const;
    // A box blur of image (three passes, each radius pixels to either side), in place.
    static void blur(QImage& image, int radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BlurStyle m_style;
    mutable bool m_drawingBackdrop = false;
};
