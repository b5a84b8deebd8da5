/*
 * Runs an endless cross-fade by letting two image views swap roles. A repeating timer calls
 * bringNextImage, which asks the delegate for a picture, puts it in the hidden view, starts its
 * drift and fades the two views against each other. The image count is cached from the delegate,
 * and the current view and image indexes carry the state from one swap to the next. Starting fires
 * the timer at once; stopping drops the timer and fades both views out.
 */
#include "login/RCAnimatedImagesView.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"

#include <QRandomGenerator>

#include <cmath>

namespace {

constexpr int kFadeMs = 2000;
constexpr int kFadeDelayMs = 100;
// Equals the fade plus its delay (2000 + 100), so an outgoing picture keeps moving until it has
// faded out. With 20 seconds per image the drift lasts 22100 ms.
constexpr int kDriftExtraMs = 2100;

}  // namespace

RCAnimatedImagesView::RCAnimatedImagesView(QWidget* parent)
    : View(parent)
{
    init();
}

RCAnimatedImagesView::RCAnimatedImagesView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    init();
}

RCAnimatedImagesView::~RCAnimatedImagesView()
{
    // The timer repeats and its callback uses this view, so it is ended here.
    if (m_timer)
        m_timer->invalidate();
}

void RCAnimatedImagesView::init()
{
    const QRectF b = bounds();
    for (int i = 0; i < 2; ++i) {
        auto* image = new ImageView(this);
        Geometry::setFrame(image, QRectF(-450, -150, b.width() + 300, b.height() + 300));
        image->setContentMode(ContentMode::ScaleAspectFill);
        image->setClipsToBounds(false);
        image->show();
        m_imageViews.append(image);
    }
    // -1 means no image shown yet, so it matches no index the delegate can be asked for.
    m_currentImageIndex = -1;
}

void RCAnimatedImagesView::layoutSubviews()
{
    // The image views follow the view's size: 300 points more each way, from (-450, -150).
    const QRectF b = bounds();
    for (const auto& image : m_imageViews)
        if (image)
            Geometry::setFrame(image, QRectF(-450, -150, b.width() + 300, b.height() + 300));
}

QList<ImageView*> RCAnimatedImagesView::imageViews() const
{
    QList<ImageView*> out;
    for (const auto& v : m_imageViews)
        out.append(v.data());
    return out;
}

void RCAnimatedImagesView::setDelegate(RCAnimatedImagesViewDelegate* delegate)
{
    // Setting the same delegate again doesn't refresh the cached count; reloadData does.
    if (delegate == m_delegate)
        return;
    m_delegate = delegate;
    m_totalImages = m_delegate ? m_delegate->animatedImagesNumberOfImages(*this) : 0;
}

Timer* RCAnimatedImagesView::imageSwappingTimer()
{
    if (!m_timer) {
        // The interval is read when the timer is created, so a later setTimePerImage takes effect
        // only once stopAnimating has dropped this timer.
        const int ms = int(std::lround(timePerImage() * 1000));
        m_timer = Timer::scheduledTimer(ms, true, this, [this](Timer&) { bringNextImage(); });
    }
    return m_timer;
}

quint64 RCAnimatedImagesView::randomIntBetweenNumber(quint64 a, quint64 b)
{
    if (b < a)
        std::swap(a, b);
    const quint64 value = QRandomGenerator::global()->generate();
    // Both ends count: 115 to 120 gives a span of 6, and a drawn value of 20 yields 115 + 20 % 6 =
    // 117.
    const quint64 span = b - a + 1;
    return span == 0 ? a + value : a + value % span;  // span 0: the whole 64-bit range
}

void RCAnimatedImagesView::bringNextImage()
{
    // With fewer than two images there is nothing to alternate with: show the one image
    // (if any) once and leave it.
    if (!m_delegate || m_totalImages == 0)
        return;
    if (m_totalImages < 2 && m_currentImageIndex == 0)
        return;

    ImageView* outgoing = m_imageViews.value(int(m_currentViewIndex));
    m_currentViewIndex = m_currentViewIndex == 0 ? 1 : 0;
    ImageView* incoming = m_imageViews.value(int(m_currentViewIndex));
    if (!outgoing || !incoming)
        return;

    qint64 next = 0;
    if (m_totalImages >= 2) {
        // Draws again until the picture differs from the current one; with at least two images
        // this ends. A single image keeps index 0, which the early return above relies on.
        do {
            next = qint64(randomIntBetweenNumber(0, m_totalImages - 1));
        } while (next == m_currentImageIndex);
    }
    m_currentImageIndex = next;
    incoming->setImage(m_delegate->animatedImagesView(*this, quint64(next)));

    const double translation = 525.0 - double(randomIntBetweenNumber(0, 150));
    const double scale = double(randomIntBetweenNumber(115, 120)) / 100.0;
    QTransform drift;
    drift.scale(scale, scale);
    // Translating after scaling moves in scaled units: 375 at a scale of 1.2 shifts the picture by
    // 450.
    drift.translate(translation, 0);
    const int driftMs = int(std::lround((timePerImage() + kDriftExtraMs / 1000.0) * 1000));
    QPointer<ImageView> in(incoming);
    Animation::animate(driftMs, [in, drift] {
        if (in)
            Geometry::setTransform(in, drift);
    });

    QPointer<ImageView> out(outgoing);
    Animation::animate(
        kFadeMs,
        [in, out] {
            if (in)
                Geometry::setAlpha(in, 1);
            if (out)
                Geometry::setAlpha(out, 0);
        },
        [out](bool finished) {
            // The drift is undone only after the view has faded out; sooner, the visible picture
            // would jump back.
            if (finished && out)
                Geometry::setTransform(out, QTransform());
        },
        kFadeDelayMs);
}

void RCAnimatedImagesView::startAnimating()
{
    if (m_animating)
        return;
    m_animating = true;
    imageSwappingTimer()->fire();
}

void RCAnimatedImagesView::stopAnimating()
{
    if (!m_animating)
        return;
    if (m_timer) {
        m_timer->invalidate();
        m_timer = nullptr;
    }
    QPointer<RCAnimatedImagesView> self(this);
    // The closure holds its own copy of the list, so the fade doesn't depend on this view still
    // existing.
    QList<QPointer<ImageView>> views = m_imageViews;
    Animation::animate(
        kFadeMs,
        [views] {
            for (const auto& v : views)
                if (v)
                    Geometry::setAlpha(v, 0);
        },
        [self](bool) {
            if (!self)
                return;
            // Forgetting the image lets a single picture be shown again after a restart.
            self->m_currentImageIndex = -1;
            self->m_animating = false;
        });
}

void RCAnimatedImagesView::reloadData()
{
    m_totalImages = m_delegate ? m_delegate->animatedImagesNumberOfImages(*this) : 0;
    imageSwappingTimer()->fire();
}
