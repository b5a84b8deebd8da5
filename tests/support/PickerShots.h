#pragma once

#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "media/SGAssetsGroupController.h"
#include "media/SGCollectionController.h"
#include "media/SGGroupCell.h"
#include "media/SGShowCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"

#include <gtest/gtest.h>

// Screenshots of the multi-photo picker taken once its pictures are there: thumbnails are made
// off the main thread, so a shot taken when the screen has settled may still show blanks.
namespace testsupport {

// The colour a photo tile shows while its thumbnail is not there.
inline const QColor kBlankTile(230, 230, 230);

// The photo tiles of the grid on screen.
inline QList<SGShowCell*> visiblePhotoTiles(const SGCollectionController* grid)
{
    QList<SGShowCell*> tiles;
    for (CollectionViewCell* cell : grid->collectionView()->visibleCells())
        if (auto* tile = dynamic_cast<SGShowCell*>(cell); tile && tile->model() && tile->isVisible())
            tiles << tile;
    return tiles;
}

// Waits for every tile on screen to get its thumbnail, saves the screenshot and checks that each
// tile shows its picture in it, not the blank grey.
inline void shootPickerGrid(const SGCollectionController* grid, const QString& name)
{
    ASSERT_FALSE(visiblePhotoTiles(grid).isEmpty());
    ASSERT_TRUE(waitUntil([&] {
        for (SGShowCell* tile : visiblePhotoTiles(grid))
            if (tile->thumbnailView()->image().isNull())
                return false;
        return true;
    }, 10000));
    const QImage shot = takeScreenshot(name);
    for (SGShowCell* tile : visiblePhotoTiles(grid))
        EXPECT_GT(shareUnlike(shot, screenArea(tile->thumbnailView()), kBlankTile), 0.8) << name.toStdString();
}

// The same for the album list: every album row with pictures shows its newest one as its cover.
inline void shootAlbumList(SGAssetsGroupController* albums, const QString& name)
{
    const auto covers = [albums] {
        QList<ImageView*> shown;
        for (TableViewCell* cell : albums->tableView()->visibleCells())
            if (auto* row = dynamic_cast<SGGroupCell*>(cell); row && row->group().numberOfAssets() > 0)
                shown << row->imageView();
        return shown;
    };
    ASSERT_FALSE(covers().isEmpty());
    ASSERT_TRUE(waitUntil([&] {
        for (ImageView* cover : covers())
            if (cover->image().isNull())
                return false;
        return true;
    }, 10000));
    const QImage shot = takeScreenshot(name);
    for (ImageView* cover : covers())
        EXPECT_GT(shareUnlike(shot, screenArea(cover), Qt::white), 0.8) << name.toStdString();
}

}  // namespace testsupport
