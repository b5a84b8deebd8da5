#pragma once

#include "contacts/TODetailInfoModel.h"

#include <QRectF>

// The layout of a title/content row: the title on one line at the left, the content wrapped
// beside it, 20 points of margin above and below.
class TODetailInfoFrameModel final {
public:
    [[nodiscard]] const TODetailInfoModel& detailInfo() const { return m_detailInfo; }
    // Stores the model and measures the frames for the given row width (the screen's).
    void setDetailInfo(const TODetailInfoModel& model, double width = 375);

    [[nodiscard]] QRectF titleFrame() const { return m_titleFrame; }
    [[nodiscard]] QRectF contentFrame() const { return m_contentFrame; }
    [[nodiscard]] double cellHeight() const { return m_cellHeight; }

private:
    TODetailInfoModel m_detailInfo;
    QRectF m_titleFrame;
    QRectF m_contentFrame;
    double m_cellHeight = 0;
};
