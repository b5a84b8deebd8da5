#pragma once

#include "platform/ui/kernel/Decoration.h"

#include <QImage>
#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>

class ClockTimer;

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// The phone's image view: an image placed by content mode (scale to fill by default),
// a highlighted image, corner radius (clipping the image when clipsToBounds is on, or
// always when circular), border, a mask image (its alpha, stretchable images
// honoured), frame animation, and remote images through ImageCache with a placeholder.
// Takes no touches until setUserInteractionEnabled(true).
class ImageView : public QWidget {
    Q_OBJECT
public:
    using LoadCompletion = std::function<void(const QImage& image, const QString& error)>;

    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(const QImage& image, QWidget* parent = nullptr);
    ~ImageView() override;

    [[nodiscard]] QImage image() const { return m_image; }
    void setImage(const QImage& image);
    [[nodiscard]] QImage highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const QImage& image);
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    [[nodiscard]] ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);
    [[nodiscard]] bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    [[nodiscard]] double cornerRadius() const { return m_decoration.cornerRadius; }
    void setCornerRadius(double radius);
    // A circle (radius half the shorter side, following resizes), clipping the image.
    [[nodiscard]] bool isCircular() const { return m_decoration.circular; }
    void setCircular(bool circular);
    void setBorder(double width, const QColor& color);
    // Content is shown only where the mask image (stretched over the bounds) is opaque.
    void setMaskImage(const QImage& mask);
    [[nodiscard]] QImage maskImage() const { return m_mask; }

    // Frame animation: the images in turn over durationMs, repeatCount times (0: forever).
    [[nodiscard]] QList<QImage> animationImages() const { return m_animationImages; }
    void setAnimationImages(const QList<QImage>& images);
    [[nodiscard]] int animationDuration() const { return m_animationDurationMs; }
    void setAnimationDuration(int durationMs);
    [[nodiscard]] int animationRepeatCount() const { return m_animationRepeatCount; }
    void setAnimationRepeatCount(int count);
    void startAnimating();
    void stopAnimating();
    [[nodiscard]] bool isAnimating() const;
    [[nodiscard]] int currentAnimationFrame() const { return m_frame; }

    // Shows placeholder, then the image at url when it arrives (from the caches or the
    // network), decoded for the pixels the view draws (the screen's while it has no size) and
    // asked again once the view grows past them. A later call or cancelImageLoad() drops the
    // earlier request, so reused cells never show a stale image. On failure the placeholder
    // stays.
    void setImageWithURL(const QUrl& url, const QImage& placeholder = {}, LoadCompletion completion = {});
    void cancelImageLoad();
    [[nodiscard]] QUrl imageURL() const { return m_url; }
    // The image whole, for sending or saving: for one from an address, the picture as it came
    // (read now), else image().
    [[nodiscard]] QImage originalImage() const;

    [[nodiscard]] bool isUserInteractionEnabled() const;
    void setUserInteractionEnabled(bool enabled);

    // Resizes the frame to the image's size in points, keeping the origin.
    void sizeToFit();
    [[nodiscard]] QSizeF intrinsicContentSize() const;
    [[nodiscard]] QSize sizeHint() const override;

    // Where an image of imageSize (points) is drawn in bounds for a content mode.
    [[nodiscard]] static QRectF imageRect(const QSizeF& imageSize, const QRectF& bounds, ContentMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The image drawn now (frame, highlighted or normal).
    [[nodiscard]] QImage displayedImage() const;

private:
    void updateLayerRadius();
    // The pixels the image is drawn in (empty while the view has none) and how it covers them.
    [[nodiscard]] QSize drawnPixels() const;
    [[nodiscard]] Qt::AspectRatioMode drawnAspect() const;
    void requestImage();
    // Asks again for the picture when the view has grown past the pixels it was asked for.
    void refitImage();
    void paintContent(QPainter& painter);
    void advanceFrame();

    QImage m_image;
    QImage m_highlightedImage;
    QImage m_mask;
    bool m_highlighted = false;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    bool m_clipsToBounds = false;
    Decoration m_decoration;
    QList<QImage> m_animationImages;
    int m_animationDurationMs = 0;
    int m_animationRepeatCount = 0;
    int m_frame = -1;
    int m_framesShown = 0;
    ClockTimer* m_timer = nullptr;
    QUrl m_url;
    quint64 m_loadToken = 0;
    QSize m_askedPixels;  // the box the picture at m_url was asked for (empty: the screen's)
    LoadCompletion m_completion;  // the caller's, until the picture has come or failed
    bool m_imageFromURL = false;
    bool m_refitQueued = false;
};
