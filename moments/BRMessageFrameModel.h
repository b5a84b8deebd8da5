#pragma once

#include "moments/BRMessageModel.h"

#include <QRectF>

// Layout of one notice row: avatar and post box 60 x 60 at the top, the reply text as tall
// as it needs under the name, the time under it.
class BRMessageFrameModel final {
public:
    [[nodiscard]] const BRMessageModel& message() const { return m_message; }
    void setMessage(const BRMessageModel& message);

    double cellHeight = 0;
    QRectF backViewF;
    QRectF thumbImagerViewF;
    QRectF nameLabelF;
    QRectF commentLabelF;
    QRectF timeLabelF;
    QRectF contentLabelF;

private:
    BRMessageModel m_message;
};
