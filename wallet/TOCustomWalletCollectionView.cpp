/*
 * Fills a three-column grid with two sections: the service entries, then a fixed block of blank
 * cells, both under a grey caption bar. The constructor loads the entries before it builds the
 * collection view, which then asks this object for counts, cells and headers. Cells are reused
 * across both sections, so one is either filled or cleared, and its lines redrawn, when it is
 * handed out. A tap on an entry ends at the delegate.
 */
#include "wallet/TOCustomWalletCollectionView.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/CollectionViewFlowLayout.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "wallet/TOCustomWalletCollectionViewCell.h"
#include "wallet/TOWalletServiceModel.h"

namespace {

// Three full lines of three cells.
constexpr int kBlankCells = 9;
const QString kCellId = QStringLiteral("Cell");
const QString kHeaderId = QStringLiteral("View");

}  // namespace

TOCustomWalletCollectionView::TOCustomWalletCollectionView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    // Loaded first, so that the item count is right as soon as the collection view asks for it.
    m_dataArray = TOWalletServiceModel::customWalletServiceModel();
    customCollectionViewWithFrame(frame);
}

void TOCustomWalletCollectionView::customCollectionViewWithFrame(const QRectF& frame)
{
    const double width = Screen::bounds().width();
    auto* layout = new CollectionViewFlowLayout;
    // Three items fill one line: at a screen width of 360 an item is 120 by 80. The size follows
    // the screen and not the frame, so a later resize leaves it unchanged.
    layout->setItemSize(QSizeF(width / 3, width * 2 / 9));
    // Three thirds of the width leave no room for gaps; any spacing or side inset would push the
    // third cell to the next line.
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    layout->setSectionInset(QMarginsF());
    layout->setHeaderReferenceSize(QSizeF(width, 40));
    m_collectionView = new CollectionView(QRectF(0, 0, frame.width(), frame.height()), layout, this);
    m_collectionView->setObjectName(QStringLiteral("walletServiceGrid"));
    Geometry::setBackgroundColor(m_collectionView, Qt::white);
    m_collectionView->registerClass<TOCustomWalletCollectionViewCell>(kCellId);
    m_collectionView->registerSupplementaryFactory(CollectionView::kElementKindSectionHeader, kHeaderId,
                                                   [] { return new CollectionReusableView; });
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
}

void TOCustomWalletCollectionView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    // The pointer is null until customCollectionViewWithFrame has run.
    if (m_collectionView)
        Geometry::setFrame(m_collectionView, QRectF(0, 0, width(), height()));
}

int TOCustomWalletCollectionView::numberOfSectionsInCollectionView(CollectionView*)
{
    return 2;
}

int TOCustomWalletCollectionView::collectionViewNumberOfItemsInSection(CollectionView*, int section)
{
    return section == 0 ? int(m_dataArray.size()) : kBlankCells;
}

CollectionViewCell* TOCustomWalletCollectionView::collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                                                     const IndexPath& indexPath)
{
    // The cast relies on kCellId being registered with this one cell class.
    auto* cell = static_cast<TOCustomWalletCollectionViewCell*>(collectionView->dequeueReusableCell(kCellId, indexPath));
    // The lines are sized by the cell's frame when drawn: give it its item size first.
    Geometry::setSize(cell, collectionView->collectionViewLayout()->itemSize());
    if (indexPath.section == 0 && indexPath.item() < m_dataArray.size()) {
        cell->creatCellWithModel(m_dataArray.at(indexPath.item()));
        cell->resetCellBorderLine(indexPath.item(), int(m_dataArray.size()));
    } else {
        // A reused cell may still show the icon and caption of a service entry.
        cell->clearCell();
        // The line rule gets the section's own count: with 9 cells all three lines of the grid
        // have a bottom edge.
        cell->resetCellBorderLine(indexPath.item(), kBlankCells);
    }
    return cell;
}

CollectionReusableView* TOCustomWalletCollectionView::collectionViewViewForSupplementaryElementOfKindAtIndexPath(
    CollectionView* collectionView, const QString& kind, const IndexPath& indexPath)
{
    auto* header = collectionView->dequeueReusableSupplementaryView(kind, kHeaderId, indexPath);
    Geometry::setBackgroundColor(header, QColor(247, 247, 247));
    // A reused header already holds its label, and looking it up keeps a second one from being
    // stacked on top. Font and colour are therefore set only when the label is created, the text
    // on each call.
    auto* label = header->findChild<Label*>(QString(), Qt::FindDirectChildrenOnly);
    if (!label) {
        label = new Label(header);
        label->setFont(Fonts::systemFont(12));
        label->setTextColor(QColor(140, 140, 140));
    }
    // 40 matches the header height given to the layout.
    Geometry::setFrame(label, QRectF(0, 0, Screen::bounds().width(), 40));
    label->setText(indexPath.section == 0
                       ? QStringLiteral("  自定义服务")
                       : QStringLiteral("  %1").arg(AppLocalizedString(QStringLiteral("第三方服务"))));
    return header;
}

void TOCustomWalletCollectionView::collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView,
                                                                         const IndexPath& indexPath)
{
    // Done before the checks below, so that a tapped blank cell does not stay selected either.
    collectionView->deselectItemAtIndexPath(indexPath, false);
    // The blank cells carry no entry.
    if (indexPath.section != 0 || indexPath.item() >= m_dataArray.size() || !m_delegate)
        return;
    m_delegate->customWalletCollectionViewCellClicked(m_dataArray.at(indexPath.item()));
}
