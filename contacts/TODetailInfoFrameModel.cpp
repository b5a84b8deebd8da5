#include "contacts/TODetailInfoFrameModel.h"

#include "platform/ui/text/Fonts.h"

#include <QFontMetricsF>

void TODetailInfoFrameModel::setDetailInfo(const TODetailInfoModel& model, double width)
{
    m_detailInfo = model;
    const QFontMetricsF metrics(Fonts::systemFont(16));
    const double titleWidth = metrics.boundingRect(QRectF(0, 0, width, 21), Qt::TextSingleLine, model.title).width();
    m_titleFrame = QRectF(10, 20, titleWidth, 21);
    const double x = m_titleFrame.right() + 17;
    const QRectF content =
        metrics.boundingRect(QRectF(0, 0, qMax(0.0, width - x - 10), 1e6), Qt::TextWordWrap, model.content);
    m_contentFrame = QRectF(x, 20, content.width(), content.height());
    m_cellHeight = qMax(m_titleFrame.bottom(), m_contentFrame.bottom()) + 20;
}
