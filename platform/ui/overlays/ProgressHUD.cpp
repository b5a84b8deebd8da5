/*
 * Draws a progress box over a parent widget and manages its life from show to fade-out. Setters
 * store state and call relayout(), which computes m_box; paintEvent() then walks down that box
 * with the same margins, so the two must change together. m_shown records what was last asked for,
 * not what is visible: it turns false when a fade-out starts, and finishHide() does the real
 * hiding later. Two timers belong to the HUD, one stepping the spinner and one for delayed hiding.
 */
#include "platform/ui/overlays/ProgressHUD.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace {

constexpr double kMargin = 20;
constexpr double kIndicator = 37;
constexpr double kPadding = 4;
constexpr int kFadeMs = 300;
// Alpha 204 of 255 is 80% black.
const QColor kBoxColor(0, 0, 0, 204);

}  // namespace

ProgressHUD::ProgressHUD(QWidget* view) : QWidget(view)
{
    Q_ASSERT(view);
    setObjectName(QStringLiteral("progressHUD"));
    setFocusPolicy(Qt::NoFocus);
    // An explicit hide keeps the HUD from appearing along with its parent when that is shown. The
    // qualified name is needed because the hide overloads of this class cover QWidget's.
    QWidget::hide();
    Geometry::setFrame(this, Geometry::bounds(view));
    // Lets eventFilter() see the parent's resizes, since a child widget is not resized along with
    // its parent by itself.
    view->installEventFilter(this);
    m_spinTimer = new QTimer(this);
    // Twelve steps of 80 ms make one turn of the spinner in 960 ms.
    m_spinTimer->setInterval(80);
    connect(m_spinTimer, &QTimer::timeout, this, [this] {
        m_spinStep = (m_spinStep + 1) % 12;
        update();
    });
    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    // The default is read once here, so a later setDefaultMask() leaves this HUD as it is.
    setMask(defaultMask());
}

ProgressHUD::~ProgressHUD() = default;

// The view owns the new HUD as its parent. Remove-on-hide stays off here; hideFor() and
// hideAllFor() turn it on, while a plain hide() leaves the HUD in the view for reuse.
ProgressHUD* ProgressHUD::showAddedTo(QWidget* view, bool animated)
{
    auto* hud = new ProgressHUD(view);
    hud->show(animated);
    return hud;
}

QList<ProgressHUD*> ProgressHUD::allIn(const QWidget* view)
{
    QList<ProgressHUD*> result;
    if (!view)
        return result;
    // Qt keeps children in stacking order and raise() moves a widget to the end, so the last HUD
    // in the result is the front one. Grandchildren are not searched.
    for (QObject* child : view->children())
        if (auto* hud = qobject_cast<ProgressHUD*>(child))
            result.append(hud);
    return result;
}

bool ProgressHUD::hideFor(QWidget* view, bool animated)
{
    const QList<ProgressHUD*> huds = allIn(view);
    // Walks from the front backwards. A HUD already fading out has isShown() false and is passed
    // over, so a second call reaches the next one behind it.
    for (auto it = huds.crbegin(); it != huds.crend(); ++it) {
        if ((*it)->isShown()) {
            (*it)->setRemoveFromSuperviewOnHide(true);
            (*it)->hide(animated);
            return true;
        }
    }
    return false;
}

int ProgressHUD::hideAllFor(QWidget* view, bool animated)
{
    int count = 0;
    // allIn() returns a list of its own, so HUDs that change the view's children while hiding do
    // not disturb the loop.
    for (ProgressHUD* hud : allIn(view)) {
        if (hud->isShown()) {
            hud->setRemoveFromSuperviewOnHide(true);
            hud->hide(animated);
            ++count;
        }
    }
    return count;
}

void ProgressHUD::setMode(Mode mode)
{
    m_mode = mode;
    if (m_customView)
        m_customView->setVisible(mode == Mode::CustomView);
    // The spinner timer runs in Indeterminate mode alone, so a mode change may have to start or
    // stop it.
    updateSpinner();
    relayout();
}

void ProgressHUD::setLabelText(const QString& text)
{
    m_label = text;
    // The text is mirrored in a dynamic property and the accessible name, where code that knows
    // just QWidget can read it.
    setProperty("text", text);
    setAccessibleName(text);
    relayout();
}

void ProgressHUD::setDetailsText(const QString& text)
{
    m_details = text;
    relayout();
}

// Takes over view as a child and deletes the one it replaces, unless that has been given another
// parent meanwhile. Passing the current view again keeps it, and null removes it.
void ProgressHUD::setCustomView(QWidget* view)
{
    if (m_customView && m_customView != view && m_customView->parentWidget() == this)
        delete m_customView.data();
    m_customView = view;
    if (view) {
        view->setParent(this);
        // Has to follow setParent(), which hides the widget.
        view->setVisible(m_mode == Mode::CustomView);
    }
    relayout();
}

void ProgressHUD::setProgress(double progress)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
    update();
}

namespace {

ProgressHUD::Mask gDefaultMask = ProgressHUD::Mask::Clear;

}  // namespace

ProgressHUD::Mask ProgressHUD::defaultMask()
{
    return gDefaultMask;
}

void ProgressHUD::setDefaultMask(Mask mask)
{
    gDefaultMask = mask;
}

void ProgressHUD::setMask(Mask mask)
{
    m_mask = mask;
    // With Mask::None the HUD stops taking input; the other masks differ just in what paintEvent()
    // fills behind the box.
    Geometry::setUserInteractionEnabled(this, mask != Mask::None);
    update();
}

void ProgressHUD::setOffset(const QPointF& offset)
{
    m_offset = offset;
    relayout();
}

QRectF ProgressHUD::boxFrame() const
{
    return m_box;
}

// Computes m_box from the mode, texts and offset, and places the custom view in it. The content is
// stacked from the top: indicator or custom view, label, details, with kPadding between those
// present. An indicator with a 20 high label gives 37 + 4 + 20 = 61, and a box 61 + 40 = 101 high.
void ProgressHUD::relayout()
{
    // A 320 wide view leaves 320 - 40 - 40 = 240 for text. The floor of 60 applies to views
    // narrower than 140.
    const double maxWidth = std::max(60.0, width() - 2 * kMargin - 40);
    QSizeF content;
    const bool indicator = m_mode == Mode::Indeterminate || m_mode == Mode::Success || m_mode == Mode::Error ||
                           m_mode == Mode::Info || m_mode == Mode::Determinate;
    if (indicator)
        content = QSizeF(kIndicator, kIndicator);
    if (m_mode == Mode::CustomView && m_customView) {
        QSizeF s = Geometry::frame(m_customView).size();
        // A custom view that was never given a size is measured by its size hint.
        if (s.isEmpty())
            s = m_customView->sizeHint();
        content = s;
    }
    const auto addText = [&](const QString& text, const QFont& font) {
        if (text.isEmpty())
            return;
        // The height of 10000 is just room to wrap in; the returned rectangle has the height
        // really needed.
        const QRectF r = QFontMetricsF(font).boundingRect(QRectF(0, 0, maxWidth, 10000),
                                                         Qt::AlignCenter | Qt::TextWordWrap, text);
        content.setWidth(std::max(content.width(), std::ceil(r.width())));
        content.setHeight(content.height() + (content.height() > 0 ? kPadding : 0) + std::ceil(r.height()));
    };
    addText(m_label, Fonts::boldSystemFont(16));
    addText(m_details, Fonts::boldSystemFont(12));
    QSizeF box(content.width() + 2 * kMargin, content.height() + 2 * kMargin);
    if (indicator && box.width() < box.height())
        box.setWidth(box.height());  // squarish with an indicator
    m_box = QRectF(QPointF((width() - box.width()) / 2 + m_offset.x(), (height() - box.height()) / 2 + m_offset.y()),
                   box);
    if (m_mode == Mode::CustomView && m_customView) {
        const QSizeF s = Geometry::frame(m_customView).size().isEmpty() ? m_customView->sizeHint()
                                                                         : Geometry::frame(m_customView).size();
        // paintEvent() reads this frame back to find where the label starts below the custom view.
        Geometry::setFrame(m_customView, QRectF(m_box.center().x() - s.width() / 2, m_box.top() + kMargin, s.width(),
                                                s.height()));
    }
    update();
}

// Brings the timer in line with m_shown, the mode and the animation setting, so it must be called
// after any of the first two changes. m_spinStep is kept, and the spinner goes on from where it
// stopped.
void ProgressHUD::updateSpinner()
{
    if (m_shown && m_mode == Mode::Indeterminate && Animation::enabled())
        m_spinTimer->start();
    else
        m_spinTimer->stop();
}

bool ProgressHUD::eventFilter(QObject* object, QEvent* event)
{
    if (object == parentWidget() && event->type() == QEvent::Resize) {
        Geometry::setFrame(this, Geometry::bounds(parentWidget()));
        relayout();
    }
    // The event is only observed; returning false lets the view handle its own resize.
    return false;
}

void ProgressHUD::show(bool animated)
{
    // Cancels a delayed hide that is still pending, so it cannot close the HUD just shown again.
    m_hideTimer->stop();
    m_shown = true;
    relayout();
    // Puts the HUD above its siblings, which also makes it the first that hideFor() finds.
    raise();
    QWidget::show();
    updateSpinner();
    if (animated && Animation::enabled()) {
        Geometry::setAlpha(this, 0.0);
        Animation::animateOpacity(this, 1.0, kFadeMs);
    } else {
        Geometry::setAlpha(this, 1.0);
    }
}

void ProgressHUD::hide(bool animated)
{
    m_hideTimer->stop();
    // A repeated hide ends here, so hidden() and the completion do not run again for it.
    if (!m_shown)
        return;
    m_shown = false;
    updateSpinner();
    if (!animated || !Animation::enabled()) {
        finishHide();
        return;
    }
    QPointer<ProgressHUD> self(this);
    // The HUD may be deleted during the fade, which the QPointer detects, or shown again, in which
    // case m_shown is true and it must stay up.
    Animation::animateOpacity(this, 0.0, kFadeMs, [self](bool) {
        if (self && !self->m_shown)
            self->finishHide();
    });
}

void ProgressHUD::hide(bool animated, int afterDelayMs)
{
    // Drops the connection of an earlier delayed hide; otherwise one timeout would call hide()
    // once per request, each with its own animated value. The latest request wins and restarts the
    // delay.
    m_hideTimer->disconnect();
    connect(m_hideTimer, &QTimer::timeout, this, [this, animated] { hide(animated); });
    m_hideTimer->start(std::max(0, afterDelayMs));
}

void ProgressHUD::finishHide()
{
    QWidget::hide();
    // Handlers of hidden() and the completion may delete the HUD, so the pointer is tested before
    // members are used again. The completion is kept and runs at each later hide too.
    QPointer<ProgressHUD> self(this);
    Q_EMIT hidden();
    if (self && m_completion)
        m_completion();
    if (self && m_removeOnHide)
        deleteLater();
}

void ProgressHUD::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_mask == Mask::Black)
        p.fillRect(rect(), QColor(0, 0, 0, 77));
    if (m_mask == Mask::Gradient) {
        // The radius is 0.75 of the longer side, so it reaches past the corners. In a 320 x 568
        // view it is 426 and a corner lies about 326 from the middle, giving alpha 150 * 326 /
        // 426, about 115.
        QRadialGradient shade(rect().center(), std::max(width(), height()) * 0.75);
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 150));
        p.fillRect(rect(), shade);
    }
    QPainterPath box;
    box.addRoundedRect(m_box, 10, 10);
    p.fillPath(box, kBoxColor);
    // y is the top of the next item and moves down as items are drawn, following the order of
    // relayout().
    double y = m_box.top() + kMargin;
    const QPointF c(m_box.center().x(), y + kIndicator / 2);
    switch (m_mode) {
    case Mode::Indeterminate:
        for (int i = 0; i < 12; ++i) {
            // Spoke 0 points up and the others follow clockwise, 30 degrees apart.
            const double angle = (i * 30.0) * M_PI / 180.0;
            // Age 11 is the brightest spoke and age 0 the faintest. At step 0 spoke 11 has alpha
            // 1.0 and spoke 0 has 0.25; at step 1 spoke 0 is the bright one, so the light runs
            // clockwise.
            const int age = (i - m_spinStep + 12) % 12;
            QColor spoke = Qt::white;
            spoke.setAlphaF(float(0.25 + 0.75 * (age / 11.0)));
            p.setPen(QPen(spoke, 3.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c + QPointF(std::sin(angle), -std::cos(angle)) * 9,
                       c + QPointF(std::sin(angle), -std::cos(angle)) * 17);
        }
        y += kIndicator;
        break;
    case Mode::Success:
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({c + QPointF(-14, 1), c + QPointF(-4, 11), c + QPointF(15, -11)}));
        y += kIndicator;
        break;
    case Mode::Error:
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(-12, -12), c + QPointF(12, 12));
        p.drawLine(c + QPointF(12, -12), c + QPointF(-12, 12));
        y += kIndicator;
        break;
    case Mode::Info:
        p.setPen(QPen(Qt::white, 2));
        p.drawEllipse(QRectF(c.x() - 16, c.y() - 16, 32, 32));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(c.x() - 2, c.y() - 10, 4, 4));
        p.drawRoundedRect(QRectF(c.x() - 1.75, c.y() - 3, 3.5, 13), 1.5, 1.5);
        y += kIndicator;
        break;
    case Mode::Determinate: {
        const QRectF ring(c.x() - 17, c.y() - 17, 34, 34);
        p.setPen(QPen(Qt::white, 2));
        p.drawEllipse(ring);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Qt counts pie angles in sixteenths of a degree, counterclockwise from three o'clock. The
        // start of 90 * 16 is the top and the negative span runs clockwise: progress 0.25 gives
        // -1440, a quarter.
        p.drawPie(ring.adjusted(3, 3, -3, -3), 90 * 16, -int(m_progress * 360 * 16));
        y += kIndicator;
        break;
    }
    case Mode::CustomView:
        if (m_customView)
            y = Geometry::frame(m_customView).bottom();
        break;
    case Mode::Text:
        break;
    }
    const double textWidth = m_box.width() - 2 * kMargin;
    const auto drawText = [&](const QString& text, const QFont& font) {
        if (text.isEmpty())
            return;
        // No gap goes before the first item, as in relayout(), where padding is added once the
        // content has height.
        if (y > m_box.top() + kMargin)
            y += kPadding;
        p.setFont(font);
        p.setPen(Qt::white);
        const QRectF r = QFontMetricsF(font).boundingRect(QRectF(0, 0, textWidth, 10000),
                                                         Qt::AlignCenter | Qt::TextWordWrap, text);
        p.drawText(QRectF(m_box.left() + kMargin, y, textWidth, std::ceil(r.height())),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
        y += std::ceil(r.height());
    };
    drawText(m_label, Fonts::boldSystemFont(16));
    drawText(m_details, Fonts::boldSystemFont(12));
}
