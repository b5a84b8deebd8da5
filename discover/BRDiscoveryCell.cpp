/*
 * Builds a table row whose subviews are made once in the constructor and positioned afresh on each
 * layout pass. The icon and title are children of the panel, so they are placed in its coordinates
 * and move with it. A table's fill code takes a cell from the reuse lookup, then sets both icon
 * and title, since a reused cell still holds those of its last row.
 */
#include "discover/BRDiscoveryCell.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"

BRDiscoveryCell::BRDiscoveryCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    Geometry::setBackgroundColor(this, Qt::transparent);
    Geometry::setBackgroundColor(contentView(), Qt::transparent);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    m_panel = new QWidget(contentView());
    m_panel->setObjectName(QStringLiteral("discoveryCellPanel"));
    Geometry::setBackgroundColor(m_panel, Qt::white);
    m_iconView = new ImageView(m_panel);
    m_iconView->setObjectName(QStringLiteral("discoveryCellIcon"));
    m_titleLabel = new Label(m_panel);
    m_titleLabel->setObjectName(QStringLiteral("discoveryCellTitle"));
    QFont font = m_titleLabel->font();
    font.setPixelSize(16);
    m_titleLabel->setFont(font);
    // The disclosure indicator sits on the panel.
    m_panel->lower();
}

BRDiscoveryCell* BRDiscoveryCell::cellWithTableView(TableView* tableView)
{
    static const QString identifier = QStringLiteral("BRDiscoveryCell");
    if (tableView)
        if (auto* cell = dynamic_cast<BRDiscoveryCell*>(tableView->dequeueReusableCell(identifier)))
            return cell;
    // Reached with a null table, an empty queue, or a queued cell of another class.
    return new BRDiscoveryCell(identifier);
}

void BRDiscoveryCell::setIcon(const QString& imageName)
{
    m_iconView->setImage(Images::named(imageName));
}

void BRDiscoveryCell::setTitle(const QString& title)
{
    m_titleLabel->setText(title);
}

void BRDiscoveryCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_panel)  // the base lays out while the cell is still being made
        return;
    const QRectF bounds = Geometry::bounds(this);
    // The clamp keeps the height from going negative: a cell 1 point high gives 0, not -1.
    const QRectF panel(0, 0, bounds.width(), std::max(0.0, bounds.height() - 2));
    // Worked out in the cell's coordinates and converted, so the panel spans the whole cell even
    // where the content view is narrower.
    Geometry::setFrame(m_panel, Geometry::convertRect(panel, this, contentView()));
    // In a 60-point row the panel is 58 high, so the icon's top is (58 - 40) / 2 = 9.
    Geometry::setFrame(m_iconView, QRectF(20, (panel.height() - 40) / 2, 40, 40));
    Geometry::setFrame(m_titleLabel, QRectF(20 + 40 + 10, 0, 200, panel.height()));
}
