/*
 * Darkens the screen round a square hole with four plain widgets laid edge to edge, and moves a
 * line down the hole from a repeating timer. setupUI() fills in defaults, builds the children and
 * starts the sweep; afterwards the colour and picture setters push their values straight into
 * those children. The hole is placed from the main screen's size but the line from the view's own
 * size, so the two meet just when the view is 64 points taller than the screen. The line's
 * position comes from the clock, not from counting ticks, so a late tick does not slow the sweep.
 */
#include "discover/BRMaskView.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

QSizeF maskScreenSize()
{
    return Screen::bounds().size();
}

// The given alpha multiplies the colour's own: a colour of alpha 0.5 with an alpha of 0.4 is
// filled at 0.2. The factor is clamped to 0 to 1 first.
void maskSetBackground(QWidget* view, const QColor& color, double alpha)
{
    QColor c = color;
    c.setAlphaF(std::clamp(alpha, 0.0, 1.0) * color.alphaF());
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, c);
    view->setPalette(palette);
}

}  // namespace

BRMaskView* BRMaskView::maskView()
{
    // A QPointer turns null when the widget is destroyed, for instance along with a parent, so the
    // next call makes a new mask instead of handing out a dangling pointer.
    static QPointer<BRMaskView> shared;
    if (!shared)
        shared = new BRMaskView(QRectF());
    return shared;
}

BRMaskView::BRMaskView(const QRectF& frame) : View(frame)
{
    setObjectName(QStringLiteral("scanMask"));
    setupUI();
}

void BRMaskView::setupUI()
{
    setBackgroundColor(QColor(0, 0, 0, int(0.4 * 255)));
    if (!m_allAroundColor.isValid())
        m_allAroundColor = Qt::black;
    if (m_allAroundAlpha == 0)
        m_allAroundAlpha = 0.4;
    if (m_scanSize == 0)
        m_scanSize = 0.8 * maskScreenSize().width();

    m_sideImageView = new ImageView(m_sideImage, this);
    m_sideImageView->setObjectName(QStringLiteral("scanWindow"));
    m_topView = new QWidget(this);
    m_bottomView = new QWidget(this);
    m_leftView = new QWidget(this);
    m_rightView = new QWidget(this);
    for (QWidget* dim : dimmingViews()) {
        dim->setAttribute(Qt::WA_TransparentForMouseEvents);
        maskSetBackground(dim, m_allAroundColor, m_allAroundAlpha);
    }
    placeWindow();
    m_lineLayer = new ImageView(m_lineImage, this);
    m_lineLayer->setObjectName(QStringLiteral("scanLine"));
    m_lineTimer = new QTimer(this);
    m_lineTimer->setInterval(33);
    connect(m_lineTimer, &QTimer::timeout, this, &BRMaskView::stepLine);
    repetitionAnimation();
}

QList<QWidget*> BRMaskView::dimmingViews() const
{
    return {m_topView, m_bottomView, m_leftView, m_rightView};
}

// Lays the strips round the window without gap or overlap. On a 375 by 667 screen with a size of
// 300, l is 37.5 and t is 151.5; the bottom strip starts at 667 - 64 - 151.5 = 451.5, where the
// window ends, and the side strips are 300 high.
void BRMaskView::placeWindow()
{
    const QSizeF screen = maskScreenSize();
    const double W = screen.width();
    const double H = screen.height();
    const double s = m_scanSize;
    const double l = (W - s) / 2;
    const double t = (H - 64 - s) / 2;
    Geometry::setFrame(m_sideImageView, QRectF(l, t, s, s));
    Geometry::setFrame(m_topView, QRectF(0, 0, W, t));
    Geometry::setFrame(m_bottomView, QRectF(0, H - 64 - t, W, t));
    Geometry::setFrame(m_leftView, QRectF(0, t, l, H - 64 - 2 * t));
    Geometry::setFrame(m_rightView, QRectF(W - l, t, l, H - 64 - 2 * t));
}

QRectF BRMaskView::scanRect() const
{
    return m_sideImageView ? Geometry::frame(m_sideImageView) : QRectF();
}

void BRMaskView::setScanSize(double size)
{
    m_scanSize = size == 0 ? 0.8 * maskScreenSize().width() : size;
    placeWindow();
    setNeedsLayout();
}

void BRMaskView::setSideImage(const QImage& image)
{
    m_sideImage = image;
    if (m_sideImageView)
        m_sideImageView->setImage(image);
    update();
}

void BRMaskView::setLineImage(const QImage& image)
{
    m_lineImage = image;
    if (m_lineLayer)
        m_lineLayer->setImage(image);
}

void BRMaskView::setAllAroundColor(const QColor& color)
{
    m_allAroundColor = color;
    for (QWidget* dim : dimmingViews())
        maskSetBackground(dim, m_allAroundColor, m_allAroundAlpha);
}

void BRMaskView::setAllAroundAlpha(double alpha)
{
    m_allAroundAlpha = alpha;
    for (QWidget* dim : dimmingViews())
        maskSetBackground(dim, m_allAroundColor, m_allAroundAlpha);
}

void BRMaskView::repetitionAnimation()
{
    if (m_lineDuration == 0)
        m_lineDuration = 2;
    m_lineStartedMs = QDateTime::currentMSecsSinceEpoch();
    // With animations off (tests) the line rests on the window's top edge.
    if (Animation::enabled())
        m_lineTimer->start();
    else
        m_lineTimer->stop();
    stepLine();
}

void BRMaskView::stopAnimation()
{
    // Stopped first, because stepLine() puts the line back on the top edge when the timer is idle.
    m_lineTimer->stop();
    stepLine();
}

bool BRMaskView::isLineAnimating() const
{
    return m_lineTimer->isActive();
}

void BRMaskView::stepLine()
{
    if (!m_lineLayer)
        return;
    const double s = m_scanSize;
    const double w = width();
    const double h = height();
    double offset = 0;
    if (m_lineTimer->isActive() && m_lineDuration > 0) {
        // With sweeps of 2 s, 2500 ms after the start leave 500 ms of the second sweep: t is 0.25,
        // and a 300-point window gives an offset of 75.
        const double period = m_lineDuration * 1000;
        const double t = std::fmod(double(QDateTime::currentMSecsSinceEpoch() - m_lineStartedMs), period) / period;
        offset = t * s;
    }
    // For a 667-point screen and a view of 731, (731 - 300) / 2 - 64 is 151.5, the same top that
    // placeWindow() works out.
    Geometry::setFrame(m_lineLayer, QRectF((w - s) / 2, (h - s) / 2 - 64 + offset, s, 2));
}

void BRMaskView::layoutSubviews()
{
    update();
    stepLine();
}

void BRMaskView::paintEvent(QPaintEvent* event)
{
    View::paintEvent(event);
    if (!m_sideImage.isNull())
        return;
    const double s = m_scanSize == 0 ? 0.8 * maskScreenSize().width() : m_scanSize;
    const QRectF all = rect();
    const QRectF window((all.width() - s) / 2, (all.height() - s) / 2, s, s);
    QPainter painter(this);
    QPainterPath path;
    // The window lies inside both rectangles, an even count, so this rule leaves it unfilled.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(all);
    path.addRect(window);
    painter.fillPath(path, QColor(0, 0, 0, int(0.35 * 255)));
    painter.setPen(QPen(QColor(27, 181, 254), 2));
    painter.drawRect(window);
}
