#pragma once

#include "platform/ui/lists/CollectionViewDataSource.h"
#include "platform/ui/lists/CollectionViewDelegate.h"

#include <QPointer>

class SGPhotoBrowser;

// Serves the browser's pages and follows its scrolling: the index label follows the page,
// and the page scrolled to loses its zoom.
class SGCollectionDelegate final : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    QPointer<SGPhotoBrowser> browser;
    bool isRemoveAnimation = false;

    int collectionViewNumberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(ScrollView* scrollView) override;
};
