#include "groups/TOGroupTableViewCell.h"

#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"

TOGroupTableViewCell::TOGroupTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    m_nameLable = new Label(contentView());
    m_nameLable->setObjectName(QStringLiteral("nameLable"));
    m_nameLable->setFont(Fonts::systemFont(16));
    m_groupName = new Label(contentView());
    m_groupName->setObjectName(QStringLiteral("groupName"));
    m_groupName->setFont(Fonts::systemFont(14));
    m_groupName->setTextColor(QColor(153, 153, 153));
    m_groupName->setTextAlignment(TextAlignment::Right);
    m_arrowImage = new ImageView(Images::named(QStringLiteral("right_arrow")), contentView());
    m_arrowImage->setObjectName(QStringLiteral("arrowImage"));
    m_arrowImage->setContentMode(ContentMode::Center);
}

void TOGroupTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    const double titleWidth = std::min(m_nameLable->sizeThatFits(bounds.size()).width(), bounds.width() / 2);
    Geometry::setFrame(m_nameLable, QRectF(15, 0, titleWidth, bounds.height()));
    Geometry::setFrame(m_arrowImage, QRectF(bounds.width() - 30, 0, 20, bounds.height()));
    const double right = m_arrowImage->isHidden() ? bounds.width() - 15 : bounds.width() - 35;
    const double left = 15 + titleWidth + 10;
    Geometry::setFrame(m_groupName, QRectF(left, 0, std::max(0.0, right - left), bounds.height()));
}
