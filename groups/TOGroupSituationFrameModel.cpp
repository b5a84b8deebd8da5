/*
 * Measures a title and a content text and stacks their frames, from which the row height follows.
 * The frames are not updated by themselves, so a changed model must be set again.
 */
#include "groups/TOGroupSituationFrameModel.h"

#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

#include <algorithm>

void TOGroupSituationFrameModel::setGroupSituationModel(const TOGroupSituationModel& model)
{
    setGroupSituationModel(model, Screen::bounds().width());
}

void TOGroupSituationFrameModel::setGroupSituationModel(const TOGroupSituationModel& model, double screenWidth)
{
    m_model = model;
    const double titleWidth = Fonts::boundingSize(model.title, Fonts::systemFont(16), screenWidth, 0,
                                                  Fonts::WrapMode::Word, 1).width();
    m_titleFrame = QRectF(10, 15, titleWidth, 21);
    const QSizeF content = Fonts::boundingSize(model.content, Fonts::systemFont(14), screenWidth - 20);
    // The title ends at 15 + 21 = 36, so the content starts at 46; if it is 34 high it ends at 80
    // and the row is 95 high.
    m_contentFrame = QRectF(10, m_titleFrame.bottom() + 10, content.width(), content.height());
    m_cellHeight = std::max(m_titleFrame.bottom(), m_contentFrame.bottom()) + 15;
}
