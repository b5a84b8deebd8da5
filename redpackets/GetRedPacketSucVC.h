#pragma once

#include "app/BaseTableViewController.h"
#include "redpackets/PacketResultHeader.h"

#include <QVariantList>
#include <QVariantMap>

#include <memory>

class TOMessageModel;

// An opened red packet as the chat that opened it hands it over: the sender (the group's member
// row, or the friend store when the member table lacks him; the message's own name and avatar
// in a one-to-one chat), the greeting, this user's share and one section per grab record. No
// server call.
class GetRedPacketSucVC final : public BaseTableViewController {
    Q_OBJECT
public:
    explicit GetRedPacketSucVC(QObject* parent = nullptr);

    [[nodiscard]] QVariantList packetInfo() const { return m_packetInfo; }
    void setPacketInfo(const QVariantList& records) { m_packetInfo = records; }
    [[nodiscard]] QVariant getMoneyNum() const { return m_getMoneyNum; }
    void setGetMoneyNum(const QVariant& amount) { m_getMoneyNum = amount; }
    [[nodiscard]] QVariant sendPacketType() const { return m_sendPacketType; }
    void setSendPacketType(const QVariant& coin) { m_sendPacketType = coin; }
    void setRepacketDic(const QVariantMap& content) { m_repacketDic = content; }
    void setMessage(std::shared_ptr<TOMessageModel> message) { m_message = std::move(message); }
    void setIsGroup(bool group) { m_isGroup = group; }
    [[nodiscard]] bool isGroup() const { return m_isGroup; }

    void viewDidLoad() override;
    void creatTableViewHeaderView() override;
    // Opens the received red packets screen.
    void rightBarButtonItemAction(Button* sender) override;

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override {}

    [[nodiscard]] const PacketResultHeader::Parts& header() const { return m_header; }

private:
    [[nodiscard]] int coin() const;

    QVariantList m_packetInfo;
    QVariant m_getMoneyNum;
    QVariant m_sendPacketType;
    QVariantMap m_repacketDic;
    std::shared_ptr<TOMessageModel> m_message;
    bool m_isGroup = false;
    PacketResultHeader::Parts m_header;
};
