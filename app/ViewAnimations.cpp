/*
 * Runs three kinds of effect on widgets: key-framed transforms, a push transition between two
 * snapshots, and a scanning grid. The key-frame functions share valueAt, which turns the progress
 * of an animation into a transform. The transition and the scan leave the view's own content alone
 * and work with child widgets laid over it. The scan's child holds the band's position and stays
 * until stopScaning finds it by name and removes it.
 */
#include "app/ViewAnimations.h"

#include "app/ColorATColor.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cmath>

namespace ViewAnimation {

// The scale is applied ahead of the existing transform, so the factors multiply and the
// translation stays: 0.5 on a view already scaled by 2 gives 1.
QTransform transform3DScale(const QWidget* view, double factor)
{
    QTransform transform = Geometry::transform(view);
    transform.scale(factor, factor);
    return transform;
}

TransformAnimation animationWithValues(const QList<QTransform>& values, const QList<double>& keyTimes, double duration)
{
    return TransformAnimation{values, keyTimes, duration};
}

namespace {

// Blends each matrix entry on its own, which suits scales and moves. A half turn would pass
// through zero size midway, and perspective entries are dropped.
QTransform interpolate(const QTransform& a, const QTransform& b, double t)
{
    return QTransform(a.m11() + (b.m11() - a.m11()) * t, a.m12() + (b.m12() - a.m12()) * t,
                      a.m21() + (b.m21() - a.m21()) * t, a.m22() + (b.m22() - a.m22()) * t,
                      a.dx() + (b.dx() - a.dx()) * t, a.dy() + (b.dy() - a.dy()) * t);
}

// Finds the first key time not before t and blends between that key frame and the one before. For
// the pop-in at t = 0.7 the segment is 0.5 to 0.9, local is 0.5, and the scale lies halfway
// between 1.15 and 0.9, at 1.025.
QTransform valueAt(const TransformAnimation& animation, double t)
{
    const auto& values = animation.values;
    const auto& times = animation.keyTimes;
    if (values.isEmpty())
        return {};
    // Without one time per value there is nothing to blend by, so the first value holds until the
    // end and then jumps to the last.
    if (times.size() != values.size())
        return t >= 1 ? values.last() : values.first();
    if (t <= times.first())
        return values.first();
    for (qsizetype i = 1; i < values.size(); ++i) {
        if (t <= times.at(i)) {
            const double span = times.at(i) - times.at(i - 1);
            const double local = span > 0 ? (t - times.at(i - 1)) / span : 1.0;
            return interpolate(values.at(i - 1), values.at(i), local);
        }
    }
    return values.last();
}

}  // namespace

// The duration comes in seconds and is run in milliseconds, 0.4 becoming 400. Nothing resets the
// transform afterwards, so the view keeps the last key frame.
void addAnimation(QWidget* view, const TransformAnimation& animation)
{
    QPointer<QWidget> guard(view);
    Animation::run(
        view, int(std::lround(animation.duration * 1000)),
        [guard, animation](double t) {
            if (guard)
                Geometry::setTransform(guard, valueAt(animation, t));
        },
        {}, 0, Animation::Curve::EaseOut);
}

void showAnimationEffect(QWidget* view)
{
    // Read before the first frame changes it, because the key frames are built on it and the view
    // returns to it at the end. The view should be at rest when this is called.
    const QTransform original = Geometry::transform(view);
    const TransformAnimation popIn = animationWithValues(
        {transform3DScale(view, 0.1), transform3DScale(view, 1.15), transform3DScale(view, 0.9),
         transform3DScale(view, 1.0)},
        {0, 0.5, 0.9, 1.0}, 0.4);
    QPointer<QWidget> guard(view);
    // The 400 here sets the actual length; popIn's own 0.4 is not read on this path, so change
    // both together.
    Animation::run(
        view, 400,
        [guard, popIn](double t) {
            if (guard)
                Geometry::setTransform(guard, valueAt(popIn, t));
        },
        [guard, original](bool) {
            // The animation goes after its duration; the view keeps its own transform.
            if (guard)
                Geometry::setTransform(guard, original);
        },
        0, Animation::Curve::EaseOut);
}

namespace {

// A still picture of a view's content, laid over it during a transition.
class TransitionSnapshot final : public QWidget {
public:
    TransitionSnapshot(const QPixmap& picture, QWidget* parent) : QWidget(parent), m_picture(picture)
    {
        setObjectName(QStringLiteral("pushTransitionSnapshot"));
        // Clicks pass through the picture to the view below during the slide.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
};

}  // namespace

// A null view has nothing to animate, but the change is still made, so callers can rely on it.
void pushTransitionFromLeft(QWidget* view, const std::function<void()>& change, int durationMs)
{
    if (!view) {
        if (change)
            change();
        return;
    }
    // The order matters: the old content is captured before change() and the new content after it,
    // both before the snapshots become children of the view, or they would show up in the
    // pictures.
    const QPixmap before = view->grab();
    if (change)
        change();
    // The change has already been made here, so with animations off the view simply shows its new
    // content.
    if (!Animation::enabled())
        return;
    const QRectF bounds = Geometry::bounds(view);
    const QPixmap after = view->grab();
    auto* outgoing = new TransitionSnapshot(before, view);
    auto* incoming = new TransitionSnapshot(after, view);
    Geometry::setFrame(outgoing, bounds);
    // The two pictures move side by side: in a view 300 wide the new one goes from -300 to 0 while
    // the old one goes from 0 to 300.
    Geometry::setFrame(incoming, bounds.translated(-bounds.width(), 0));
    outgoing->show();
    incoming->show();
    outgoing->raise();
    incoming->raise();
    QPointer<QWidget> outGuard(outgoing);
    QPointer<QWidget> inGuard(incoming);
    Animation::animate(
        durationMs,
        [outgoing, incoming, bounds] {
            Geometry::setFrame(outgoing, bounds.translated(bounds.width(), 0));
            Geometry::setFrame(incoming, bounds);
        },
        [outGuard, inGuard](bool) {
            // The view may have been deleted with its children by now; the guards are then null
            // and deleting null does nothing.
            delete outGuard.data();
            delete inGuard.data();
        },
        0, Animation::Curve::EaseInOut);
}

}  // namespace ViewAnimation

namespace ViewViewAnmiation {

namespace {

// Set by ScanGrid and looked up by stopScaning, so both must use this same constant.
const char* const kGridName = "grid";

// The grid, shown only where the band lies.
class ScanGrid final : public QWidget {
public:
    ScanGrid(QWidget* parent, const QImage& grid, const QImage& band)
        : QWidget(parent), m_grid(grid), m_band(band)
    {
        setObjectName(QString::fromLatin1(kGridName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    void setBandTop(double top)
    {
        m_bandTop = top;
        update();
    }
    [[nodiscard]] double bandTop() const { return m_bandTop; }

protected:
    // Draws the grid into a layer, then keeps it only as far as the band is opaque there.
    // DestinationIn uses just the band's alpha, so its blue never shows, and half-opaque parts
    // give a half-faded grid.
    void paintEvent(QPaintEvent*) override
    {
        // Twice the pixels at a ratio of 2 keeps the drawing coordinates in points while giving
        // finer detail.
        QImage layer(size() * 2, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(2);
        layer.fill(Qt::transparent);
        QPainter p(&layer);
        p.drawImage(QRectF(0, 0, width(), height()), m_grid);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        // The mask is as large as the widget so that everything outside the band is transparent
        // and gets erased; drawing the band alone would leave the grid beyond it untouched.
        QImage mask(size() * 2, QImage::Format_ARGB32_Premultiplied);
        mask.setDevicePixelRatio(2);
        mask.fill(Qt::transparent);
        {
            // This painter ends with the block, before the mask is used as a source.
            QPainter m(&mask);
            m.drawImage(QRectF(0, m_bandTop, width(), m_band.height()), m_band);
        }
        p.drawImage(QPointF(0, 0), mask);
        p.end();
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), layer);
    }

private:
    QImage m_grid;
    QImage m_band;
    double m_bandTop = 0;
};

// Runs one leg and starts the next from its completion with from and to swapped. Two repeats are
// four legs: down, up, down, up. After the last one the band rests above the view and the grid
// widget stays, showing nothing, until stopScaning.
void sweep(QPointer<ScanGrid> grid, int legsLeft, int durationMs, double from, double to)
{
    if (!grid || legsLeft <= 0)
        return;
    Animation::run(
        grid, durationMs,
        [grid, from, to](double t) {
            if (grid)
                grid->setBandTop(from + (to - from) * t);
        },
        [grid, legsLeft, durationMs, from, to](bool finished) {
            // An interrupted leg ends the chain here, so no further leg is started.
            if (finished)
                sweep(grid, legsLeft - 1, durationMs, to, from);
        },
        0, Animation::Curve::EaseInOut);
}

}  // namespace

QImage getGridWithWidth(int width, int height)
{
    // The size is kept to at least 1 by 1, because a painter cannot open on an empty image. The
    // loops still use the given sizes, so a zero size draws no lines across it.
    QImage image(QSize(std::max(width, 1), std::max(height, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QPen pen(ColorATColor::colorWithHexString(QStringLiteral("#EC584E")), 1);
    painter.setPen(pen);
    // A 1-point line at y covers the pixel row y.
    for (int y = 0; y < height; y += 3)
        painter.drawLine(QPointF(0, y + 0.5), QPointF(width, y + 0.5));
    // The same half-pixel offset as above; a width of 10 gives lines in columns 0, 3, 6 and 9.
    for (int x = 0; x < width; x += 3)
        painter.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, height));
    painter.end();
    return image;
}

QImage getLaserWithWidth(double width, double height)
{
    // Rounded up so that a fractional size keeps its last partial row: a height of 30.4 gives 31
    // rows, while the gradient still spans 30.4.
    const QSize size(std::max(1, int(std::ceil(width))), std::max(1, int(std::ceil(height))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Both gradient ends share this x, which makes it vertical; the value itself has no effect on
    // the picture.
    const double x = std::floor(width * 0.5);
    QLinearGradient gradient(QPointF(x, 0), QPointF(x, height));
    gradient.setColorAt(0, QColor(0, 0, 255, 0));
    gradient.setColorAt(0.5, QColor(0, 0, 255, 255));
    gradient.setColorAt(1, QColor(0, 0, 255, 0));
    painter.fillRect(QRectF(0, 0, width, height), gradient);
    painter.end();
    return image;
}

void startScaningRepeatCount(QWidget* view, int count)
{
    startScaningRepeatCountDurationHeightFactor(view, count, 2, 0.3);
}

void startScaningRepeatCountDuration(QWidget* view, int count, int durationSeconds)
{
    startScaningRepeatCountDurationHeightFactor(view, count, durationSeconds, 0.3);
}

// The duration is for one leg, so a repeat takes twice as long. At a height of 200 and a factor of
// 0.3 the band is 60 high and travels from -60 to 200. Each call adds a grid while stopScaning
// removes one, so stop a running scan before starting another.
void startScaningRepeatCountDurationHeightFactor(QWidget* view, int count, int durationSeconds, double heightFactor)
{
    const QRectF bounds = Geometry::bounds(view);
    const double w = bounds.width();
    const double h = bounds.height();
    const double bandHeight = std::floor(heightFactor * h);
    const QImage band = getLaserWithWidth(w, bandHeight);
    auto* grid = new ScanGrid(view, getGridWithWidth(int(w), int(h)), band);
    Geometry::setFrame(grid, QRectF(0, 0, w, h));
    // Parks the band just above the top edge before the grid is shown, so nothing is visible until
    // the first leg moves it.
    grid->setBandTop(-band.height());
    grid->show();
    grid->raise();
    // Down and back up again is one repeat.
    sweep(grid, std::max(count, 0) * 2, durationSeconds * 1000, -band.height(), h);
}

void stopScaning(QWidget* view)
{
    if (!view)
        return;
    auto* grid = view->findChild<ScanGrid*>(QString::fromLatin1(kGridName), Qt::FindDirectChildrenOnly);
    if (!grid)
        return;
    // deleteLater waits for the event loop, so the animation is removed and the grid hidden first;
    // the effect then vanishes at once.
    Animation::removeAllAnimations(grid);
    grid->hide();
    grid->deleteLater();
}

}  // namespace ViewViewAnmiation
