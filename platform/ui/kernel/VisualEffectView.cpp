#include "platform/ui/kernel/VisualEffectView.h"

#include <QPainter>

VisualEffectView::VisualEffectView(BlurStyle style, QWidget* parent) : QWidget(parent), m_style(style)
{
    setObjectName(QStringLiteral("visualEffectView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor VisualEffectView::tintFor(BlurStyle style)
{
    switch (style) {
    case BlurStyle::ExtraLight: return QColor(250, 250, 250, 224);
    case BlurStyle::Light: return QColor(240, 240, 240, 180);
    case BlurStyle::Dark: return QColor(30, 30, 30, 190);
    }
    return Qt::transparent;
}

void VisualEffectView::paintEvent(QPaintEvent*)
{
    // The backdrop a view sits on is drawn by its ancestors before this view; the tint over
    // it carries the look of the style.
    QPainter painter(this);
    painter.fillRect(rect(), tintFor(m_style));
}
