#pragma once

#include "media/SGAssetModel.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/CollectionView.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <limits>

class Button;

// The multi-image picker's photo grid of one album: four columns of thumbnails, each with a
// check button; at most maxCount photos can be checked. "完成" hands the chosen photos to the
// picker's blocks and closes it; a tap on a photo opens the browser. When the picker shows the
// camera, the camera roll's grid starts with the camera cell (the photos follow it).
class SGCollectionController final : public ViewController,
                                     public CollectionViewDataSource,
                                     public CollectionViewDelegate,
                                     public ImagePickerControllerDelegate {
    Q_OBJECT
public:
    explicit SGCollectionController(QObject* parent = nullptr);

    // Lists the album's photos (videos are left out), in album order.
    void setGroup(const PhotoAlbum& group);
    [[nodiscard]] PhotoAlbum group() const { return m_group; }
    // How many photos may still be checked.
    void setMaxCount(qint64 count) { m_maxCount = count; }
    [[nodiscard]] qint64 maxCount() const { return m_maxCount; }

    [[nodiscard]] const QList<SGAssetModelPtr>& assetModels() const { return m_assetModels; }
    [[nodiscard]] const QList<SGAssetModelPtr>& selectedModels() const { return m_selectedModels; }
    [[nodiscard]] const QList<QImage>& selectedImages() const { return m_selectedImages; }
    [[nodiscard]] CollectionView* collectionView() const { return m_collectionView; }

    // The check button of a cell: flips the photo at the button's tag, unless the limit refuses.
    void buttonClicked(Button* button);
    // Flips the photo at index as its button would; false when the limit refused it.
    bool toggleSelectionAtIndex(int index);
    // Opens the browser at index.
    void openBrowserAtIndex(int index);
    // "完成": hands the chosen photos over and closes the picker.
    void finishSelecting();

    // Whether item 0 is the camera cell; the item of the photo at index.
    [[nodiscard]] bool showsCameraCell() const;
    [[nodiscard]] int itemForPhotoAtIndex(int index) const { return index + (showsCameraCell() ? 1 : 0); }
    // The camera cell's tap: the camera over the picker, or "相机不可用" without one.
    void openCamera();
    [[nodiscard]] ImagePickerController* cameraPicker() const { return m_cameraPicker; }
    // A photo taken: saved into the camera roll, added at the end and checked when the limit
    // allows (else the tip); the picker's didTakePhoto hears of it.
    void imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original) override;
    void imagePickerDidCancel(ImagePickerController* picker) override;

    int collectionViewNumberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void addTakenPhoto(const QString& path, const QImage& image);

    PhotoAlbum m_group;
    qint64 m_maxCount = std::numeric_limits<qint64>::max();
    QList<SGAssetModelPtr> m_assetModels;
    QList<SGAssetModelPtr> m_selectedModels;
    QList<QImage> m_selectedImages;
    QPointer<CollectionView> m_collectionView;
    QPointer<ImagePickerController> m_cameraPicker;
};
