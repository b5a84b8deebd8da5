/*
 * Declares two optional interfaces, one building on the other: the first answers yes-or-no
 * questions about highlighting and selecting and hears about selection and display, the second
 * supplies measurements for a flow layout. The first also is a ScrollViewDelegate, so one object
 * handles scrolling and items together. All methods have defaults, so a subclass overrides only
 * what it needs.
 */
#pragma once

#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/ScrollViewDelegate.h"

#include <QMarginsF>
#include <QSizeF>

#include <optional>

class CollectionView;
class CollectionViewCell;
class CollectionViewFlowLayout;

// Selection and display of a CollectionView's items, and its scrolling.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    // Separate from the selection question, so a subclass can refuse one and allow the other for
    // the same item.
    virtual bool collectionViewShouldHighlightItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath)
    {
        return true;
    }
    virtual bool collectionViewShouldSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath)
    {
        return true;
    }
    virtual void collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) {}
    virtual void collectionViewDidDeselectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) {}
    // The cell is passed along because it is reused: match per-item work on the index path, not on
    // the cell pointer, which can stand for another item later.
    virtual void collectionViewWillDisplayCellForItemAtIndexPath(CollectionView* collectionView, CollectionViewCell* cell,
                                                                 const IndexPath& indexPath)
    {
    }
    virtual void collectionViewDidEndDisplayingCellForItemAtIndexPath(CollectionView* collectionView,
                                                                      CollectionViewCell* cell, const IndexPath& indexPath)
    {
    }
};

// Sizes and spacing per item and section for a flow layout; unset answers (nullopt)
// take the layout's own values.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
    // Asked with an index path, so items of one section can differ in size. An answer of 0 by 0 is
    // still an answer; only nullopt leaves the choice to the layout.
    virtual std::optional<QSizeF> collectionViewLayoutSizeForItemAtIndexPath(CollectionView* collectionView,
                                                                            CollectionViewFlowLayout* layout,
                                                                            const IndexPath& indexPath)
    {
        return std::nullopt;
    }
    // Asked per section, so one section can be inset while its neighbours return nullopt and keep
    // the layout's margins.
    virtual std::optional<QMarginsF> collectionViewLayoutInsetForSectionAtIndex(CollectionView* collectionView,
                                                                               CollectionViewFlowLayout* layout,
                                                                               int section)
    {
        return std::nullopt;
    }
    // Returning 0.0 asks for lines without a gap, whereas nullopt keeps the layout's spacing: with
    // 10 set there, the line spacing stays 10.
    virtual std::optional<double> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(
        CollectionView* collectionView, CollectionViewFlowLayout* layout, int section)
    {
        return std::nullopt;
    }
    virtual std::optional<double> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(
        CollectionView* collectionView, CollectionViewFlowLayout* layout, int section)
    {
        return std::nullopt;
    }
    // Header and footer sizes are separate questions, so a section can set its own header size and
    // leave the footer to the layout.
    virtual std::optional<QSizeF> collectionViewLayoutReferenceSizeForHeaderInSection(CollectionView* collectionView,
                                                                                      CollectionViewFlowLayout* layout,
                                                                                      int section)
    {
        return std::nullopt;
    }
    virtual std::optional<QSizeF> collectionViewLayoutReferenceSizeForFooterInSection(CollectionView* collectionView,
                                                                                      CollectionViewFlowLayout* layout,
                                                                                      int section)
    {
        return std::nullopt;
    }
};
