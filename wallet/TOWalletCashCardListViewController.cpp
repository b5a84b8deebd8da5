/*
 * Lists sample bank cards on a grey table, with a footer that leads to the screen for adding a
 * card. viewDidLoad() lets the base class set up first and then installs the footer and reloads
 * the table. Each card has its own section with one row, so the section index selects the card
 * from the withdrawal screen's sample list. A tap on the footer comes back through
 * cashCardAddBtnClicked(), while a tap on a card opens nothing.
 */
#include "wallet/TOWalletCashCardListViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/TableView.h"
#include "wallet/TOBalanceAddCashCardViewController.h"
#include "wallet/TOBalanceWithdrawViewController.h"
#include "wallet/TOWalletCashCardListTableViewCell.h"

namespace {

// Used both to ask for a reusable cell and to create one; the two must match or cells would not be
// found again.
const QString kCardCellId = QStringLiteral("TOWalletCashCardListTableViewCell");
const QColor kCardListGrey(60, 60, 64);

}  // namespace

TOWalletCashCardListViewController::TOWalletCashCardListViewController(QObject* parent)
    : BaseTableViewController(parent)
{
}

void TOWalletCashCardListViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    // Comes after the base class's loading because the footer code uses tableView() and view()
    // without testing them.
    creatTableViewFooterView();
}

void TOWalletCashCardListViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("银行卡")));
}

void TOWalletCashCardListViewController::viewDidLayoutSubviews()
{
    BaseTableViewController::viewDidLayoutSubviews();
    // Set after the base layout so that this frame wins. It leaves a strip of 10 at the top: in a
    // view 600 high the table is 590 high and ends at the bottom edge.
    if (tableView())
        Geometry::setFrame(tableView(), QRectF(0, 10, Screen::bounds().width(), Geometry::bounds(view()).height() - 10));
}

void TOWalletCashCardListViewController::creatTableViewFooterView()
{
    m_footer = new TOWalletCashCardListViewFooterView;
    Geometry::setFrame(m_footer, QRectF(0, 0, Screen::bounds().width(), 55));
    // The footer keeps a plain pointer to this controller and calls it when the button is tapped.
    m_footer->setDelegate(this);
    tableView()->setTableFooterView(m_footer);
    Geometry::setBackgroundColor(view(), kCardListGrey);
    Geometry::setBackgroundColor(tableView(), kCardListGrey);
    tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView()->reloadData();
}

void TOWalletCashCardListViewController::cashCardAddBtnClicked()
{
    pushViewController(new TOBalanceAddCashCardViewController);
}

int TOWalletCashCardListViewController::numberOfSectionsInTableView(TableView*)
{
    // The count is fixed, so a change in the length of the sample list does not change the number
    // of rows.
    return 3;
}

int TOWalletCashCardListViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 1;
}

TableViewCell* TOWalletCashCardListViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                                  const IndexPath& indexPath)
{
    // The cast gives null both when no cell is waiting for reuse and when the cell has another
    // type; a new one is made in either case.
    auto* cell = dynamic_cast<TOWalletCashCardListTableViewCell*>(tableView->dequeueReusableCell(kCardCellId));
    if (!cell)
        cell = new TOWalletCashCardListTableViewCell(kCardCellId);
    // The fixed rows show the wallet's sample cards, the ones the withdrawal offers.
    const TOCashCardList cards = TOBalanceWithdrawViewController::testData();
    // The index is tested before the entry is read, and the entry before it is dereferenced. With
    // a list of two cards, section 2 fails the first test and the cell's texts are left as they
    // are. The entry that stands for adding a new card is passed over too.
    if (indexPath.section < cards.size() && cards.at(indexPath.section) && !cards.at(indexPath.section)->isNewCardEntry())
        cell->setCard(*cards.at(indexPath.section));
    return cell;
}

double TOWalletCashCardListViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 80;
}

double TOWalletCashCardListViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    // Together with the header height of 0, this leaves a gap of 1 between two sections.
    return 1;
}

double TOWalletCashCardListViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 0;
}

void TOWalletCashCardListViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView,
                                                                         const IndexPath& indexPath)
{
    // Clears the selection at once and without animation, as a card row has no action.
    tableView->deselectRowAtIndexPath(indexPath, false);
}
