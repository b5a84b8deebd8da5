#pragma once

#include "platform/ui/lists/TableView.h"
#include "wallet/BRChargeHeaderView.h"

#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"
#include "platform/ui/controllers/ViewController.h"
#include "wallet/BRMyWalletHeaderView.h"

#include <QPointer>
#include <QVariant>
#include <QVariantList>


// The coin wallet "我的钱包": the U币 and 通币 balances, the recent records of the coin shown,
// and the ways to the top-up and to the monthly bills. It has no navigation bar of its own.
class BRMyWalletViewController : public ViewController,
                                 public BRMyWalletHeaderViewDelegate,
                                 public TableViewDataSource,
                                 public TableViewDelegate {
    Q_OBJECT
public:
    explicit BRMyWalletViewController(QObject* parent = nullptr);
    ~BRMyWalletViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    [[nodiscard]] QVariant uBi() const { return m_uBi; }
    [[nodiscard]] QVariant tongBi() const { return m_tongBi; }
    [[nodiscard]] bool isUB() const { return m_isUB; }
    [[nodiscard]] QString type() const { return m_type; }
    [[nodiscard]] QVariantList history() const { return m_history; }
    [[nodiscard]] BRMyWalletHeaderView* headerView() const { return m_headerView; }
    [[nodiscard]] BRChargeHeaderView* sectionHeader() const { return m_sectionHeader; }
    [[nodiscard]] QString sectionTip() const { return m_sectionTip; }
    [[nodiscard]] TableView* tableView() const { return m_tableView; }

    void refreshBi(const QVariantMap& userInfo);
    void requestBalance();
    void requestHistory(const QString& type);

    void nvTabViewDidSelectedItem(unsigned index, NVTabButton* sender) override;
    void chargeViewDidGotoRecharge() override;
    void chargeViewDidGotoDetail() override;
    void chargeViewDidBack() override;

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForHeaderInSection(TableView* tableView, int section) override;

private:
    void showBalance();

    QVariant m_uBi;
    QVariant m_tongBi;
    bool m_isUB = true;
    QString m_type;
    QVariantList m_history;
    QString m_sectionTip;
    int m_historyRequest = 0;
    QPointer<BRMyWalletHeaderView> m_headerView;
    QPointer<BRChargeHeaderView> m_sectionHeader;
    QPointer<TableView> m_tableView;
};
