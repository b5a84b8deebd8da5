/*
 * Previews just the checked photos on top of the shared pager, translating page numbers into grid
 * positions.
 */
#include "media/TOPreviewPhotoViewController.h"

#include "app/AppLocalizedString.h"

TOPreviewPhotoViewController::TOPreviewPhotoViewController(QObject* parent)
    : TOPhotoPreviewPager(parent)
{
}

void TOPreviewPhotoViewController::viewDidLoad()
{
    TOPhotoPreviewPager::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("照片预览")));
}

void TOPreviewPhotoViewController::setImageArray(const QList<PhotoAsset>& photos)
{
    m_imageArray = photos;
    for (qsizetype i = 0; i < photos.size(); ++i)
        m_selectPhotoTagArray.append(true);
    if (collectionView())
        collectionView()->reloadData();
}

bool TOPreviewPhotoViewController::checkPage(int index)
{
    // Pages follow the order of checking, not the grid, so a page without a stored position cannot
    // be flipped.
    if (index < 0 || index >= m_indexPathArray.size())
        return false;
    return !m_checkButtonBlock || m_checkButtonBlock(m_indexPathArray.at(index));
}

void TOPreviewPhotoViewController::goBack()
{
    if (m_previewPhotosBlock) {
        // The list is handed over before the pop, while this preview is still on the stack.
        m_photosArray = checkedPages();
        m_previewPhotosBlock(m_photosArray);
    }
    TOPhotoPreviewPager::goBack();
}
