/*
 * Presents one red packet as a table, drawing on two sources: m_redPacketDic feeds the header and
 * names the coin, while m_redPacketModel supplies the grabs and decides the best-luck mark.
 * viewDidLoad builds header and footer once and then loads the rows; the setters only store their
 * values, so the dictionary has to be set before the view loads. The right bar button opens a
 * sheet, and the choice made there pushes a record list of the matching type.
 */
#include "redpackets/TORedPacketDetailViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Fonts.h"
#include "redpackets/TORedPacketDetailUserIncomeTableViewCell.h"
#include "redpackets/TORedPacketRecordViewController.h"

namespace {

// Registration and dequeuing must use the same identifier, which is also the text the cell hands
// to its base class.
const QString kIncomeCellId = QStringLiteral("TORedPacketDetailUserIncomeTableViewCell");

}  // namespace

TORedPacketDetailViewController::TORedPacketDetailViewController(QObject* parent) : BaseTableViewController(parent) {}

void TORedPacketDetailViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("红包详情")));
    setRightBarButtonItem(AppLocalizedString(QStringLiteral("红包记录")));
    // The factory, the header and the footer are all in place before reloadData asks for rows.
    tableView()->registerCellFactory(kIncomeCellId, [] { return new TORedPacketDetailUserIncomeTableViewCell; });
    creatTableViewHeaderView();
    creatTableViewFooterView();
    tableView()->reloadData();
}

void TORedPacketDetailViewController::creatTableViewHeaderView()
{
    // The same coin code goes to the header's build and to setSender, which keeps the amount and
    // the sender line on one coin.
    const int coin = int(Values::integer(m_redPacketDic.value(QStringLiteral("sendPacketType"))));
    const double width = Geometry::bounds(view()).width();
    // The detail header is the background: its coloured area and its picture, the opened
    // packet's, span the whole header, and the parts this screen does not fill (avatar,
    // summary placeholder) stay out of sight.
    m_redPacketDetailHeaderView = new TORedPacketDetailHeaderView;
    // The picture gets the same 300-point frame as the view itself; a change of height has to be
    // made in both places.
    m_redPacketDetailHeaderView->resetView(QRectF(0, 0, width, 300));
    m_redPacketDetailHeaderView->bkgImg()->setImage(Images::named(QStringLiteral("redPacketDetailHeaderBkg")));
    Geometry::setFrame(m_redPacketDetailHeaderView->bkgImg(), QRectF(0, 0, width, 300));
    m_redPacketDetailHeaderView->headImgView()->hide();
    m_redPacketDetailHeaderView->hbYUELabel()->hide();
    // The detail view is created without a parent and passed on here as the last argument. This
    // class keeps only a QPointer to it, which turns null when the view is deleted. m_header has
    // to be filled here before the lines below touch its parts.
    m_header = PacketResultHeader::build(width, false, Values::string(m_redPacketDic.value(QStringLiteral("redPacketContent"))),
                                         Values::string(m_redPacketDic.value(QStringLiteral("redPacketAmount"))), coin,
                                         m_redPacketDetailHeaderView);
    // Always shown here, also without an amount.
    m_header.moneyAmount->setVisible(true);
    m_header.moneyTypeL->setVisible(true);
    m_header.describeL->setVisible(true);
    PacketResultHeader::setSender(m_header, Values::string(m_redPacketDic.value(QStringLiteral("name"))), coin);
    tableView()->setTableHeaderView(m_header.headerView);
}

void TORedPacketDetailViewController::creatTableViewFooterView()
{
    const double width = Geometry::bounds(view()).width();
    auto* footer = new QWidget;
    Geometry::setFrame(footer, QRectF(0, 0, width, 85));
    m_footerLabel = new Label(AppLocalizedString(QStringLiteral("收到的红包金额已存入您的余额")), footer);
    m_footerLabel->setObjectName(QStringLiteral("footerLabel"));
    m_footerLabel->setFont(Fonts::systemFont(13));
    m_footerLabel->setTextColor(QColor(0, 141, 238));
    m_footerLabel->setNumberOfLines(2);
    m_footerLabel->setTextAlignment(TextAlignment::Center);
    // The label starts at 40 and is 45 high, so it ends exactly at the footer's 85 points and
    // leaves a blank band above. A text too long for one line has room for a second.
    Geometry::setFrame(m_footerLabel, QRectF(0, 40, width, 45));
    tableView()->setTableFooterView(footer);
}

void TORedPacketDetailViewController::headerViewPopViewController()
{
    popViewController();
}

void TORedPacketDetailViewController::rightBarButtonItemAction(Button*)
{
    headerViewPushHBRecord();
}

void TORedPacketDetailViewController::headerViewPushHBRecord()
{
    // The order of the last two titles matters: actionSheetClickedButtonAtIndex turns their
    // position into the record type, sent first and received second.
    m_sheet = new ActionSheet(AppLocalizedString(QStringLiteral("红包记录")), this, AppLocalizedString(QStringLiteral("取消")), QString(),
                              {AppLocalizedString(QStringLiteral("我发出的红包")), AppLocalizedString(QStringLiteral("我收到的红包"))}, this);
    m_sheet->showInView(view());
}

void TORedPacketDetailViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex)
{
    // The position among the other buttons is the record type. If the first of them has index 1,
    // button 1 gives 0 (sent) and button 2 gives 1 (received). Cancel and every result outside 0
    // and 1 end here without opening a list.
    const int recordType = buttonIndex - sheet.firstOtherButtonIndex();
    if (buttonIndex == sheet.cancelButtonIndex() || recordType < 0 || recordType > 1)
        return;
    auto* records = new TORedPacketRecordViewController;
    records->setRecordType(recordType);
    if (navigationController())
        navigationController()->pushViewController(records, true);
}

int TORedPacketDetailViewController::numberOfSectionsInTableView(TableView*)
{
    // Each grab is a section of its own with a single row, so a grab is found by the section index
    // and not by the row.
    return int(m_redPacketModel.redPacketHistoryArray.size());
}

int TORedPacketDetailViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 1;
}

TableViewCell* TORedPacketDetailViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TORedPacketDetailUserIncomeTableViewCell*>(tableView->dequeueReusableCell(kIncomeCellId));
    if (!cell)
        cell = new TORedPacketDetailUserIncomeTableViewCell;
    // This is a copy, so setting the coin leaves the model untouched. value() gives an empty
    // record for a section outside the list. The coin is a property of the packet, which is why it
    // comes from the dictionary and not from the grab.
    TORedPacketHistory record = m_redPacketModel.redPacketHistoryArray.value(indexPath.section);
    record.sendRedPacketType = Values::string(m_redPacketDic.value(QStringLiteral("sendPacketType")));
    cell->viewCreatWithModel(record);
    // Two kinds of packet never touch the mark: destType 1, and destType 2 with redPacketType 2,
    // the type whose shares redPacketModelSurplusMoney counts as equal. A newly built cell keeps
    // it hidden.
    const bool leftAlone = Values::integer(m_redPacketModel.destType) == 1
                           || (Values::integer(m_redPacketModel.destType) == 2 && Values::integer(m_redPacketModel.redPacketType) == 2);
    // For other packets the mark is set on each filling, so a reused cell does not carry it over
    // from an earlier grab. The test for an empty bestUid comes first because a grab without a
    // userId would otherwise compare equal to it.
    if (!leftAlone)
        cell->hiddenBestBtn(m_redPacketModel.bestUid.isEmpty() || record.userId != m_redPacketModel.bestUid);
    return cell;
}

double TORedPacketDetailViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    // Fits the cell's layout: the 40-point avatar starts at 10, leaving 10 points below it.
    return 60;
}

double TORedPacketDetailViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 1;
}
