#include "redpackets/GetRedPacketSucVC.h"

#include "contacts/TOContactsModel.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "redpackets/PaymentPanel.h"
#include "redpackets/ReceivedRedPacket.h"
#include "redpackets/RedPacketHistoryCell.h"
#include "storage/TOSQDBGroupDataModel.h"

namespace {

const QString kGrabCellId = QStringLiteral("RedPacketHistoryId");

}  // namespace

GetRedPacketSucVC::GetRedPacketSucVC(QObject* parent) : BaseTableViewController(parent) {}

int GetRedPacketSucVC::coin() const
{
    return int(Values::integer(m_sendPacketType));
}

void GetRedPacketSucVC::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(Values::integer(m_repacketDic.value(QStringLiteral("sendPacketType"))) == 1 ? QStringLiteral("U币红包")
                                                                                       : QStringLiteral("通币红包"));
    tableView()->registerCellFactory(kGrabCellId, [] { return new RedPacketHistoryCell; });
    creatTableViewHeaderView();
    tableView()->reloadData();
}

void GetRedPacketSucVC::creatTableViewHeaderView()
{
    const QString amount = Values::isMissing(m_getMoneyNum) ? QString() : PaymentPanel::text(m_getMoneyNum);
    m_header = PacketResultHeader::build(Geometry::bounds(view()).width(), true,
                                         Values::string(m_repacketDic.value(QStringLiteral("msg"))), amount, coin());
    if (m_message) {
        if (m_isGroup) {
            const auto rows = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupIdUid(m_message->destId,
                                                                                                                 m_message->fromId);
            if (!rows.isEmpty() && rows.first()) {
                PacketResultHeader::setSender(m_header, rows.first()->nickName, coin());
                if (!rows.first()->headUrl.isEmpty())
                    m_header.headerImageView->setImageWithURL(QUrl(rows.first()->headUrl));
            } else {
                // Not in the member table (yet): a friend's stored record names him; no server call.
                PaymentPanel::lookUpStoredUser(m_message->fromId, [this](const QString& name, const QString& head) {
                    PacketResultHeader::setSender(m_header, name, coin());
                    if (!head.isEmpty() && m_header.headerImageView)
                        m_header.headerImageView->setImageWithURL(QUrl(head));
                });
            }
        } else {
            PacketResultHeader::setSender(m_header, m_message->fromName, coin());
            if (!m_message->imageIconUrl.isEmpty())
                m_header.headerImageView->setImageWithURL(QUrl(m_message->imageIconUrl));
        }
    }
    tableView()->setTableHeaderView(m_header.headerView);
}

void GetRedPacketSucVC::rightBarButtonItemAction(Button*)
{
    if (navigationController())
        navigationController()->pushViewController(new ReceivedRedPacket, true);
}

int GetRedPacketSucVC::numberOfSectionsInTableView(TableView*)
{
    return int(m_packetInfo.size());
}

int GetRedPacketSucVC::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 1;
}

TableViewCell* GetRedPacketSucVC::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<RedPacketHistoryCell*>(tableView->dequeueReusableCell(kGrabCellId));
    if (!cell)
        cell = new RedPacketHistoryCell;
    cell->setSendPacketType(coin());
    cell->setDic(m_packetInfo.value(indexPath.section).toMap());
    return cell;
}

double GetRedPacketSucVC::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

double GetRedPacketSucVC::tableViewHeightForFooterInSection(TableView*, int)
{
    return 1;
}
