#pragma once

#include "media/TOBottomButtonView.h"
#include "media/TOPhotoListCell.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/CollectionView.h"

#include <QList>
#include <QPointer>

#include <functional>

// The photo grid of one album: four columns of thumbnails with check buttons, a bottom bar
// with preview and send. Send hands the chosen photos to selectPhotoBlock and closes the
// presented picker. At most maxSelectCount photos can be checked (0: no limit).
class TOPhotoListViewController final : public ViewController,
                                        public CollectionViewDataSource,
                                        public CollectionViewDelegate,
                                        public TOBottomButtonViewDelegate,
                                        public TOPhotoListCellDelegate {
    Q_OBJECT
public:
    using SelectPhotoBlock = std::function<void(const QList<PhotoAsset>& photos)>;

    explicit TOPhotoListViewController(QObject* parent = nullptr);

    void setAssetsGroup(const PhotoAlbum& album) { m_assetsGroup = album; }
    [[nodiscard]] PhotoAlbum assetsGroup() const { return m_assetsGroup; }
    void setSelectPhotoBlock(SelectPhotoBlock block) { m_selectPhotoBlock = std::move(block); }
    [[nodiscard]] const SelectPhotoBlock& selectPhotoBlock() const { return m_selectPhotoBlock; }
    void setMaxSelectCount(qint64 count) { m_maxSelectCount = count; }
    [[nodiscard]] qint64 maxSelectCount() const { return m_maxSelectCount; }

    [[nodiscard]] const QList<PhotoAsset>& assetsGroupPhotosArray() const { return m_assetsGroupPhotosArray; }
    [[nodiscard]] const QList<bool>& selectPhotoTagArray() const { return m_selectPhotoTagArray; }
    [[nodiscard]] const QList<PhotoAsset>& selectPhotosArray() const { return m_selectPhotosArray; }
    [[nodiscard]] const QList<IndexPath>& indexPathArray() const { return m_indexPathArray; }
    [[nodiscard]] const QList<PhotoAsset>& photosArray() const { return m_photosArray; }
    [[nodiscard]] qint64 selectCount() const { return m_selectCount; }
    void setSelectCount(qint64 count);
    [[nodiscard]] CollectionView* collectionView() const { return m_collectionView; }
    [[nodiscard]] TOBottomButtonView* bottomButtonView() const { return m_bottomButtonView; }

    // Lists the album again and redraws the grid.
    void reloadData();
    // Flips the check of the photo at item; false (with a toast) when the limit refuses it.
    bool checkPhotoAtIndex(int item);
    // Hands the selection to the block (the preview's list when it returned one) and closes.
    void cancleButtonOnClick();
    // The back item: the album list (the one below when there is one, never a second).
    void backToAlbumList();
    // Opens the all-photos preview at item.
    void openPreviewAtIndex(int item);

    // CollectionViewDataSource / CollectionViewDelegate
    int collectionViewNumberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;
    // TOBottomButtonViewDelegate
    void bottomButtonViewDidClickOnPreviewButton(TOBottomButtonView* view, Button* button) override;
    void bottomButtonViewDidClickOnSendButton(TOBottomButtonView* view, Button* button) override;
    // TOPhotoListCellDelegate
    void photoListCellDidClickOnCheckButton(TOPhotoListCell* cell, Button* checkButton) override;

protected:
    void viewDidLoad() override;

private:
    void customNavigationBar();
    void acquirePhotoGroupDatas();
    void createBottomButtonView();
    void createCollectionView();

    PhotoAlbum m_assetsGroup;
    SelectPhotoBlock m_selectPhotoBlock;
    qint64 m_maxSelectCount = 0;
    QPointer<TOBottomButtonView> m_bottomButtonView;
    QPointer<CollectionView> m_collectionView;
    QList<PhotoAsset> m_assetsGroupPhotosArray;
    QList<bool> m_selectPhotoTagArray;
    QList<PhotoAsset> m_selectPhotosArray;
    QList<IndexPath> m_indexPathArray;
    QList<PhotoAsset> m_photosArray;
    qint64 m_selectCount = 0;
};
