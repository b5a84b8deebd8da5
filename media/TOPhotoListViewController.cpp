/*
 * Shows the photos of one album as a grid and keeps track of which are checked. Listing the album
 * builds two lists that run in step, photos and check flags, and an item number indexes both.
 * Checked photos are kept in a second pair, photos and their grid positions, in the order they
 * were checked. Clicks on a cell's check button and toggles in both previews go through
 * checkPhotoAtIndex, which updates flag, cell, pair and count together. Sending passes the result
 * to the stored block and dismisses the picker.
 */
#include "media/TOPhotoListViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "media/TOPhotoGroupViewController.h"
#include "media/TOPreviewAllPhotosViewController.h"
#include "media/TOPreviewPhotoViewController.h"
#include "media/TOSendButton.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

TOPhotoListViewController::TOPhotoListViewController(QObject* parent)
    : ViewController(parent)
{
}

void TOPhotoListViewController::viewDidLoad()
{
    // The grid is created before the album is listed, because listing returns early without a
    // collection view and would then neither load nor scroll it.
    ViewController::viewDidLoad();
    customNavigationBar();
    createCollectionView();
    acquirePhotoGroupDatas();
    createBottomButtonView();
}

void TOPhotoListViewController::customNavigationBar()
{
    auto* back = new BarButtonItem(Images::named(QStringLiteral("new_back")), BarButtonItem::Style::Plain,
                                   [this](BarButtonItem&) { backToAlbumList(); }, this);
    navigationItem()->setLeftBarButtonItem(back);
    auto* send = new BarButtonItem(AppLocalizedString(QStringLiteral("发送")), BarButtonItem::Style::Plain,
                                   [this](BarButtonItem&) { cancleButtonOnClick(); }, this);
    send->setTintColor(Qt::white);
    send->setFont(Fonts::systemFont(18));
    navigationItem()->setRightBarButtonItem(send);
}

void TOPhotoListViewController::createCollectionView()
{
    QWidget* root = view();
    const QRectF screen = Screen::bounds();
    auto* layout = new CollectionViewFlowLayout;
    // Four cells and three gaps of 4 fill the width: at 375 each side is (375 - 12) / 4 = 90.75,
    // and 4 * 90.75 + 3 * 4 = 375. The screen width stands in while the root view has no width
    // yet.
    const double side = (Geometry::bounds(root).width() > 0 ? Geometry::bounds(root).width() : screen.width());
    layout->setItemSize(QSizeF((side - 12) / 4, (side - 12) / 4));
    layout->setMinimumLineSpacing(4);
    layout->setMinimumInteritemSpacing(4);
    m_collectionView = new CollectionView(layout, root);
    m_collectionView->setObjectName(QStringLiteral("photoGrid"));
    Geometry::setBackgroundColor(m_collectionView, Qt::white);
    m_collectionView->setShowsVerticalScrollIndicator(false);
    // The cell source dequeues by this identifier and casts without a check, so the class
    // registered here must stay TOPhotoListCell.
    m_collectionView->registerClass<TOPhotoListCell>(QStringLiteral("photoListCell"));
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    Geometry::setFrame(m_collectionView, QRectF(0, 0, screen.width(), Geometry::bounds(root).height() - TOSendButton::barHeight()));
}

void TOPhotoListViewController::createBottomButtonView()
{
    QWidget* root = view();
    const double bar = TOSendButton::barHeight();
    m_bottomButtonView = new TOBottomButtonView(root);
    Geometry::setFrame(m_bottomButtonView, QRectF(0, Geometry::bounds(root).height() - bar, Screen::bounds().width(), bar));
    m_bottomButtonView->setDelegate(this);
    // A count set before the bar existed was only stored, so the bar picks it up here.
    m_bottomButtonView->setPhotosCount(m_selectCount);
    m_bottomButtonView->show();
}

void TOPhotoListViewController::acquirePhotoGroupDatas()
{
    // Both lists are emptied and refilled together, since the same item number is used to read
    // either of them.
    m_assetsGroupPhotosArray.clear();
    m_selectPhotoTagArray.clear();
    PhotoAlbum album = m_assetsGroup;
    album.setAssetsFilter(PhotoAlbum::Filter::AllPhotos);
    for (const PhotoAsset& asset : album.assets()) {
        // Skipped entries get no item number: a photo, a video and a photo become items 0 and 1.
        if (!asset.isPhoto())
            continue;
        m_assetsGroupPhotosArray.append(asset);
        m_selectPhotoTagArray.append(false);
    }
    // Selections made before a re-listing follow their photos.
    for (int i = 0; i < m_selectPhotosArray.size(); ++i) {
        // If a checked photo moved from item 3 to item 4, flag 4 is set and its stored position is
        // rewritten to 4. The previews and the unchecking code use that position to find the
        // photo.
        const int at = int(m_assetsGroupPhotosArray.indexOf(m_selectPhotosArray.at(i)));
        if (at >= 0) {
            m_selectPhotoTagArray[at] = true;
            m_indexPathArray[i] = IndexPath::forItem(at, 0);
        }
    }
    // Before the view has loaded only the lists are refreshed; viewDidLoad lists the album again
    // once the grid exists.
    if (!m_collectionView)
        return;
    m_collectionView->reloadData();
    if (!m_assetsGroupPhotosArray.isEmpty()) {
        // Layout comes before the scroll so that the scroll works on the reloaded items. The
        // target is the last photo, item 9 of 10, and an empty album skips the step because it has
        // none.
        m_collectionView->layoutIfNeeded();
        m_collectionView->scrollToItemAtIndexPath(IndexPath::forItem(int(m_assetsGroupPhotosArray.size()) - 1, 0),
                                                  CollectionViewScrollPosition::Bottom, true);
    }
}

void TOPhotoListViewController::reloadData()
{
    acquirePhotoGroupDatas();
}

void TOPhotoListViewController::setSelectCount(qint64 count)
{
    m_selectCount = count;
    if (m_bottomButtonView)
        m_bottomButtonView->setPhotosCount(count);
}

int TOPhotoListViewController::collectionViewNumberOfItemsInSection(CollectionView*, int)
{
    return int(m_assetsGroupPhotosArray.size());
}

CollectionViewCell* TOPhotoListViewController::collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                                                      const IndexPath& indexPath)
{
    auto* cell = static_cast<TOPhotoListCell*>(collectionView->dequeueReusableCell(QStringLiteral("photoListCell"), indexPath));
    const int item = indexPath.item();
    // An item outside the current list gets its cell back unfilled, without reading past the
    // lists.
    if (item < 0 || item >= m_assetsGroupPhotosArray.size())
        return cell;
    cell->setDelegate(this);
    cell->setAsset(m_assetsGroupPhotosArray.at(item));
    // Cells are reused, so the check state is set from the flag on each fill; otherwise a cell
    // could show the state of the photo it held before.
    cell->checkButton()->setSelected(m_selectPhotoTagArray.at(item));
    return cell;
}

void TOPhotoListViewController::collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath)
{
    collectionView->deselectItemAtIndexPath(indexPath, false);
    openPreviewAtIndex(indexPath.item());
}

void TOPhotoListViewController::openPreviewAtIndex(int item)
{
    if (item < 0 || item >= m_assetsGroupPhotosArray.size() || !navigationController())
        return;
    auto* preview = new TOPreviewAllPhotosViewController;
    preview->setPhotoIndex(item);
    preview->setPhotoListViewController(this);
    preview->setSelectImagesArray(m_selectPhotosArray);
    // Must come before setIndexPathArray: this call creates the preview's flags, and positions are
    // ignored while there are no flags to set.
    preview->setAllImagesArray(m_assetsGroupPhotosArray);
    preview->setIndexPathArray(m_indexPathArray);
    // The block holds a guarded pointer, so once the grid is gone it answers false and the preview
    // leaves its page as it was.
    QPointer<TOPhotoListViewController> grid(this);
    preview->setCheckButtonBlock([grid](qsizetype index) { return grid && grid->checkPhotoAtIndex(int(index)); });
    navigationController()->pushViewController(preview, true);
}

void TOPhotoListViewController::photoListCellDidClickOnCheckButton(TOPhotoListCell* cell, Button*)
{
    if (!m_collectionView)
        return;
    // The position is looked up at click time because a reused cell can stand for a different
    // photo than before. A cell without a valid position is ignored.
    const IndexPath path = m_collectionView->indexPathForCell(cell);
    if (path.isValid())
        checkPhotoAtIndex(path.item());
}

bool TOPhotoListViewController::checkPhotoAtIndex(int item)
{
    if (item < 0 || item >= m_selectPhotoTagArray.size())
        return false;
    const bool on = !m_selectPhotoTagArray.at(item);
    // Only checking is limited, never unchecking. With a limit of 9, the ninth check passes
    // because 8 are selected, and the tenth is refused before any state has changed.
    if (on && m_maxSelectCount > 0 && m_selectPhotosArray.size() >= m_maxSelectCount) {
        TOShowLoding::sharedInstance().showText(
            AppLocalizedString(QStringLiteral("最多只能选择%1张照片")).arg(m_maxSelectCount));
        return false;
    }
    m_selectPhotoTagArray[item] = on;
    const IndexPath path = IndexPath::forItem(item, 0);
    if (m_collectionView) {
        // An item with no cell at the moment yields null here, and its flag is applied when a cell
        // is next filled for it.
        if (auto* cell = dynamic_cast<TOPhotoListCell*>(m_collectionView->cellForItemAtIndexPath(path)))
            cell->checkButton()->setSelected(on);
    }
    const PhotoAsset photo = m_assetsGroupPhotosArray.at(item);
    qint64 count = m_selectCount;
    if (on) {
        // Photo and position are added and removed as a pair, so entry i of one list belongs to
        // entry i of the other. Re-listing and the selected-photos preview both depend on this.
        m_selectPhotosArray.append(photo);
        m_indexPathArray.append(path);
        ++count;
    } else if (m_selectPhotosArray.contains(photo)) {
        m_selectPhotosArray.removeAll(photo);
        m_indexPathArray.removeAll(path);
        --count;
    }
    setSelectCount(count);
    return true;
}

void TOPhotoListViewController::cancleButtonOnClick()
{
    // The block is also called when nothing is checked, and then receives an empty list.
    if (m_selectPhotoBlock) {
        // The copy keeps the callable alive while it runs, even if it replaces the stored block.
        const SelectPhotoBlock block = m_selectPhotoBlock;
        block(m_photosArray.isEmpty() ? m_selectPhotosArray : m_photosArray);
    }
    // Inside a navigation controller the dismissal is asked of that controller, so the whole stack
    // closes and not just this page.
    ViewController* stack = navigationController() ? static_cast<ViewController*>(navigationController()) : this;
    stack->dismissViewController(true);
}

void TOPhotoListViewController::backToAlbumList()
{
    NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    // A new album list over this grid: the picker's stack only grows until it closes.
    auto* list = new TOPhotoGroupViewController;
    // The new list receives the block and the limit, but not the photos checked here.
    list->setSelectPhotoBlock(m_selectPhotoBlock);
    list->setMaxSelectCount(m_maxSelectCount);
    navigation->pushViewController(list, true);
}

void TOPhotoListViewController::bottomButtonViewDidClickOnPreviewButton(TOBottomButtonView*, Button*)
{
    if (!navigationController() || m_selectPhotosArray.isEmpty())
        return;
    auto* preview = new TOPreviewPhotoViewController;
    preview->setImageArray(m_selectPhotosArray);
    preview->setPhotoListViewController(this);
    // Page i of the preview finds its grid item through entry i. If item 7 was checked first and
    // item 2 second, toggling page 1 flips item 2.
    preview->setIndexPathArray(m_indexPathArray);
    QPointer<TOPhotoListViewController> grid(this);
    preview->setCheckButtonBlock([grid](const IndexPath& path) { return grid && grid->checkPhotoAtIndex(path.item()); });
    // Runs when the user goes back from the preview: the still-checked photos are stored for
    // sending, and the count shown becomes their number.
    preview->setPreviewPhotosBlock([grid](const QList<PhotoAsset>& photos) {
        if (!grid)
            return;
        grid->m_photosArray = photos;
        grid->setSelectCount(photos.size());
    });
    navigationController()->pushViewController(preview, true);
}

void TOPhotoListViewController::bottomButtonViewDidClickOnSendButton(TOBottomButtonView*, Button*)
{
    cancleButtonOnClick();
}
