#include "profile/BRSettingCell.h"

#include "platform/ui/controls/Switch.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

namespace {

constexpr double kSettingGap = 10;
constexpr double kSettingTitleLeft = 15;
constexpr double kSettingTitleWidth = 240;
constexpr double kSettingArrowWidth = 12;
constexpr double kSettingArrowHeight = 16;
constexpr double kSettingRightInset = 15;
constexpr double kSettingSubTitleWidth = 80;
constexpr double kSettingSubTitleGap = 8;

}  // namespace

BRSettingCell::BRSettingCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::transparent);
    Geometry::setBackgroundColor(contentView(), Qt::transparent);

    m_backView = new View(contentView());
    m_backView->setObjectName(QStringLiteral("settingBackView"));
    Geometry::setBackgroundColor(m_backView, Qt::white);

    m_titleLabel = new Label(m_backView);
    m_titleLabel->setObjectName(QStringLiteral("settingTitle"));
    m_titleLabel->setFont(Fonts::boldSystemFont(14));
    m_titleLabel->setTextColor(Qt::black);

    m_subTitleLabel = new Label(m_backView);
    m_subTitleLabel->setObjectName(QStringLiteral("settingSubTitle"));
    m_subTitleLabel->setFont(Fonts::boldSystemFont(12));
    m_subTitleLabel->setTextColor(QColor(85, 85, 85));
    m_subTitleLabel->setTextAlignment(TextAlignment::Right);

    m_indicator = new ImageView(Images::named(QStringLiteral("right_arrow")), m_backView);
    m_indicator->setObjectName(QStringLiteral("settingArrow"));
    m_indicator->setContentMode(ContentMode::ScaleAspectFit);

    m_aswitch = new Switch(m_backView);
    m_aswitch->setObjectName(QStringLiteral("settingSwitch"));
    m_aswitch->setOnTintColor(QColor(0, 175, 240));
    setIsSwitch(false);
}

BRSettingCell* BRSettingCell::cellWithTableView(TableView* tableView)
{
    const QString identifier = QString::fromLatin1(kIdentifier);
    if (tableView) {
        if (auto* cell = qobject_cast<BRSettingCell*>(tableView->dequeueReusableCell(identifier)))
            return cell;
    }
    return new BRSettingCell(TableViewCellStyle::Default, identifier);
}

void BRSettingCell::setTitle(const QString& title)
{
    m_titleLabel->setText(title);
}

void BRSettingCell::setSubTitle(const QString& subTitle)
{
    m_subTitleLabel->setText(subTitle);
}

void BRSettingCell::setIsSwitch(bool isSwitch)
{
    m_aswitch->setVisible(isSwitch);
    m_indicator->setVisible(!isSwitch);
    m_subTitleLabel->setVisible(!isSwitch);
}

bool BRSettingCell::isSwitch() const
{
    return !m_aswitch->isHidden();
}

void BRSettingCell::setSelected(bool, bool) {}

QRectF BRSettingCell::frameForSlot(const QRectF& slot) const
{
    return slot.translated(0, kSettingGap);
}

void BRSettingCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(this);
    const double height = std::max(0.0, bounds.height() - kSettingGap);
    const double width = bounds.width();
    Geometry::setFrame(m_backView, QRectF(0, 0, width, height));
    Geometry::setFrame(m_titleLabel, QRectF(kSettingTitleLeft, 0, kSettingTitleWidth, height));
    const double arrowX = width - kSettingRightInset - kSettingArrowWidth;
    Geometry::setFrame(m_indicator,
                       QRectF(arrowX, (height - kSettingArrowHeight) / 2, kSettingArrowWidth, kSettingArrowHeight));
    // The switch keeps the size it draws (a smaller frame would cut it), right edge and
    // centring as the arrow's.
    Geometry::setFrame(m_aswitch, QRectF(width - kSettingRightInset - Switch::kWidth, (height - Switch::kHeight) / 2,
                                         Switch::kWidth, Switch::kHeight));
    Geometry::setFrame(m_subTitleLabel,
                       QRectF(arrowX - kSettingSubTitleGap - kSettingSubTitleWidth, 0, kSettingSubTitleWidth, height));
}
