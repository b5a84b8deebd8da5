#pragma once

#include "moments/BRFeedPraiseModel.h"

#include <QList>
#include <QRectF>
#include <QString>

// The praise row's layout: the names "a、b、" beside a praise icon; height 0 for no praises.
class BRFieldPraiseFrame final {
public:
    [[nodiscard]] const QList<BRFeedPraiseModel>& praises() const { return m_praises; }
    void setPraises(const QList<BRFeedPraiseModel>& praises);
    [[nodiscard]] static QString namesText(const QList<BRFeedPraiseModel>& praises);

    double cellHeight = 0;
    QRectF backF;
    QRectF praiseIconImageViewF;
    QRectF praiseContentLabelF;

private:
    QList<BRFeedPraiseModel> m_praises;
};
