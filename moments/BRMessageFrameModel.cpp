#include "moments/BRMessageFrameModel.h"

#include "app/TextMeasure.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

#include <cfloat>

void BRMessageFrameModel::setMessage(const BRMessageModel& message)
{
    m_message = message;
    const double w = Screen::bounds().width();
    thumbImagerViewF = QRectF(10, 10, 60, 60);
    contentLabelF = QRectF(w - 70, 10, 60, 60);
    nameLabelF = QRectF(80, 10, w - 150, 20);
    const QSizeF reply = message.reply.isEmpty()
        ? QSizeF(0, 0)
        : TextMeasure::measure(message.reply, Fonts::systemFont(12), w - 150, FLT_MAX);
    commentLabelF = QRectF(80, nameLabelF.bottom() + 10, reply.width(), reply.height());
    timeLabelF = QRectF(80, commentLabelF.bottom() + 10, 120, 20);
    backViewF = QRectF(0, 0, w, timeLabelF.bottom() + 10);
    cellHeight = backViewF.bottom() + 10;
}
