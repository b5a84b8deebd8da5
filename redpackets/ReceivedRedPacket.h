#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"

#include <QPointer>

// The received red packets screen as laid out so far: coin tabs, a summary block with fixed
// sample figures and ten empty rows. It loads no data.
class ReceivedRedPacket final : public BaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit ReceivedRedPacket(QObject* parent = nullptr);

    void viewDidLoad() override;
    void setBtns();
    void uBiBtnClick();
    void tongBiBtnClick();
    void setTableViewsWithY(double y);

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;

    [[nodiscard]] int moneyType() const { return m_moneyType; }
    [[nodiscard]] Button* uBiBtn() const { return m_uBiBtn; }
    [[nodiscard]] Button* tongBiBtn() const { return m_tongBiBtn; }
    [[nodiscard]] QWidget* signView() const { return m_signView; }
    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] ImageView* headImage() const { return m_headImage; }
    [[nodiscard]] Label* amountLabel() const { return m_amount; }
    [[nodiscard]] Label* coinLabel() const { return m_coin; }
    [[nodiscard]] Label* countLabel() const { return m_count; }

private:
    void chooseCoin(int type);

    int m_moneyType = 1;
    QPointer<Button> m_uBiBtn;
    QPointer<Button> m_tongBiBtn;
    QPointer<QWidget> m_signView;
    QPointer<TableView> m_tableView;
    QPointer<ImageView> m_headImage;
    QPointer<Label> m_amount;
    QPointer<Label> m_coin;
    QPointer<Label> m_count;
};
