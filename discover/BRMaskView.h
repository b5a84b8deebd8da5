#pragma once

#include "platform/ui/kernel/View.h"

#include <QColor>
#include <QImage>
#include <QPointer>

#include "platform/ui/images/ImageView.h"

class QTimer;

// The scanner's overlay: dims everything outside a square scan window, shows a frame
// picture in the window and sweeps a thin line down through it again and again. One view
// for the process (maskView()); every scanner screen sets its frame and pictures and adds
// it to its own view, which takes it from any earlier screen. Window geometry follows the
// main screen's size at set-up and at setScanSize(). Main thread.
class BRMaskView final : public View {
    Q_OBJECT
public:
    // The shared mask, made on first use with an empty frame.
    [[nodiscard]] static BRMaskView* maskView();

    [[nodiscard]] double scanSize() const { return m_scanSize; }
    void setScanSize(double size);
    [[nodiscard]] QImage sideImage() const { return m_sideImage; }
    void setSideImage(const QImage& image);
    [[nodiscard]] QImage lineImage() const { return m_lineImage; }
    void setLineImage(const QImage& image);
    [[nodiscard]] double lineDuration() const { return m_lineDuration; }
    void setLineDuration(double seconds) { m_lineDuration = seconds; }
    [[nodiscard]] QColor allAroundColor() const { return m_allAroundColor; }
    void setAllAroundColor(const QColor& color);
    [[nodiscard]] double allAroundAlpha() const { return m_allAroundAlpha; }
    void setAllAroundAlpha(double alpha);

    // (Re)starts the line's endless sweep; one sweep runs however often it is started.
    void repetitionAnimation();
    void stopAnimation();
    [[nodiscard]] bool isLineAnimating() const;

    // The scan window in the mask's coordinates and the line's current frame.
    [[nodiscard]] QRectF scanRect() const;
    [[nodiscard]] QWidget* lineLayer() const { return m_lineLayer; }
    [[nodiscard]] ImageView* sideImageView() const { return m_sideImageView; }
    [[nodiscard]] QList<QWidget*> dimmingViews() const;

    void layoutSubviews() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit BRMaskView(const QRectF& frame);
    void setupUI();
    void placeWindow();
    void stepLine();

    double m_scanSize = 0;
    QImage m_sideImage;
    QImage m_lineImage;
    double m_lineDuration = 0;
    QColor m_allAroundColor;
    double m_allAroundAlpha = 0;
    QPointer<ImageView> m_sideImageView;
    QPointer<QWidget> m_topView, m_bottomView, m_leftView, m_rightView;
    QPointer<ImageView> m_lineLayer;
    QTimer* m_lineTimer = nullptr;
    qint64 m_lineStartedMs = 0;
};
