#pragma once

#include "groups/TOGroupSituationModel.h"

#include <QRectF>

// The layout of a TOGroupSituationModel row at the screen's width: the title on one line, the
// content wrapped beneath it.
class TOGroupSituationFrameModel final {
public:
    [[nodiscard]] const TOGroupSituationModel& groupSituationModel() const { return m_model; }
    // Computes the frames for the screen's width.
    void setGroupSituationModel(const TOGroupSituationModel& model);
    // The same at a given width (tests and other widths).
    void setGroupSituationModel(const TOGroupSituationModel& model, double screenWidth);

    [[nodiscard]] QRectF titleFrame() const { return m_titleFrame; }
    [[nodiscard]] QRectF contentFrame() const { return m_contentFrame; }
    [[nodiscard]] double cellHeight() const { return m_cellHeight; }

private:
    TOGroupSituationModel m_model;
    QRectF m_titleFrame;
    QRectF m_contentFrame;
    double m_cellHeight = 0;
};
