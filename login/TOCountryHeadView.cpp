/*
 * Supplies section headers for a country table. headViewWithTableView takes one from the table's
 * pool or creates it, the caller fills it through setCountryGroup, and layoutSubviews stretches
 * the label across the header. Nothing clears a reused header, so it keeps its former group until
 * it is filled again.
 */
#include "login/TOCountryHeadView.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/lists/TableView.h"

namespace {
const QString kIdentifier = QStringLiteral("countryHeadView");
}

TOCountryHeadView::TOCountryHeadView(const QString& reuseIdentifier, QWidget* parent)
    : TableViewHeaderFooterView(reuseIdentifier, parent)
{
    // The content view draws no background of its own: the header paints it.
    Geometry::setBackgroundColor(this, Color::rgb(235, 235, 235));
    m_nameLabel = new Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("countryHeadLabel"));
    // An alpha of 153 out of 255, which is black at 60% opacity.
    m_nameLabel->setTextColor(QColor(0, 0, 0, int(0.6 * 255)));
    m_nameLabel->setTextAlignment(TextAlignment::Left);
    m_nameLabel->setFont(Fonts::systemFont(12));
}

TOCountryHeadView* TOCountryHeadView::headViewWithTableView(TableView* tableView)
{
    if (tableView) {
        // The cast gives null both for an empty pool and for a header of another class; either way
        // a new header is made below.
        if (auto* reused = dynamic_cast<TOCountryHeadView*>(tableView->dequeueReusableHeaderFooterView(kIdentifier)))
            return reused;
    }
    return new TOCountryHeadView(kIdentifier);
}

void TOCountryHeadView::setCountryGroup(const TOCountryGroupModel& group)
{
    m_countryGroup = group;
    m_nameLabel->setText(group.nameStr);
}

void TOCountryHeadView::layoutSubviews()
{
    TableViewHeaderFooterView::layoutSubviews();
    const QRectF bounds = Geometry::bounds(this);
    Geometry::setFrame(m_nameLabel, QRectF(10, 0, bounds.width() - 10, bounds.height()));
}
