/*
 * Adds a label of at most two lines below the shared strip and shows the item's summary in it.
 */
#include "chatdisplay/TOCollectTextCell.h"

#include "chatdisplay/TOCollectModel.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

TOCollectTextCell::TOCollectTextCell(const QString& reuseIdentifier, QWidget* parent) : TOCollectCell(reuseIdentifier, parent)
{
    m_contentLabel = new Label(contentView());
    m_contentLabel->setObjectName(QStringLiteral("collectText"));
    // Ends at 32 + 36 = 68, inside the 76 high row the list gives texts.
    Geometry::setFrame(m_contentLabel, QRectF(60, 32, Screen::kWidth - 70, 36));
    m_contentLabel->setFont(Fonts::systemFont(15));
    m_contentLabel->setNumberOfLines(2);
}

void TOCollectTextCell::setCollect(const TOCollectModel& item)
{
    TOCollectCell::setCollect(item);
    m_contentLabel->setText(item.favorite_sumary);
}
