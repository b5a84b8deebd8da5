#include "groups/TOGroupTableViewCell.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

namespace {
constexpr double kGroupRowInset = 10;
constexpr double kGroupRowArrowWidth = 8;
constexpr double kGroupRowArrowHeight = 14;
}  // namespace

TOGroupTableViewCell::TOGroupTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_nameLable = new Label(contentView());
    m_nameLable->setObjectName(QStringLiteral("nameLable"));
    m_nameLable->setFont(Fonts::systemFont(16));
    m_nameLable->setTextColor(Qt::black);
    m_groupName = new Label(contentView());
    m_groupName->setObjectName(QStringLiteral("groupName"));
    m_groupName->setFont(Fonts::systemFont(14));
    m_groupName->setTextColor(QColor(0, 0, 0, 153));
    m_groupName->setTextAlignment(TextAlignment::Right);
    m_arrowImage = new ImageView(contentView());
    m_arrowImage->setObjectName(QStringLiteral("arrowImage"));
    m_arrowImage->setImage(Images::named(QStringLiteral("arrow_right")));
    m_arrowImage->setContentMode(ContentMode::Center);
}

void TOGroupTableViewCell::setWidthLayout(double width)
{
    m_widthLayout = qMax(0.0, width);
    layoutSubviews();
}

void TOGroupTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    const double arrowX = bounds.width() - kGroupRowInset - kGroupRowArrowWidth;
    Geometry::setFrame(m_arrowImage, QRectF(arrowX, (bounds.height() - kGroupRowArrowHeight) / 2,
                                            kGroupRowArrowWidth, kGroupRowArrowHeight));
    const double measured = Fonts::boundingSize(m_nameLable->text(), m_nameLable->font(), bounds.width()).width() + 2;
    const double titleWidth = m_widthLayout > 0 ? m_widthLayout : qMin(measured, bounds.width() / 2);
    Geometry::setFrame(m_nameLable, QRectF(kGroupRowInset, 0, titleWidth, bounds.height()));
    const double detailRight = m_arrowImage->isHidden() ? bounds.width() - kGroupRowInset : arrowX - 8;
    const double detailX = kGroupRowInset + titleWidth + 10;
    Geometry::setFrame(m_groupName, QRectF(detailX, 0, qMax(0.0, detailRight - detailX), bounds.height()));
}
