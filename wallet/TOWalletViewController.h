#pragma once

#include "app/BaseViewController.h"
#include "wallet/TOCustomWalletCollectionView.h"
#include "wallet/TOCustomWalletView.h"

#include <QPointer>

#include <functional>

// "我的钱包": the payment-method header (change, bank cards) above the service grid.
class TOWalletViewController : public BaseViewController,
                               public TOCustomWalletViewDelegate,
                               public TOCustomWalletCollectionViewDelegate {
    Q_OBJECT
public:
    using ScreenMaker = std::function<ViewController*()>;

    explicit TOWalletViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void creatUI() override;

    void customWalletViewButtonClicked(int tag) override;
    void customWalletCollectionViewCellClicked(const std::shared_ptr<TOWalletServiceModel>& model) override;

    // The screen a grid entry names: a new screen from the fixed table of makers, or nothing
    // for a name the table does not hold.
    [[nodiscard]] static ViewController* screenNamed(const QString& className);

    [[nodiscard]] TOCustomWalletView* headerView() const { return m_headerView; }
    [[nodiscard]] TOCustomWalletCollectionView* collectionView() const { return m_collectionView; }

private:
    QPointer<TOCustomWalletView> m_headerView;
    QPointer<TOCustomWalletCollectionView> m_collectionView;
};
