#pragma once

#include "media/SGAssetModel.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/CollectionView.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <limits>

class Button;

// The multi-image picker's photo grid of one album: four columns of thumbnails, each with a
// check button; at most maxCount photos can be checked. "完成" hands the chosen photos to the
// picker's blocks and closes it; a tap on a photo opens the browser.
class SGCollectionController final : public ViewController, public CollectionViewDataSource, public CollectionViewDelegate {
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

    int collectionViewNumberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    PhotoAlbum m_group;
    qint64 m_maxCount = std::numeric_limits<qint64>::max();
    QList<SGAssetModelPtr> m_assetModels;
    QList<SGAssetModelPtr> m_selectedModels;
    QList<QImage> m_selectedImages;
    QPointer<CollectionView> m_collectionView;
};
