/*
 * Draws one country row from a model. The constructor creates two labels in the content view,
 * setCountry stores a copy of the model and fills them, and layoutSubviews gives the code a fixed
 * column at the right and the name the rest.
 */
#include "login/TOCountryCell.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

namespace {
constexpr double kSideMargin = 15;
constexpr double kCodeWidth = 80;
}  // namespace

TOCountryCell::TOCountryCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_countryLabel = new Label(contentView());
    m_countryLabel->setObjectName(QStringLiteral("countryLabel"));
    m_countryLabel->setFont(Fonts::systemFont(15));
    m_countryLabel->setTextColor(Color::rgb(51, 51, 51));
    m_codeLabel = new Label(contentView());
    m_codeLabel->setObjectName(QStringLiteral("codeLabel"));
    m_codeLabel->setFont(Fonts::systemFont(15));
    m_codeLabel->setTextColor(Color::rgb(153, 153, 153));
    m_codeLabel->setTextAlignment(TextAlignment::Right);
}

void TOCountryCell::setCountry(const TOCountryModel& country)
{
    m_country = country;
    // The stored name serves as the localisation key, so m_country keeps the raw name while the
    // label shows the translated one.
    m_countryLabel->setText(AppLocalizedString(country.country));
    m_codeLabel->setText(QStringLiteral("+%1").arg(country.mobile_prefix));
}

void TOCountryCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    // At a width of 320 the code spans 225 to 305 and the name 15 to 217, which leaves a gap of 8
    // between them.
    Geometry::setFrame(m_codeLabel, QRectF(bounds.width() - kSideMargin - kCodeWidth, 0, kCodeWidth, bounds.height()));
    Geometry::setFrame(m_countryLabel,
                       QRectF(kSideMargin, 0, bounds.width() - 2 * kSideMargin - kCodeWidth - 8, bounds.height()));
}
