#pragma once

#include "app/BaseTableViewController.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/text/Label.h"
#include "redpackets/PacketResultHeader.h"
#include "redpackets/TORedPacketDetailHeaderView.h"
#include "redpackets/TORedPacketModel.h"

#include <QPointer>
#include <QVariantMap>

// One red packet in full: the header (sender line, greeting, amount with coin, note), the
// footer note, and one section per taken share with the best-luck mark on the luckiest taker
// of a lucky group packet. The right bar button "红包记录" offers the sent and received lists.
// Header and footer are built when the view loads.
class TORedPacketDetailViewController final : public BaseTableViewController, public ActionSheetDelegate {
    Q_OBJECT
public:
    explicit TORedPacketDetailViewController(QObject* parent = nullptr);

    void setRedPacketModel(const TORedPacketModel& model) { m_redPacketModel = model; }
    void setRedPacketDic(const QVariantMap& dic) { m_redPacketDic = dic; }

    void viewDidLoad() override;
    void creatTableViewHeaderView() override;
    void creatTableViewFooterView() override;
    void headerViewPopViewController();
    void headerViewPushHBRecord();
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) override;
    void rightBarButtonItemAction(Button* sender) override;

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override {}
    void scrollViewDidScroll(ScrollView* scrollView) override {}

    [[nodiscard]] const PacketResultHeader::Parts& header() const { return m_header; }
    [[nodiscard]] TORedPacketDetailHeaderView* redPacketDetailHeaderView() const { return m_redPacketDetailHeaderView; }
    [[nodiscard]] Label* footerLabel() const { return m_footerLabel; }
    [[nodiscard]] ActionSheet* recordSheet() const { return m_sheet; }

private:
    TORedPacketModel m_redPacketModel;
    QVariantMap m_redPacketDic;
    PacketResultHeader::Parts m_header;
    QPointer<TORedPacketDetailHeaderView> m_redPacketDetailHeaderView;
    QPointer<Label> m_footerLabel;
    QPointer<ActionSheet> m_sheet;
};
