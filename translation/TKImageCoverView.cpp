#include "translation/TKImageCoverView.h"

#include "translation/OcrReply.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

TKImageCoverView::TKImageCoverView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TKImageCoverView::setPointArray(const QVariantList& pointArray)
{
    m_pointArray = pointArray;
    update();
}

void TKImageCoverView::setTextArray(const QList<TKTranslationModel>& textArray)
{
    m_textArray = textArray;
    update();
}

void TKImageCoverView::setImageScale(double scale)
{
    m_imageScale = scale > 0 ? scale : 1;
    update();
}

double TKImageCoverView::angleForStartPointEndPoint(const QPointF& start, const QPointF& end)
{
    const double dx = end.x() - start.x();
    const double dy = end.y() - start.y();
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return 0;
    const double angle = std::acos(std::clamp(dx / length, -1.0, 1.0));
    return start.y() > end.y() ? -angle : angle;
}

QList<QPointF> TKImageCoverView::cornersOfPiece(int index) const
{
    return OcrReply::pieceCorners(m_pointArray, index, m_imageScale);
}

void TKImageCoverView::drawTexts(QPainter& painter) const
{
    for (int i = 1; i < m_pointArray.size(); ++i) {
        const QString text = i - 1 < m_textArray.size() ? m_textArray.at(i - 1).dstText : QString();
        if (text.isEmpty())
            continue;
        const QList<QPointF> corners = cornersOfPiece(i);
        QPainterPath path;
        path.addPolygon(QPolygonF(corners));
        path.closeSubpath();
        const QRectF box = path.boundingRect();
        if (box.width() <= 0 || box.height() <= 0)
            continue;
        // One centred line whose font shrinks until the text fits the box's width.
        QFont font = painter.font();
        font.setPointSizeF(std::max(4.0, std::min(17.0, box.height() * 0.8)));
        for (int step = 0; step < 40 && QFontMetricsF(font).horizontalAdvance(text) > box.width()
                           && font.pointSizeF() > 4;
             ++step)
            font.setPointSizeF(font.pointSizeF() * 0.9);
        painter.save();
        painter.translate(box.center());
        painter.rotate(qRadiansToDegrees(angleForStartPointEndPoint(corners[0], corners[1])));
        painter.setFont(font);
        const QRectF local(-box.width() / 2, -box.height() / 2, box.width(), box.height());
        painter.setPen(Qt::white);
        painter.drawText(local, Qt::AlignCenter | Qt::TextSingleLine,
                         QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()));
        painter.restore();
    }
}

void TKImageCoverView::drawCover(QPainter& painter, const QSizeF& size) const
{
    // The view is black with white labels, and the whole of it, labels included, lies at half
    // opacity over what is below.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    QImage layer((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::black);
    {
        QPainter texts(&layer);
        texts.setRenderHint(QPainter::Antialiasing);
        texts.setRenderHint(QPainter::TextAntialiasing);
        drawTexts(texts);
    }
    painter.save();
    painter.setOpacity(0.5);
    painter.drawImage(QRectF(QPointF(0, 0), size), layer);
    painter.restore();
}

void TKImageCoverView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawCover(painter, QSizeF(size()));
}
