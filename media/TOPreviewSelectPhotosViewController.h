#pragma once

#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/overlays/ActionSheet.h"

#include <QList>
#include <QPointer>

#include <functional>

class BarButtonItem;

// A full-screen pager over a caller's photos that lets the user delete photos after a
// confirmation; going back hands the remaining list to previewPhotoBlock. The caller sets
// photosArray, photoIndex and previewPhotoBlock, then pushes it.
class TOPreviewSelectPhotosViewController final : public ViewController,
                                                  public CollectionViewDataSource,
                                                  public CollectionViewDelegate,
                                                  public ActionSheetDelegate {
    Q_OBJECT
public:
    using PreviewPhotoBlock = std::function<void(const QList<PhotoAsset>& photos)>;

    explicit TOPreviewSelectPhotosViewController(QObject* parent = nullptr);

    void setPhotosArray(const QList<PhotoAsset>& photos) { m_photosArray = photos; }
    [[nodiscard]] const QList<PhotoAsset>& photosArray() const { return m_photosArray; }
    void setPhotoIndex(int index) { m_photoIndex = index; }
    [[nodiscard]] int photoIndex() const { return m_photoIndex; }
    void setPreviewPhotoBlock(PreviewPhotoBlock block) { m_previewPhotoBlock = std::move(block); }
    // The working list shown and edited (filled from photosArray when the view loads).
    [[nodiscard]] const QList<PhotoAsset>& imagesArray() const { return m_imagesArray; }
    [[nodiscard]] CollectionView* collectionView() const { return m_collectionView; }
    [[nodiscard]] BarButtonItem* deleteItem() const { return m_deleteItem; }

    // The page shown: the horizontal offset over the screen width, truncated.
    [[nodiscard]] int currentIndex() const;
    void scrollToPage(int index);
    // The right item: asks before deleting the page shown.
    void deletePhoto();
    // The confirmed delete of the page shown.
    void deleteCurrentPhoto();
    // The left item: hands the remaining list back and pops.
    void goBack();
    // A tap on a page: the navigation and status bars hide or show.
    void toggleBars();
    [[nodiscard]] bool barsHidden() const { return m_barsHidden; }

    int collectionViewNumberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void updateTitle();

    QList<PhotoAsset> m_photosArray;
    int m_photoIndex = 0;
    PreviewPhotoBlock m_previewPhotoBlock;
    QList<PhotoAsset> m_imagesArray;
    QPointer<CollectionView> m_collectionView;
    QPointer<BarButtonItem> m_deleteItem;
    bool m_barsHidden = false;
};
