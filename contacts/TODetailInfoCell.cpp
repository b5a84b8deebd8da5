#include "contacts/TODetailInfoCell.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

TODetailInfoCell::TODetailInfoCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::white);
    m_titleLabel = new Label(contentView());
    m_titleLabel->setFont(Fonts::systemFont(16));
    m_titleLabel->setTextColor(QColor::fromRgbF(0.6, 0.6, 0.6));
    m_contentLabel = new Label(contentView());
    m_contentLabel->setFont(Fonts::systemFont(16));
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setTextColor(QColor::fromRgbF(0.9, 0.9, 0.9));
}

void TODetailInfoCell::setDetailInfoFrame(const TODetailInfoFrameModel& frame)
{
    m_detailInfoFrame = frame;
    m_titleLabel->setText(frame.detailInfo().title);
    m_contentLabel->setText(frame.detailInfo().content);
    layoutSubviews();
}

void TODetailInfoCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    Geometry::setFrame(m_titleLabel, m_detailInfoFrame.titleFrame());
    Geometry::setFrame(m_contentLabel, m_detailInfoFrame.contentFrame());
}
