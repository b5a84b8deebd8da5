/*
 * Shows one album's photos in a grid, keeps track of which are checked and delivers them to the
 * enclosing picker's blocks. setGroup turns the album into shared SGAssetModel objects, and the
 * cells, the browser and the final hand-over work from that one list. A photo's index in it is one
 * less than its grid item while the camera cell is shown, so conversions consult showsCameraCell.
 * Checking by button or after taking a photo goes through toggleSelectionAtIndex, which weighs the
 * limit.
 */
#include "media/SGCollectionController.h"

#include "app/AppLocalizedString.h"
#include "media/SGCameraCell.h"
#include "media/SGImagePickerController.h"
#include "media/SGPhotoBrowser.h"
#include "media/SGShowCell.h"
#include "media/SGTip.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/CollectionViewFlowLayout.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <vector>

SGCollectionController::SGCollectionController(QObject* parent)
    : ViewController(parent)
{
}

// May run before the view exists, as when the album list fills a grid it is about to push; the
// reload is then skipped and the new grid reads the models when it first loads.
void SGCollectionController::setGroup(const PhotoAlbum& group)
{
    m_group = group;
    m_assetModels.clear();
    PhotoAlbum photos = group;
    photos.setAssetsFilter(PhotoAlbum::Filter::AllAssets);
    for (const PhotoAsset& asset : photos.assets()) {
        if (!asset.isPhoto())
            continue;
        auto model = std::make_shared<SGAssetModel>();
        model->imageURL = asset.url();
        // Takes only what is cached already; finishSelecting makes a missing thumbnail if the
        // photo is chosen and thumbnails are wanted.
        model->thumbnail = asset.cachedThumbnail();
        m_assetModels.append(model);
    }
    if (m_collectionView)
        m_collectionView->reloadData();
}

void SGCollectionController::viewDidLoad()
{
    ViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), Qt::white);
    auto* titleView = new QWidget;
    Geometry::setFrame(titleView, QRectF(0, 0, 100, 30));
    auto* title = new Label(AppLocalizedString(QStringLiteral("多选图片")), titleView);
    title->setTextColor(Qt::white);
    title->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(title, QRectF(0, 0, 100, 30));
    navigationItem()->setTitleView(titleView);
    navigationItem()->setRightBarButtonItem(
        new BarButtonItem(AppLocalizedString(QStringLiteral("完成")), BarButtonItem::Style::Plain, [this](BarButtonItem&) { finishSelecting(); }, this));

    auto* layout = new CollectionViewFlowLayout;
    layout->setMinimumLineSpacing(10);
    layout->setMinimumInteritemSpacing(10);
    layout->setSectionInset(QMarginsF(10, 10, 10, 10));
    // The 50 is five gaps of 10: two side insets and three spacings between four columns. A
    // 390-wide screen gives cells of 85, and 4 * 85 + 50 is 390 again.
    const double side = (Screen::bounds().width() - 50) / 4;
    layout->setItemSize(QSizeF(side, side));
    m_collectionView = new CollectionView(Geometry::bounds(view()), layout, view());
    m_collectionView->setObjectName(QStringLiteral("sgGrid"));
    Geometry::setBackgroundColor(m_collectionView, Qt::white);
    m_collectionView->registerClass<SGShowCell>(QStringLiteral("Cell"));
    m_collectionView->registerClass<SGCameraCell>(QStringLiteral("CameraCell"));
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
}

// The flag lives in the picker, so this is false until the controller is in an
// SGImagePickerController's stack; grid items and photo indexes are then equal.
bool SGCollectionController::showsCameraCell() const
{
    auto* picker = qobject_cast<SGImagePickerController*>(navigationController());
    return picker && picker->showsCamera() && m_group.type() == PhotoAlbum::kTypeSavedPhotos;
}

int SGCollectionController::collectionViewNumberOfItemsInSection(CollectionView*, int)
{
    return int(m_assetModels.size()) + (showsCameraCell() ? 1 : 0);
}

CollectionViewCell* SGCollectionController::collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                                                 const IndexPath& indexPath)
{
    const bool camera = showsCameraCell();
    if (camera && indexPath.item() == 0)
        return collectionView->dequeueReusableCell(QStringLiteral("CameraCell"), indexPath);
    const int index = indexPath.item() - (camera ? 1 : 0);
    auto* cell = static_cast<SGShowCell*>(collectionView->dequeueReusableCell(QStringLiteral("Cell"), indexPath));
    if (index >= 0 && index < m_assetModels.size())
        cell->setModel(m_assetModels.at(index), index);
    QPointer<SGCollectionController> self(this);
    cell->setButtonClicked([self](Button* button) {
        if (self)
            self->buttonClicked(button);
    });
    return cell;
}

void SGCollectionController::collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath)
{
    collectionView->deselectItemAtIndexPath(indexPath, false);
    const bool camera = showsCameraCell();
    if (camera && indexPath.item() == 0) {
        openCamera();
        return;
    }
    openBrowserAtIndex(indexPath.item() - (camera ? 1 : 0));
}

void SGCollectionController::openCamera()
{
    // The navigation controller presents when there is one. A tap while the camera or an alert is
    // already up is ignored.
    ViewController* host = navigationController() ? static_cast<ViewController*>(navigationController()) : this;
    if (m_cameraPicker || host->presentedViewController())
        return;
    if (!ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera)) {
        auto* none = new AlertController(AppLocalizedString(QStringLiteral("温馨提示")), AppLocalizedString(QStringLiteral("相机不可用")));
        none->addAction(AppLocalizedString(QStringLiteral("确定")), AlertAction::Style::Cancel);
        host->presentViewController(none, true);
        return;
    }
    auto* camera = new ImagePickerController(ImagePickerController::SourceType::Camera);
    camera->setPickerDelegate(this);
    m_cameraPicker = camera;
    host->presentViewController(camera, true);
}

void SGCollectionController::imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original)
{
    if (picker)
        picker->dismissViewController(true);
    m_cameraPicker = nullptr;
    if (original.isNull())
        return;
    // The save answers through a callback, which checks that the controller still exists. On an
    // error only the tip appears: no photo is added and didTakePhoto is not called.
    QPointer<SGCollectionController> self(this);
    PhotoLibrary::saveImageToCameraRoll(original, [self, original](const QString& error, const QString& path) {
        if (!self)
            return;
        if (!error.isEmpty()) {
            SGTip::loadTipWithContent(error, self->view());
            return;
        }
        self->addTakenPhoto(path, original);
    });
}

void SGCollectionController::imagePickerDidCancel(ImagePickerController* picker)
{
    if (picker)
        picker->dismissViewController(true);
    m_cameraPicker = nullptr;
}

// Outside the camera roll the model is not appended, so indexOf gives -1 and only the picker's
// block hears of the photo. In a camera roll of 5 photos the new one gets index 5, which is item 6
// behind the camera cell.
void SGCollectionController::addTakenPhoto(const QString& path, const QImage& image)
{
    const PhotoAsset asset(path);
    auto model = std::make_shared<SGAssetModel>();
    model->imageURL = asset.url();
    if (m_group.type() == PhotoAlbum::kTypeSavedPhotos)
        m_assetModels.append(model);
    const int index = int(m_assetModels.indexOf(model));
    if (index >= 0) {
        if (m_collectionView) {
            m_collectionView->reloadData();
            // Lays out the reloaded items at once, so the scroll knows the new item's position and
            // the toggle below can find its cell.
            m_collectionView->layoutIfNeeded();
            m_collectionView->scrollToItemAtIndexPath(IndexPath::forItem(itemForPhotoAtIndex(index), 0),
                                                      CollectionViewScrollPosition::Bottom, false);
        }
        // Checked like a tap on its button: the limit may refuse it (the tip says so).
        toggleSelectionAtIndex(index);
    }
    auto* picker = qobject_cast<SGImagePickerController*>(navigationController());
    if (picker && picker->didTakePhoto())
        picker->didTakePhoto()(image);
}

void SGCollectionController::buttonClicked(Button* button)
{
    if (!button)
        return;
    const int index = Geometry::tag(button);
    if (index < 0 || index >= m_assetModels.size())
        return;
    // Read before the toggle, which may itself change this button through its cell; reading it
    // afterwards would invert the result.
    const bool wanted = !button->isSelected();
    if (toggleSelectionAtIndex(index))
        button->setSelected(wanted);
    else
        button->setSelected(false);
}

// m_maxCount is what is left of the limit: from 2, two checks bring it to 0, a third is refused
// with the tip, and unchecking one puts it back to 1. An index outside the list also gives false,
// but without a tip.
bool SGCollectionController::toggleSelectionAtIndex(int index)
{
    if (index < 0 || index >= m_assetModels.size())
        return false;
    const SGAssetModelPtr& model = m_assetModels.at(index);
    if (!model->isSelected) {
        if (m_maxCount <= 0) {
            SGTip::loadTipWithContent(AppLocalizedString(QStringLiteral("已超出最大数目")), view());
            return false;
        }
        model->isSelected = true;
        --m_maxCount;
    } else {
        model->isSelected = false;
        ++m_maxCount;
    }
    if (m_collectionView)
        if (auto* cell = dynamic_cast<SGShowCell*>(m_collectionView->cellForItemAtIndexPath(IndexPath::forItem(itemForPhotoAtIndex(index), 0))))
            cell->selectedButton()->setSelected(model->isSelected);
    return true;
}

void SGCollectionController::openBrowserAtIndex(int index)
{
    if (index < 0 || index >= m_assetModels.size())
        return;
    auto* browser = new SGPhotoBrowser;
    // The list holds shared pointers, so the browser works on the same models as the grid and not
    // on separate copies of their state.
    browser->setAssetModels(m_assetModels);
    browser->setCurrentIndex(index);
    browser->show();
}

void SGCollectionController::finishSelecting()
{
    auto* picker = qobject_cast<SGImagePickerController*>(navigationController());
    if (!picker) {
        dismissViewController(true);
        return;
    }
    // A second "完成" while the picker is closing would hand the same photos over again.
    if (picker->isBeingDismissed())
        return;
    // Held as local copies, so a decode still pending can call its block after the picker is gone.
    const SGImagePickerController::ImagesBlock imagesBlock = picker->didFinishSelectImages();
    const SGImagePickerController::ImagesBlock thumbnailsBlock = picker->didFinishSelectThumbnails();
    if (!imagesBlock && !thumbnailsBlock) {
        picker->dismiss();
        return;
    }
    m_selectedModels.clear();
    for (const SGAssetModelPtr& model : m_assetModels)
        if (model->isSelected)
            m_selectedModels.append(model);

    // With nothing checked this block is not called at all, while the thumbnails block below still
    // receives an empty list.
    if (imagesBlock && !m_selectedModels.isEmpty()) {
        // Every picture is decoded before the block runs once, with the pictures in album
        // order; one that cannot be read is left out.
        struct Gathering {
            std::vector<QImage> images;
            qsizetype remaining = 0;
        };
        auto gathering = std::make_shared<Gathering>();
        gathering->images.resize(size_t(m_selectedModels.size()));
        // Set to the full count before the first request, so an early answer cannot finish the
        // gathering. For 3 photos it runs 3, 2, 1, 0, and only the last answer builds the list.
        // Answers come on the main thread, so the count needs no lock.
        gathering->remaining = m_selectedModels.size();
        QPointer<SGCollectionController> self(this);
        for (qsizetype i = 0; i < m_selectedModels.size(); ++i) {
            // loadOriginalImage is needed here because it answers with a null image for an
            // unreadable picture; originalImage stays silent then, and the count would never reach
            // zero. The captured i keeps album order whatever order the answers come in.
            m_selectedModels.at(i)->loadOriginalImage([gathering, i, self, imagesBlock](const QImage& image) {
                gathering->images[size_t(i)] = image;
                if (--gathering->remaining > 0)
                    return;
                QList<QImage> images;
                for (const QImage& each : gathering->images)
                    if (!each.isNull())
                        images.append(each);
                // Only this record needs the controller; the block runs even if the grid has gone.
                if (self)
                    self->m_selectedImages = images;
                imagesBlock(images);
            });
        }
    }
    if (thumbnailsBlock) {
        QList<QImage> thumbnails;
        for (const SGAssetModelPtr& model : m_selectedModels) {
            // Made on the spot and kept in the model for later use. The result is appended even if
            // null, so this list has one entry per chosen photo, unlike the list of full pictures.
            if (model->thumbnail.isNull())
                model->thumbnail = PhotoLibrary::assetForURL(model->imageURL).thumbnail();
            thumbnails.append(model->thumbnail);
        }
        thumbnailsBlock(thumbnails);
    }
    // Closing does not wait for the pictures, so the images block may run while the picker is
    // going away or after it.
    picker->dismiss();
}
