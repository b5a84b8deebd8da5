#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

#include "app/BaseViewController.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <QPointer>


// "充值": an amount, then (with a pay password) a signed order from the server paid through the
// payment service; without one, the SMS identity check and a new pay password first, after
// which a top-up outside mainland opens the partner's web checkout. The success notice follows
// a completed payment only; a failed one says so.
class TONewWalletRechargeOneViewController : public BaseViewController,
                                             public TableViewDataSource,
                                             public TableViewDelegate {
    Q_OBJECT
public:
    explicit TONewWalletRechargeOneViewController(QObject* parent = nullptr);
    ~TONewWalletRechargeOneViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void creatUI() override;

    [[nodiscard]] QString preaRechargeType() const { return m_preaRechargeType; }
    void setPreaRechargeType(const QString& type) { m_preaRechargeType = type; }
    [[nodiscard]] QString token() const { return m_token; }

    void rechargeMoneyTFTextChanged(TextField* field);
    void tapNextButton(Button* sender);
    void aliPay();
    void requestSign();
    void gotoPayWithSign(const QVariant& sign);
    void addNoticeView();
    void setPayPassword();
    void setPayPwdSuccess();
    void payPalPay();
    void WChatPay();
    [[nodiscard]] static QString generateTradeNO();

    // The order amount ("%.2f" of the typed value) and the partner's whole cents of it.
    [[nodiscard]] static QString orderAmount(const QString& typed);
    [[nodiscard]] static QString totalFee(const QString& typed);
    // Whether the amount text enables "下一步".
    [[nodiscard]] static bool isRechargeAmount(const QString& typed);
    // The partner checkout address for the current user and the typed amount.
    [[nodiscard]] QString checkoutAddress() const;

    [[nodiscard]] TextField* rechargeMoneyTF() const { return m_rechargeMoneyTF; }
    [[nodiscard]] Label* moneyLabel() const { return m_moneyLabel; }
    [[nodiscard]] Button* nextButton() const { return m_nextButton; }
    [[nodiscard]] QWidget* noticeView() const { return m_noticeView; }
    [[nodiscard]] TableView* tableView() const { return m_tableView; }

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    void removeNotice();

    QString m_preaRechargeType;
    QString m_token;
    QPointer<TextField> m_rechargeMoneyTF;
    QPointer<Label> m_moneyLabel;
    QPointer<Button> m_nextButton;
    QPointer<QWidget> m_noticeView;
    QPointer<TableView> m_tableView;
};
