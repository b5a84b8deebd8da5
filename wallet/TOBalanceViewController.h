#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/text/Label.h"

#include "app/BaseViewController.h"
#include "platform/ui/lists/CollectionViewDataSource.h"
#include "platform/ui/lists/CollectionViewDelegate.h"

#include <QPointer>

class QLinearGradient;

// "我的钱包" (change): the change balance fetched on every appearance and on
// "NOTIFICATION_REFRESH_WALLETBALANCE", top-up and withdrawal buttons, the "零钱明细" bar button
// and a grid of top-up, payment code and receipt code.
class TOBalanceViewController : public BaseViewController,
                                public CollectionViewDataSource,
                                public CollectionViewDelegateFlowLayout {
    Q_OBJECT
public:
    explicit TOBalanceViewController(QObject* parent = nullptr);
    ~TOBalanceViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void creatUI() override;

    void refreshMoney();
    void rechargeBtnClicked(Button* sender);
    void withDrawBtnClicked(Button* sender);
    void tapRightNavigationBar(Button* sender) override;
    // A vertical gradient from startColor to endColor over the view's bounds; applied nowhere.
    [[nodiscard]] static QLinearGradient setChangeColorWithView(QWidget* view, const QColor& startColor,
                                                               const QColor& endColor);

    [[nodiscard]] Label* moneyLabel() const { return m_moneyLabel; }
    [[nodiscard]] Button* rechargeBtn() const { return m_rechargeBtn; }
    [[nodiscard]] Button* withdrawBtn() const { return m_withdrawBtn; }
    [[nodiscard]] Button* accountYUEBtn() const { return m_accountYUEBtn; }
    [[nodiscard]] CollectionView* collectView() const { return m_collectView; }
    [[nodiscard]] int balanceFetches() const { return m_fetches; }

    int collectionViewNumberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                             const IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;

private:
    QPointer<Label> m_moneyLabel;
    QPointer<Button> m_rechargeBtn;
    QPointer<Button> m_withdrawBtn;
    QPointer<Button> m_accountYUEBtn;
    QPointer<CollectionView> m_collectView;
    int m_fetches = 0;
};
