#include "app/BRSideBarTableViewCell.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"

namespace {
constexpr double kRowHeight = 56;
constexpr double kBadgeHeight = 18;
}  // namespace

BRSideBarTableViewCell::BRSideBarTableViewCell(TableViewCellStyle style, const QString& reuseIdentifier,
                                               QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    auto* image = new ImageView(contentView());
    image->setObjectName(QStringLiteral("itemImageView"));
    image->setContentMode(ContentMode::ScaleAspectFit);
    Geometry::setFrame(image, QRectF(30, (kRowHeight - 26) / 2, 26, 26));
    m_itemImageView = image;

    auto* title = new Label(contentView());
    title->setObjectName(QStringLiteral("itemTitleLabel"));
    title->setTextColor(Color::rgb(51, 51, 51));
    Geometry::setFrame(title, QRectF(74, (kRowHeight - 21) / 2, 140, 21));
    m_itemTitleLabel = title;

    auto* badge = new Label(contentView());
    badge->setObjectName(QStringLiteral("badgeValueLabel"));
    badge->setFont(Fonts::systemFont(12));
    badge->setTextColor(Qt::white);
    badge->setTextAlignment(TextAlignment::Center);
    Geometry::setBackgroundColor(badge, Color::rgb(255, 59, 48));
    badge->hide();
    m_badgeValueLabel = badge;
    layoutBadge();
}

void BRSideBarTableViewCell::setData(const QStringList& data)
{
    m_data = data;
    m_itemImageView->setImage(Images::named(data.value(1)));
    m_itemTitleLabel->setText(data.value(0));
    m_itemTitleLabel->setFont(Fonts::font(QStringLiteral("PingFangSC-Regular"), 15));
    Geometry::setCornerRadius(m_badgeValueLabel, 9);
    layoutBadge();
}

void BRSideBarTableViewCell::setBadgeValue(const QString& badge)
{
    m_badgeValueLabel->setText(badge);
    m_badgeValueLabel->setVisible(!badge.isEmpty());
    layoutBadge();
}

void BRSideBarTableViewCell::resizeEvent(QResizeEvent* event)
{
    TableViewCell::resizeEvent(event);
    layoutBadge();
}

void BRSideBarTableViewCell::layoutBadge()
{
    if (!m_badgeValueLabel)
        return;
    const QString text = m_badgeValueLabel->text();
    const double width = std::max(kBadgeHeight, Fonts::boundingSize(text, m_badgeValueLabel->font(), 0).width() + 10);
    Geometry::setFrame(m_badgeValueLabel, QRectF(220 - width / 2, (kRowHeight - kBadgeHeight) / 2, width, kBadgeHeight));
}
