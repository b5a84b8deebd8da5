#include "conversations/BRChatListRightItem.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace {

// The spring of the bars: bounciness 20, speed 20 and tension 1000 on the kit's damped
// spring. Full bounciness leaves a damping ratio of about 0.3; a tension of 1000 gives a
// natural frequency of about 31.6 rad/s, which settles within about 0.45 s.
constexpr double kBounciness = 20;
constexpr double kSpeed = 20;
constexpr double kTension = 1000;

double dampingRatio()
{
    return 1.0 - 0.7 * (kBounciness / 20.0);
}

int springDurationMs()
{
    const double omega = std::sqrt(kTension);
    const double settle = 4.0 / (dampingRatio() * omega);
    return int(settle * 1000 * (20.0 / kSpeed) + 0.5);
}

}  // namespace

// Draws the item's bars over the whole parent, where the item stands; takes no touches and
// keeps the parent's size.
class BRChatListRightItem::Spill final : public QWidget {
public:
    Spill(BRChatListRightItem* item, QWidget* parent)
        : QWidget(parent)
        , m_item(item)
    {
        setObjectName(QStringLiteral("chatListRightItemSpill"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        if (!m_item || m_item->isHidden())
            return;
        QPainter p(this);
        m_item->paintBars(p, m_item->m_bgview.topLeft() + m_item->pos());
    }

private:
    QPointer<BRChatListRightItem> m_item;
};

BRChatListRightItem* BRChatListRightItem::button()
{
    return buttonWithOrigin(QPointF());
}

BRChatListRightItem* BRChatListRightItem::buttonWithOrigin(const QPointF& origin)
{
    return new BRChatListRightItem(QRectF(origin, QSizeF(44, 44)));
}

BRChatListRightItem::BRChatListRightItem(const QRectF& frame, QWidget* parent) : Control(parent)
{
    setObjectName(QStringLiteral("chatListRightItem"));
    Geometry::setFrame(this, frame);
    setup();
}

BRChatListRightItem::~BRChatListRightItem()
{
    delete m_spill.data();
}

void BRChatListRightItem::setup()
{
    const QRectF b = Geometry::bounds(this);
    m_bgview = QRectF(b.width() - 18 + 3, (b.height() - 18) * 0.5, 18, 18);
    m_top = {QSizeF(1, 18), QPointF(9, 9), 0};
    m_bottom = {QSizeF(18, 1), QPointF(9, 9), 0};
    addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { touchUpInsideHandler(); }, this);
}

void BRChatListRightItem::setTintColor(const QColor& color)
{
    m_tintColor = color;
    tintColorDidChange();
}

void BRChatListRightItem::touchUpInsideHandler()
{
    if (m_showMenu)
        animateToMenu();
    else
        animateToClose();
    m_showMenu = !m_showMenu;
}

void BRChatListRightItem::removeAllAnimations()
{
    Animation::removeAllAnimations(this);
}

void BRChatListRightItem::animateBars(const QPointF& topTo, const QPointF& bottomTo, double rotation)
{
    const Bar top = m_top;
    const Bar bottom = m_bottom;
    Animation::run(this, 300, [this, top, bottom, topTo, bottomTo](double t) {
        m_top.position = top.position + (topTo - top.position) * t;
        m_bottom.position = bottom.position + (bottomTo - bottom.position) * t;
        redraw();
    });
    const auto ease = Animation::spring(dampingRatio(), 0);
    Animation::run(
        this, springDurationMs(),
        [this, top, bottom, rotation, ease](double t) {
            const double k = t >= 1 ? 1 : ease(t);
            m_top.rotation = top.rotation + (rotation - top.rotation) * k;
            m_bottom.rotation = bottom.rotation + (rotation - bottom.rotation) * k;
            redraw();
        },
        {}, 0, Animation::Curve::Linear);
}

void BRChatListRightItem::animateToClose()
{
    removeAllAnimations();
    setSelected(true);
    const QPointF centre(m_bgview.width() / 2, m_bgview.height() / 2);
    animateBars(centre, centre, M_PI / 4);
}

void BRChatListRightItem::animateToMenu()
{
    setSelected(false);
    removeAllAnimations();
    const double h = m_top.size.height();
    const float x = float(m_bgview.width() / 2);
    const QPointF topTo(x, std::round(float(h * 0.5)));
    const QPointF bottomTo(x, std::round(float(m_bgview.height() - h * 0.5)));
    animateBars(topTo, bottomTo, 0);
}

void BRChatListRightItem::paintBars(QPainter& p, const QPointF& origin) const
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_tintColor);
    for (const Bar* bar : {&m_top, &m_bottom}) {
        p.save();
        p.translate(origin + bar->position);
        p.rotate(bar->rotation * 180 / M_PI);
        p.drawRoundedRect(QRectF(-bar->size.width() / 2, -bar->size.height() / 2, bar->size.width(), bar->size.height()),
                          1, 1);
        p.restore();
    }
}

void BRChatListRightItem::paintEvent(QPaintEvent*)
{
    // In a parent the spill layer draws the bars whole.
    if (m_spill)
        return;
    QPainter p(this);
    paintBars(p, m_bgview.topLeft());
}

bool BRChatListRightItem::event(QEvent* event)
{
    const bool handled = Control::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::ZOrderChange: placeSpill(); break;
    default: break;
    }
    return handled;
}

void BRChatListRightItem::placeSpill()
{
    QWidget* parent = parentWidget();
    if (m_spill && m_spill->parentWidget() != parent)
        delete m_spill.data();
    if (!parent)
        return;
    if (!m_spill) {
        m_spill = new Spill(this, parent);
        m_spill->show();
    }
    m_spill->raise();
    m_spill->update();
}

void BRChatListRightItem::redraw()
{
    update();
    if (m_spill)
        m_spill->update();
}
