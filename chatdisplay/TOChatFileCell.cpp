#include "chatdisplay/TOChatFileCell.h"

#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

TOChatFileCell::TOChatFileCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    const double W = Screen::kWidth;
    QWidget* content = contentView();
    m_iconImageView = new ImageView(content);
    m_iconImageView->setObjectName(QStringLiteral("chatFileIcon"));
    m_iconImageView->setContentMode(ContentMode::ScaleAspectFill);
    m_iconImageView->setClipsToBounds(true);
    Geometry::setFrame(m_iconImageView, QRectF(10, 10, 48, 48));
    m_nameLabel = new Label(content);
    m_nameLabel->setObjectName(QStringLiteral("chatFileName"));
    Geometry::setFrame(m_nameLabel, QRectF(68, 12, W - 78, 20));
    m_nameLabel->setFont(Fonts::systemFont(15));
    m_timeLabel = new Label(content);
    Geometry::setFrame(m_timeLabel, QRectF(68, 38, 120, 16));
    m_timeLabel->setFont(Fonts::systemFont(12));
    m_sizeLabel = new Label(content);
    Geometry::setFrame(m_sizeLabel, QRectF(W - 110, 38, 100, 16));
    m_sizeLabel->setFont(Fonts::systemFont(12));
    m_sizeLabel->setTextAlignment(TextAlignment::Right);
    setSubViewsOnCell();
}

void TOChatFileCell::setSubViewsOnCell()
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_timeLabel->setTextColor(QColor(178, 178, 178));
    QColor size(Qt::black);
    size.setAlphaF(0.6);
    m_sizeLabel->setTextColor(size);
}

void TOChatFileCell::setChatFile(const TOChatFileModel& file)
{
    m_chatFile = file;
    m_iconImageView->setImage(file.iconStr.isEmpty() ? QImage() : Images::named(file.iconStr));
    m_nameLabel->setText(file.nameStr);
    m_timeLabel->setText(file.timeStr);
    m_sizeLabel->setText(file.sizeStr);
}
