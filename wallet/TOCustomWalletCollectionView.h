/*
 * Declares the service grid and the interface through which it reports a tapped entry. The grid
 * acts as both data source and delegate of the collection view it contains, so layout questions
 * and taps come back to the same object. Section 0 maps item numbers directly to positions in the
 * entry list.
 */
#pragma once

#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/CollectionViewDataSource.h"
#include "platform/ui/lists/CollectionViewDelegate.h"

#include <QPointer>

#include <memory>

class CollectionView;
class TOWalletServiceModel;

class TOCustomWalletCollectionViewDelegate {
public:
    virtual ~TOCustomWalletCollectionViewDelegate() = default;
    // The empty body makes overriding optional; a delegate without an override ignores taps.
    virtual void customWalletCollectionViewCellClicked(const std::shared_ptr<TOWalletServiceModel>& model) {}
};

// The wallet home's service grid: section 0 the service entries ("  自定义服务"), section 1
// nine blank cells under "第三方服务"; three cells a line.
class TOCustomWalletCollectionView final : public View,
                                           public CollectionViewDataSource,
                                           public CollectionViewDelegateFlowLayout {
public:
    explicit TOCustomWalletCollectionView(const QRectF& frame, QWidget* parent = nullptr);

    // The delegate is not owned: it must outlive the grid or be reset to null, and with null a tap
    // is dropped.
    void setDelegate(TOCustomWalletCollectionViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] CollectionView* collectionView() const { return m_collectionView; }
    [[nodiscard]] const QList<std::shared_ptr<TOWalletServiceModel>>& dataArray() const { return m_dataArray; }
    [[nodiscard]] const QList<std::shared_ptr<TOWalletServiceModel>>& thirdArray() const { return m_thirdArray; }

    int numberOfSectionsInCollectionView(CollectionView* collectionView) override;
    int collectionViewNumberOfItemsInSection(CollectionView* collectionView, int section) override;
    // Serves both sections with one cell class; outside section 0 the cell comes back cleared.
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                             const IndexPath& indexPath) override;
    CollectionReusableView* collectionViewViewForSupplementaryElementOfKindAtIndexPath(
        CollectionView* collectionView, const QString& kind, const IndexPath& indexPath) override;
    // Passes on taps in section 0 and ignores the blank cells.
    void collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;

    void resizeEvent(QResizeEvent* event) override;

private:
    // Run once from the constructor, after m_dataArray is filled.
    void customCollectionViewWithFrame(const QRectF& frame);

    TOCustomWalletCollectionViewDelegate* m_delegate = nullptr;
    QList<std::shared_ptr<TOWalletServiceModel>> m_dataArray;
    QList<std::shared_ptr<TOWalletServiceModel>> m_thirdArray;
    // A child widget that Qt deletes along with this view; the QPointer turns null when that
    // happens.
    QPointer<CollectionView> m_collectionView;
};
