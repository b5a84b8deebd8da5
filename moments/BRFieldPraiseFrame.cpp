#include "moments/BRFieldPraiseFrame.h"

#include "app/TextMeasure.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

#include <cfloat>

QString BRFieldPraiseFrame::namesText(const QList<BRFeedPraiseModel>& praises)
{
    QString names;
    for (const BRFeedPraiseModel& praise : praises)
        names += praise.userName + QStringLiteral("、");
    return names;
}

void BRFieldPraiseFrame::setPraises(const QList<BRFeedPraiseModel>& praises)
{
    if (praises.isEmpty()) {
        cellHeight = 0;
        return;
    }
    m_praises = praises;
    const double w = Screen::bounds().width();
    praiseIconImageViewF = QRectF(10, 10, 15, 15);
    const QSizeF size = TextMeasure::measure(namesText(praises), Fonts::systemFont(12), w - 114, FLT_MAX);
    praiseContentLabelF = QRectF(30, 10, size.width(), size.height());
    backF = QRectF(64, 0, w - 74, praiseContentLabelF.bottom() + 10);
    cellHeight = backF.bottom();
}
