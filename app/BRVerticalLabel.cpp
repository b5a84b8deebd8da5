#include "app/BRVerticalLabel.h"

BRVerticalLabel::BRVerticalLabel(QWidget* parent) : Label(parent)
{
}

void BRVerticalLabel::setVerticalAlignment(qint32 alignment)
{
    m_verticalAlignment = alignment;
    update();
}

QRectF BRVerticalLabel::textRectForBounds(const QRectF& bounds, int numberOfLines) const
{
    QRectF rect = Label::textRectForBounds(bounds, numberOfLines);
    switch (m_verticalAlignment) {
    case VerticalAlignmentTop:
        rect.moveTop(bounds.top());
        break;
    case VerticalAlignmentBottom:
        rect.moveTop(bounds.bottom() - rect.height());
        break;
    default:
        rect.moveTop(bounds.top() + (bounds.height() - rect.height()) / 2);
        break;
    }
    return rect;
}

void BRVerticalLabel::drawTextInRect(QPainter& painter, const QRectF& rect)
{
    Label::drawTextInRect(painter, textRectForBounds(rect, numberOfLines()));
}
