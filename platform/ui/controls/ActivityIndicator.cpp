#include "platform/ui/controls/ActivityIndicator.h"

#include "platform/ui/kernel/Geometry.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {

QColor defaultColor(ActivityIndicatorStyle style)
{
    return style == ActivityIndicatorStyle::Gray ? QColor(0x8e, 0x8e, 0x93) : QColor(Qt::white);
}

}  // namespace

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style, QWidget* parent)
    : QWidget(parent), m_style(style), m_color(defaultColor(style))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_timer = new QTimer(this);
    m_timer->setInterval(83);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
    sizeToFit();
    setVisible(false);
}

void ActivityIndicator::setStyle(ActivityIndicatorStyle style)
{
    m_style = style;
    m_color = defaultColor(style);
    sizeToFit();
    update();
}

void ActivityIndicator::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    if (!m_animating)
        setVisible(!hides);
}

void ActivityIndicator::startAnimating()
{
    m_animating = true;
    m_timer->start();
    setVisible(true);
    update();
}

void ActivityIndicator::stopAnimating()
{
    m_animating = false;
    m_timer->stop();
    if (m_hidesWhenStopped)
        setVisible(false);
    update();
}

double ActivityIndicator::diameter() const
{
    return m_style == ActivityIndicatorStyle::WhiteLarge ? 37.0 : 20.0;
}

void ActivityIndicator::sizeToFit()
{
    Geometry::setSize(this, QSizeF(diameter(), diameter()));
}

QSize ActivityIndicator::sizeHint() const
{
    const int d = int(std::ceil(diameter()));
    return QSize(d, d);
}

void ActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double d = diameter();
    const QPointF centre = QRectF(rect()).center();
    const double outer = d / 2.0;
    const double inner = outer * 0.45;
    const double thickness = d * 0.09;
    p.translate(centre);
    for (int i = 0; i < 12; ++i) {
        // The spoke at the step is darkest; the ones behind fade out.
        const int age = (m_step - i + 12) % 12;
        QColor c = m_color;
        c.setAlphaF(m_color.alphaF() * std::max(0.25, 1.0 - age / 12.0));
        QPen pen(c, thickness, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        const double angle = i * M_PI / 6.0 - M_PI / 2.0;
        const QPointF dir(std::cos(angle), std::sin(angle));
        p.drawLine(dir * inner, dir * (outer - thickness / 2.0));
    }
}
