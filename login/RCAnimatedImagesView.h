#pragma once

#include "platform/ui/kernel/View.h"

#include <QImage>
#include <QList>
#include <QPointer>

class ImageView;
class RCAnimatedImagesView;
class Timer;

// The data source of the cross-fading background.
class RCAnimatedImagesViewDelegate {
public:
    virtual ~RCAnimatedImagesViewDelegate() = default;
    virtual quint64 animatedImagesNumberOfImages(RCAnimatedImagesView& view) = 0;
    virtual QImage animatedImagesView(RCAnimatedImagesView& view, quint64 index) = 0;
};

// A background that cross-fades between two image views, each new image drifting
// sideways. Needs two images or more to swap; with one it shows that image and stays.
class RCAnimatedImagesView : public View {
public:
    explicit RCAnimatedImagesView(QWidget* parent = nullptr);
    explicit RCAnimatedImagesView(const QRectF& frame, QWidget* parent = nullptr);
    ~RCAnimatedImagesView() override;

    void startAnimating();
    void stopAnimating();
    void reloadData();

    // Seconds between swaps; 0 stands for the default of 20.
    [[nodiscard]] double timePerImage() const { return m_timePerImage > 0 ? m_timePerImage : 20.0; }
    void setTimePerImage(double seconds) { m_timePerImage = seconds; }

    [[nodiscard]] RCAnimatedImagesViewDelegate* delegate() const { return m_delegate; }
    // Not retained; a new delegate is asked for its image count at once.
    void setDelegate(RCAnimatedImagesViewDelegate* delegate);

    // The swap timer, created on first use.
    Timer* imageSwappingTimer();
    void bringNextImage();

    // A random whole number between a and b, both included.
    static quint64 randomIntBetweenNumber(quint64 a, quint64 b);

    [[nodiscard]] bool isAnimating() const { return m_animating; }
    [[nodiscard]] quint64 totalImages() const { return m_totalImages; }
    [[nodiscard]] quint64 currentlyDisplayingImageViewIndex() const { return m_currentViewIndex; }
    [[nodiscard]] qint64 currentlyDisplayingImageIndex() const { return m_currentImageIndex; }
    [[nodiscard]] QList<ImageView*> imageViews() const;
    [[nodiscard]] bool hasSwapTimer() const { return !m_timer.isNull(); }

protected:
    void layoutSubviews() override;

private:
    void init();

    bool m_animating = false;
    quint64 m_totalImages = 0;
    quint64 m_currentViewIndex = 0;
    qint64 m_currentImageIndex = -1;
    QList<QPointer<ImageView>> m_imageViews;
    QPointer<Timer> m_timer;
    RCAnimatedImagesViewDelegate* m_delegate = nullptr;
    double m_timePerImage = 0;
};
