/*
 * Declares the interface a collection view asks for its counts and views; each call passes the
 * asking view, so one object can serve several views.
 */
#pragma once

#include "platform/ui/lists/IndexPath.h"

#include <QString>

class CollectionReusableView;
class CollectionView;
class CollectionViewCell;

// Gives a CollectionView its sections, items and views. Every method has a default.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;

    // With this default of one section, a flat list needs to override only the item count and the
    // cell method.
    virtual int numberOfSectionsInCollectionView(CollectionView* collectionView) { return 1; }
    virtual int collectionViewNumberOfItemsInSection(CollectionView* collectionView, int section) { return 0; }
    // Usually collectionView->dequeueReusableCell(identifier, indexPath).
    virtual CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                                     const IndexPath& indexPath)
    {
        return nullptr;
    }
    // kind: CollectionView::kElementKindSectionHeader or kElementKindSectionFooter.
    virtual CollectionReusableView* collectionViewViewForSupplementaryElementOfKindAtIndexPath(
        CollectionView* collectionView, const QString& kind, const IndexPath& indexPath)
    {
        return nullptr;
    }
};
