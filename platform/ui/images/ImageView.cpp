/*
 * Paints a still image, a highlighted one or an animation frame within a decorated shape, and
 * loads pictures through ImageCache. setImageWithURL stores the address and the completion, then
 * requestImage asks for as many pixels as the view covers; a resize queues refitImage, which asks
 * again if the view has outgrown them. m_loadToken marks an open request, and an answer for an
 * address other than m_url is dropped. For painting, displayedImage picks the picture and
 * imageRect places it, between the background and the border.
 */
#include "platform/ui/images/ImageView.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageCache.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Screen.h"

#include <QPainter>
#include <QPointer>

#include <cmath>

ImageView::ImageView(QWidget* parent) : QWidget(parent)
{
    Decoration::adopt(this);
    // Mouse events pass through the view until setUserInteractionEnabled(true).
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

ImageView::ImageView(const QImage& image, QWidget* parent) : ImageView(parent)
{
    m_image = image;
    if (!image.isNull()) {
        const QSizeF s = Images::size(image);
        Geometry::setSize(this, s);
    }
}

ImageView::~ImageView()
{
    // Lets the cache stop a download that no one else is waiting for.
    if (m_loadToken)
        ImageCache::sharedInstance().cancel(m_loadToken);
}

void ImageView::setImage(const QImage& image)
{
    m_image = image;
    m_imageFromURL = false;
    update();
    updateGeometry();
}

void ImageView::setHighlightedImage(const QImage& image)
{
    m_highlightedImage = image;
    if (m_highlighted)
        update();
}

void ImageView::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    update();
}

void ImageView::setClipsToBounds(bool clips)
{
    m_clipsToBounds = clips;
    update();
}

void ImageView::setCornerRadius(double radius)
{
    m_decoration.cornerRadius = std::max(0.0, radius);
    updateLayerRadius();
    update();
}

void ImageView::setCircular(bool circular)
{
    m_decoration.circular = circular;
    updateLayerRadius();
    update();
}

void ImageView::updateLayerRadius()
{
    // As for Button: the layer clips the view to the rounded shape, so Qt does not take an
    // image view with a filled background for opaque and leave its corners unpainted.
    // Circular views clip their image themselves, by their painted shape.
    const double radius = m_decoration.circular ? 0.0 : m_decoration.radiusFor(QRectF(rect()));
    // A view that never had a rounded layer is left alone, but an earlier radius must still be set
    // back to 0.
    if (radius > 0 || Geometry::cornerRadius(this) > 0)
        Geometry::setCornerRadius(this, radius);
}

void ImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_decoration.cornerRadius > 0)
        updateLayerRadius();
    // One queued call serves all the resizes that happen before it runs, and it sees the final
    // size.
    if (!m_url.isEmpty() && !m_refitQueued) {
        m_refitQueued = true;
        QMetaObject::invokeMethod(this, &ImageView::refitImage, Qt::QueuedConnection);
    }
}

void ImageView::setBorder(double width, const QColor& color)
{
    m_decoration.borderWidth = width;
    m_decoration.borderColor = color;
    update();
}

void ImageView::setMaskImage(const QImage& mask)
{
    m_mask = mask;
    update();
}

void ImageView::setAnimationImages(const QList<QImage>& images)
{
    // Read first, because stopAnimating stops the timer that isAnimating looks at.
    const bool was = isAnimating();
    stopAnimating();
    m_animationImages = images;
    if (was && !images.isEmpty())
        startAnimating();
}

void ImageView::setAnimationDuration(int durationMs)
{
    m_animationDurationMs = std::max(0, durationMs);
    // Restarts from the first frame with the new interval.
    if (m_timer && m_timer->isActive())
        startAnimating();
}

void ImageView::setAnimationRepeatCount(int count)
{
    m_animationRepeatCount = std::max(0, count);
}

void ImageView::startAnimating()
{
    if (m_animationImages.isEmpty())
        return;
    if (!m_timer) {
        m_timer = new ClockTimer(this);
        connect(m_timer, &ClockTimer::timeout, this, &ImageView::advanceFrame);
    }
    const int count = int(m_animationImages.size());
    // With no duration set, 30 frames a second: 15 images take 500 ms, or 33 ms each.
    const int duration = m_animationDurationMs > 0 ? m_animationDurationMs : count * 1000 / 30;
    m_timer->setInterval(std::max(1, duration / count));
    m_frame = 0;
    // The first frame counts as shown from the start. With 4 images and 2 repeats, the eighth
    // frame stays for its full interval and the tick after it stops the animation.
    m_framesShown = 1;
    m_timer->start();
    update();
}

void ImageView::stopAnimating()
{
    if (m_timer)
        m_timer->stop();
    // -1 makes displayedImage fall back to the still images.
    m_frame = -1;
    update();
}

bool ImageView::isAnimating() const
{
    return m_timer && m_timer->isActive();
}

void ImageView::advanceFrame()
{
    const int count = int(m_animationImages.size());
    if (count == 0) {
        stopAnimating();
        return;
    }
    if (m_animationRepeatCount > 0 && m_framesShown >= count * m_animationRepeatCount) {
        stopAnimating();
        return;
    }
    m_frame = (m_frame + 1) % count;
    ++m_framesShown;
    update();
}

void ImageView::setImageWithURL(const QUrl& url, const QImage& placeholder, LoadCompletion completion)
{
    // Has to come first, as it clears m_url. The previous completion is dropped without being
    // called.
    cancelImageLoad();
    m_url = url;
    setImage(placeholder);
    if (url.isEmpty()) {
        if (completion)
            completion({}, QStringLiteral("no image address"));
        return;
    }
    // Kept in the view and not in the request: a refit may replace an open request, and the
    // completion then runs with the new answer.
    m_completion = std::move(completion);
    requestImage();
}

QSize ImageView::drawnPixels() const
{
    const QSizeF points = Geometry::bounds(this).size();
    if (points.isEmpty())
        return {};
    // Rounded up, so a view with a fractional size is not given a picture just short of its edge.
    return QSize(int(std::ceil(points.width() * Screen::kScale)), int(std::ceil(points.height() * Screen::kScale)));
}

Qt::AspectRatioMode ImageView::drawnAspect() const
{
    return m_contentMode == ContentMode::ScaleAspectFit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding;
}

void ImageView::requestImage()
{
    if (m_loadToken)
        ImageCache::sharedInstance().cancel(m_loadToken);
    m_loadToken = 0;
    m_askedPixels = drawnPixels();
    const QUrl url = m_url;
    QPointer<ImageView> self(this);
    // loadImage may call back before it returns. The flag is shared because the callback can also
    // run long after this function has ended.
    auto done = std::make_shared<bool>(false);
    const quint64 token = ImageCache::sharedInstance().loadImage(
        url,
        [self, url, done](const QImage& image, const QString& error) {
            *done = true;
            if (!self || self->m_url != url)
                return;
            self->m_loadToken = 0;
            if (!image.isNull()) {
                self->setImage(image);
                // Set after setImage, which clears it.
                self->m_imageFromURL = true;
            }
            // Emptied before the call, so it runs only once and may itself start another load with
            // a new completion.
            if (const LoadCompletion completion = std::exchange(self->m_completion, {}))
                completion(image, error);
        },
        this, m_askedPixels, drawnAspect());
    // After an immediate answer the token is spent; storing it would also overwrite the token of a
    // load that the completion began.
    if (!*done)
        m_loadToken = token;
}

void ImageView::refitImage()
{
    m_refitQueued = false;
    if (m_url.isEmpty() || m_askedPixels.isEmpty())
        return;  // asked for the screen's pixels, which the view does not pass
    const QSize needed = drawnPixels();
    // A view that shrank, or stayed within the pixels asked for, keeps its picture.
    if (needed.width() <= m_askedPixels.width() && needed.height() <= m_askedPixels.height())
        return;
    // A picture smaller than the box it was asked for on both sides came whole.
    if (m_imageFromURL && m_image.width() < m_askedPixels.width() && m_image.height() < m_askedPixels.height())
        return;
    requestImage();
}

QImage ImageView::originalImage() const
{
    if (m_imageFromURL) {
        // The view's own copy was decoded for its box, so the whole picture is read again; the
        // copy serves when neither a file nor the cache has it.
        const QImage whole = ImageCache::sharedInstance().originalImage(m_url);
        if (!whole.isNull())
            return whole;
    }
    return m_image;
}

void ImageView::cancelImageLoad()
{
    if (m_loadToken)
        ImageCache::sharedInstance().cancel(m_loadToken);
    m_loadToken = 0;
    m_url = QUrl();
    m_askedPixels = QSize();
    m_completion = {};
}

bool ImageView::isUserInteractionEnabled() const
{
    return !testAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageView::setUserInteractionEnabled(bool enabled)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void ImageView::sizeToFit()
{
    Geometry::setSize(this, intrinsicContentSize());
}

QSizeF ImageView::intrinsicContentSize() const
{
    return Images::size(m_image);
}

QSize ImageView::sizeHint() const
{
    const QSizeF s = intrinsicContentSize();
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

QRectF ImageView::imageRect(const QSizeF& size, const QRectF& bounds, ContentMode mode)
{
    // Also keeps the divisions below from a zero width or height.
    if (size.isEmpty())
        return bounds;
    const double w = size.width();
    const double h = size.height();
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const double sx = bounds.width() / w;
        const double sy = bounds.height() / h;
        // A 200x100 image in a 100x100 view has ratios 0.5 and 1. Fit takes 0.5 and draws 100x50;
        // fill takes 1 and draws 200x100, 50 past the left and right edges.
        const double k = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        const QSizeF scaled(w * k, h * k);
        return QRectF(bounds.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
    }
    // From here on the image keeps its own size and is only placed, so a larger one runs past the
    // bounds.
    case ContentMode::Center:
        return QRectF(bounds.center() - QPointF(w / 2, h / 2), size);
    case ContentMode::Top:
        return QRectF(bounds.center().x() - w / 2, bounds.top(), w, h);
    case ContentMode::Bottom:
        return QRectF(bounds.center().x() - w / 2, bounds.bottom() - h, w, h);
    case ContentMode::Left:
        return QRectF(bounds.left(), bounds.center().y() - h / 2, w, h);
    case ContentMode::Right:
        return QRectF(bounds.right() - w, bounds.center().y() - h / 2, w, h);
    case ContentMode::TopLeft:
        return QRectF(bounds.topLeft(), size);
    case ContentMode::TopRight:
        return QRectF(bounds.right() - w, bounds.top(), w, h);
    case ContentMode::BottomLeft:
        return QRectF(bounds.left(), bounds.bottom() - h, w, h);
    case ContentMode::BottomRight:
        return QRectF(bounds.right() - w, bounds.bottom() - h, w, h);
    }
    return bounds;
}

QImage ImageView::displayedImage() const
{
    // A running animation wins over the highlighted image, which wins over the normal one.
    if (m_frame >= 0 && m_frame < m_animationImages.size())
        return m_animationImages.at(m_frame);
    if (m_highlighted && !m_highlightedImage.isNull())
        return m_highlightedImage;
    return m_image;
}

void ImageView::paintContent(QPainter& painter)
{
    const QRectF bounds(rect());
    m_decoration.paintBackground(painter, this);
    const QImage image = displayedImage();
    if (image.isNull())
        return;
    painter.save();
    // Set after the background is painted and undone by restore, so the clip applies to the image
    // alone.
    if ((m_clipsToBounds || m_decoration.circular) && m_decoration.clips(bounds)) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(m_decoration.shape(bounds), Qt::IntersectClip);
    }
    // Stretchable images fill the bounds whatever the mode, as on the phone.
    const QRectF target = Images::isResizable(image) ? bounds : imageRect(Images::size(image), bounds, m_contentMode);
    Images::draw(painter, target, image);
    painter.restore();
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_mask.isNull()) {
        paintContent(painter);
    } else {
        const double dpr = devicePixelRatioF();
        // Masking needs a layer of its own: DestinationIn scales all that is already painted by
        // the mask's alpha, and on the widget itself that would include what lies behind the view.
        QImage layer(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(dpr);
        layer.fill(Qt::transparent);
        {
            // The block ends this painter before the layer is drawn.
            QPainter p(&layer);
            paintContent(p);
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            Images::draw(p, QRectF(rect()), m_mask);
        }
        painter.drawImage(QPointF(0, 0), layer);
    }
    // Painted outside the layer, so the mask does not cut the border.
    m_decoration.paintBorder(painter, this);
}
