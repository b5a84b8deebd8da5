/*
 * Previews the whole album on top of the shared pager, with page numbers equal to grid item
 * numbers, so a toggle passes its index straight to the grid.
 */
#include "media/TOPreviewAllPhotosViewController.h"

#include "platform/ui/controllers/NavigationController.h"

TOPreviewAllPhotosViewController::TOPreviewAllPhotosViewController(QObject* parent)
    : TOPhotoPreviewPager(parent)
{
}

void TOPreviewAllPhotosViewController::setAllImagesArray(const QList<PhotoAsset>& photos)
{
    m_allImagesArray = photos;
    // Flags are appended, so flag i matches photo i as long as the list is set once per preview.
    for (qsizetype i = 0; i < photos.size(); ++i)
        m_selectPhotoTagArray.append(false);
}

void TOPreviewAllPhotosViewController::setIndexPathArray(const QList<IndexPath>& positions)
{
    for (const IndexPath& path : positions)
        if (path.item() >= 0 && path.item() < m_allImagesArray.size() && path.item() < m_selectPhotoTagArray.size())
            m_selectPhotoTagArray[path.item()] = true;
}

bool TOPreviewAllPhotosViewController::checkPage(int index)
{
    // Without a block the flip is allowed.
    return !m_checkButtonBlock || m_checkButtonBlock(index);
}

void TOPreviewAllPhotosViewController::pageDidChange()
{
    // Page 0 of 12 reads "1 / 12".
    setTitle(QStringLiteral("%1 / %2").arg(currentIndex() + 1).arg(m_allImagesArray.size()));
}

void TOPreviewAllPhotosViewController::goBack()
{
    if (m_previewPhotosBlock) {
        m_photosArray = checkedPages();
        m_previewPhotosBlock(m_photosArray);
    }
    TOPhotoPreviewPager::goBack();
}
