/*
 * Paints a pay-password row with plain drawing calls. A new count is clamped and stored, and the
 * update it requests leads to a paint that derives all positions from the current width, so a
 * resize needs no extra work.
 */
#include "wallet/FieldView.h"

#include "platform/ui/images/Images.h"

#include <QPainter>

#include <algorithm>

FieldView::FieldView(QWidget* parent) : View(parent)
{
    setObjectName(QStringLiteral("fieldView"));
}

void FieldView::drawRectNumber(qint64 number)
{
    m_num = std::clamp<qint64>(number, 0, 6);
    update();
}

void FieldView::paintEvent(QPaintEvent* event)
{
    View::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double f = width();
    const double h = height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 200, 200));
    // The edges get no line: at width 300 the lines stand at 50, 100, 150, 200 and 250.
    for (int i = 1; i < 6; ++i)
        painter.drawRect(QRectF(f * i / 6.0, 0, 1, h));
    const QImage dot = Images::named(QStringLiteral("yuan"));
    const double side = 0.067 * f;
    for (qint64 i = 0; i < m_num; ++i) {
        // At width 300 a dot is 20.1 square, and the first two start at x 15 and 65.1.
        const QRectF box(0.05 * f + 0.167 * f * double(i), 0.033 * f, side, side);
        painter.drawImage(box, dot);
    }
}
