/*
 * Pages through a list of already chosen photos and lets the user delete some of them. Deletions
 * act on m_imagesArray, which is filled from the given photos when the view loads and goes to the
 * block on the way back. A delete runs in two steps: the bar item opens a confirmation sheet, and
 * the sheet's callback removes the page on screen. Title, pager and delete item are then brought
 * in line with the shorter list.
 */
#include "media/TOPreviewSelectPhotosViewController.h"

#include "app/AppLocalizedString.h"
#include "media/PhotoPager.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

TOPreviewSelectPhotosViewController::TOPreviewSelectPhotosViewController(QObject* parent)
    : ViewController(parent)
{
    setAutomaticallyAdjustsScrollViewInsets(false);
}

void TOPreviewSelectPhotosViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Has to be filled before the pager is created and loaded, since the data source methods read
    // this list.
    m_imagesArray = m_photosArray;
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(Images::named(QStringLiteral("new_back")), BarButtonItem::Style::Plain,
                                                             [this](BarButtonItem&) { goBack(); }, this));
    m_deleteItem = new BarButtonItem(AppLocalizedString(QStringLiteral("删除")), BarButtonItem::Style::Plain,
                                     [this](BarButtonItem&) { deletePhoto(); }, this);
    m_deleteItem->setTintColor(Color::rgb(40, 200, 124));
    m_deleteItem->setFont(Fonts::systemFont(18));
    navigationItem()->setRightBarButtonItem(m_deleteItem);

    m_collectionView = PhotoPager::make(view(), QStringLiteral("previewSelectPager"), this, this);
    m_collectionView->reloadData();
    m_collectionView->layoutIfNeeded();
    // The requested page is clamped to the list: index 5 of 3 photos opens page 2. The inner qMax
    // keeps the upper bound at 0 for an empty list, where size - 1 would be -1 and below the lower
    // bound.
    scrollToPage(qBound(0, m_photoIndex, qMax(0, int(m_imagesArray.size()) - 1)));
    updateTitle();
}

void TOPreviewSelectPhotosViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // Bars hidden by a tap are restored on leaving, as the navigation bar and status bar are
    // shared with other screens.
    if (m_barsHidden) {
        if (navigationController())
            navigationController()->setNavigationBarHidden(false, false);
        Screen::main().setStatusBarHidden(false);
        m_barsHidden = false;
    }
}

int TOPreviewSelectPhotosViewController::currentIndex() const
{
    return PhotoPager::currentIndex(m_collectionView);
}

void TOPreviewSelectPhotosViewController::scrollToPage(int index)
{
    PhotoPager::scrollToPage(m_collectionView, index);
}

void TOPreviewSelectPhotosViewController::updateTitle()
{
    const int count = int(m_imagesArray.size());
    if (count == 0) {
        setTitle(QStringLiteral("暂无照片"));
        return;
    }
    // qMin keeps the number within the total even if the scroll position points past the last
    // photo: index 3 with 3 photos reads "3 / 3".
    setTitle(QStringLiteral("%1 / %2").arg(qMin(currentIndex(), count - 1) + 1).arg(count));
}

void TOPreviewSelectPhotosViewController::deletePhoto()
{
    // Nothing is removed here; the sheet reports the chosen button to this object as its delegate.
    auto* sheet = new ActionSheet(AppLocalizedString(QStringLiteral("您确定要删除这张照片吗？")), this,
                                  AppLocalizedString(QStringLiteral("取消")), AppLocalizedString(QStringLiteral("删除")));
    sheet->showInView(view());
}

void TOPreviewSelectPhotosViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex)
{
    // Only the destructive button deletes, so cancelling leaves the list as it is.
    if (buttonIndex == sheet.destructiveButtonIndex())
        deleteCurrentPhoto();
}

void TOPreviewSelectPhotosViewController::deleteCurrentPhoto()
{
    // Read before the list changes, because the reload and layout below can move the scroll
    // position. An index outside the list removes nothing.
    const int current = currentIndex();
    if (current >= 0 && current < m_imagesArray.size())
        m_imagesArray.removeAt(current);
    const int count = int(m_imagesArray.size());
    if (m_collectionView) {
        m_collectionView->reloadData();
        m_collectionView->layoutIfNeeded();
        // The page shown after deleting the last one is the new last one.
        if (count > 0 && current >= count)
            scrollToPage(count - 1);
    }
    // The title is worked out from the index saved above. Deleting page 1 of 5 lets the next photo
    // move into its place and gives "2 / 4"; deleting the last page, index 4, gives "4 / 4".
    if (count == 0)
        setTitle(QStringLiteral("暂无照片"));
    else
        setTitle(QStringLiteral("%1 / %2").arg(current < count ? current + 1 : count).arg(count));
    // With no photos left there is nothing to delete, so the item is switched off.
    if (m_deleteItem)
        m_deleteItem->setEnabled(count != 0);
}

void TOPreviewSelectPhotosViewController::goBack()
{
    // The block receives the remaining photos even if none were deleted or none are left, and it
    // runs before the pop.
    if (m_previewPhotoBlock)
        m_previewPhotoBlock(m_imagesArray);
    if (navigationController())
        navigationController()->popViewController(true);
}

void TOPreviewSelectPhotosViewController::toggleBars()
{
    m_barsHidden = !m_barsHidden;
    if (navigationController())
        navigationController()->setNavigationBarHidden(m_barsHidden, true);
    Screen::main().setStatusBarHidden(m_barsHidden);
}

int TOPreviewSelectPhotosViewController::collectionViewNumberOfItemsInSection(CollectionView*, int)
{
    return int(m_imagesArray.size());
}

CollectionViewCell* TOPreviewSelectPhotosViewController::collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                                                               const IndexPath& indexPath)
{
    return PhotoPager::pageCell(collectionView, indexPath, m_imagesArray);
}

void TOPreviewSelectPhotosViewController::collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView,
                                                                                 const IndexPath& indexPath)
{
    // Clearing the selection leaves the tap as a plain toggle of the bars.
    collectionView->deselectItemAtIndexPath(indexPath, false);
    toggleBars();
}

void TOPreviewSelectPhotosViewController::scrollViewDidEndDecelerating(ScrollView*)
{
    // A swipe changes the page without touching the list, so only the title needs refreshing.
    updateTitle();
}
