/*
 * Builds a language row from a white panel holding a title and a check mark, and places them by
 * hand from the cell's size. The check mark's visibility is itself the checked state, with no
 * separate flag. A row usually comes from cellWithTableView, is filled by setLanguage and is then
 * marked with setChecked, in that order, because setLanguage clears the mark.
 */
#include "app/BRLanguageCell.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/kernel/View.h"

namespace {

constexpr double kTitleLeft = 15;
constexpr double kTitleWidth = 260;
constexpr double kCheckSize = 20;
constexpr double kCheckRight = 15;
constexpr double kGap = 2;  // the panel is this much shorter than the row

}  // namespace

BRLanguageCell::BRLanguageCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    // Cell and content view are transparent so that the strip left under the panel shows what lies
    // behind the row.
    Geometry::setBackgroundColor(this, Qt::transparent);
    Geometry::setBackgroundColor(contentView(), Qt::transparent);

    m_backView = new View(contentView());
    m_backView->setObjectName(QStringLiteral("languageBackView"));
    Geometry::setBackgroundColor(m_backView, Qt::white);

    m_titleLabel = new Label(m_backView);
    m_titleLabel->setObjectName(QStringLiteral("languageTitle"));
    m_titleLabel->setFont(Fonts::systemFont(14));
    m_titleLabel->setTextColor(Qt::black);

    m_indicatorView = new ImageView(Images::named(QStringLiteral("sign-check-icon")), m_backView);
    m_indicatorView->setObjectName(QStringLiteral("languageCheck"));
    m_indicatorView->setContentMode(ContentMode::ScaleAspectFit);
    m_indicatorView->hide();
}

BRLanguageCell* BRLanguageCell::cellWithTableView(TableView* tableView)
{
    const QString identifier = QString::fromLatin1(kIdentifier);
    if (tableView) {
        // The cast gives null for an empty pool or a cell of another class, and a new cell is made
        // instead.
        if (auto* cell = qobject_cast<BRLanguageCell*>(tableView->dequeueReusableCell(identifier)))
            return cell;
    }
    return new BRLanguageCell(TableViewCellStyle::Default, identifier);
}

void BRLanguageCell::setLanguage(const TKLanguageModel& language)
{
    m_language = language;
    m_titleLabel->setText(language.language_name);
    // A pooled cell may still carry the mark of its previous row. The type and choosed values are
    // not reset here.
    setChecked(false);
}

bool BRLanguageCell::isChecked() const
{
    // Tests the mark's own hidden flag; isVisible() would also be false whenever the cell or its
    // table is not shown.
    return !m_indicatorView->isHidden();
}

void BRLanguageCell::setChecked(bool checked)
{
    m_indicatorView->setVisible(checked);
}

// The base class is deliberately not called, so a selection changes nothing in the row.
void BRLanguageCell::setSelected(bool, bool) {}

void BRLanguageCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(this);
    // A row 46 high gets a panel of 44, with the mark at (44 - 20) / 2 = 12 from the top; a row
    // under 2 high gets 0 rather than a negative height.
    const double panelHeight = std::max(0.0, bounds.height() - kGap);
    Geometry::setFrame(m_backView, QRectF(0, 0, bounds.width(), panelHeight));
    Geometry::setFrame(m_titleLabel, QRectF(kTitleLeft, 0, kTitleWidth, panelHeight));
    // Placed from the right edge: in a row 320 wide the mark starts at 320 - 15 - 20 = 285.
    Geometry::setFrame(m_indicatorView, QRectF(bounds.width() - kCheckRight - kCheckSize,
                                               (panelHeight - kCheckSize) / 2, kCheckSize, kCheckSize));
}
