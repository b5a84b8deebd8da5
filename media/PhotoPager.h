#pragma once

#include "platform/media/PhotoLibrary.h"

#include <QList>
#include <QString>

class CollectionView;
class CollectionViewCell;
class CollectionViewDataSource;
class CollectionViewDelegate;
class IndexPath;
class QWidget;

// The full-screen photo pager of the picker previews: one library photo a page, paged
// horizontally over the whole screen.
namespace PhotoPager {

// A white pager the size of the screen in parent, whose pages are photo cells, with its data
// source and its delegate (also the scroll delegate).
CollectionView* make(QWidget* parent, const QString& objectName, CollectionViewDataSource* dataSource,
                     CollectionViewDelegate* delegate);
// The page shown: the horizontal offset over the screen width, truncated.
[[nodiscard]] int currentIndex(const CollectionView* pager);
void scrollToPage(CollectionView* pager, int index);
// The cell of a page, showing pages[indexPath.item()].
CollectionViewCell* pageCell(CollectionView* pager, const IndexPath& indexPath, const QList<PhotoAsset>& pages);

}  // namespace PhotoPager
