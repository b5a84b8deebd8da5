#include "media/PhotoPager.h"

#include "media/RYAddPhotoCell.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/CollectionViewFlowLayout.h"

#include <cmath>

namespace PhotoPager {

CollectionView* make(QWidget* parent, const QString& objectName, CollectionViewDataSource* dataSource,
                     CollectionViewDelegate* delegate)
{
    const QRectF screen = Screen::bounds();
    auto* layout = new CollectionViewFlowLayout;
    layout->setScrollDirection(CollectionViewFlowLayout::ScrollDirection::Horizontal);
    layout->setItemSize(screen.size());
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    auto* pager = new CollectionView(layout, parent);
    pager->setObjectName(objectName);
    Geometry::setFrame(pager, screen);
    pager->setPagingEnabled(true);
    Geometry::setBackgroundColor(pager, Qt::white);
    pager->setShowsHorizontalScrollIndicator(false);
    pager->setShowsVerticalScrollIndicator(false);
    pager->registerClass<RYAddPhotoCell>(QStringLiteral("addPhotoCell"));
    pager->setDataSource(dataSource);
    pager->setDelegate(delegate);
    pager->setScrollDelegate(delegate);
    return pager;
}

int currentIndex(const CollectionView* pager)
{
    if (!pager)
        return 0;
    return int(std::trunc(pager->contentOffset().x() / Screen::bounds().width()));
}

void scrollToPage(CollectionView* pager, int index)
{
    if (pager)
        pager->setContentOffset(QPointF(index * Screen::bounds().width(), 0), false);
}

CollectionViewCell* pageCell(CollectionView* pager, const IndexPath& indexPath, const QList<PhotoAsset>& pages)
{
    auto* cell = static_cast<RYAddPhotoCell*>(pager->dequeueReusableCell(QStringLiteral("addPhotoCell"), indexPath));
    if (indexPath.item() >= 0 && indexPath.item() < pages.size())
        cell->setAsset(pages.at(indexPath.item()));
    return cell;
}

}  // namespace PhotoPager
