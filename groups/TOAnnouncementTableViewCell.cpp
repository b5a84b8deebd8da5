#include "groups/TOAnnouncementTableViewCell.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOAnnouncementTableViewCell::TOAnnouncementTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_announcementLable = new Label(contentView());
    m_announcementLable->setFont(Fonts::systemFont(16));
    m_announcementLable->setTextColor(Qt::black);
    m_contentLable = new Label(contentView());
    m_contentLable->setNumberOfLines(0);
    m_contentLable->setFont(Fonts::systemFont(14));
    m_contentLable->setTextColor(QColor(0, 0, 0, 153));
    m_arrowImage = new ImageView(Images::named(QStringLiteral("arrow_right")), contentView());
}

void TOAnnouncementTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    Geometry::setFrame(m_announcementLable, QRectF(15, 10, bounds.width() - 50, 20));
    Geometry::setFrame(m_contentLable, QRectF(15, 34, bounds.width() - 50, std::max(0.0, bounds.height() - 44)));
    Geometry::setFrame(m_arrowImage, QRectF(bounds.width() - 25, (bounds.height() - 13) / 2, 8, 13));
}
