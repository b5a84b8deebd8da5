/*
 * Adds a square picture below the shared strip and loads it from the item's summary.
 */
#include "chatdisplay/TOCollectPhotoCell.h"

#include "app/ViewDecorations.h"
#include "chatdisplay/TOCollectModel.h"
#include "platform/ui/kernel/Geometry.h"

TOCollectPhotoCell::TOCollectPhotoCell(const QString& reuseIdentifier, QWidget* parent) : TOCollectCell(reuseIdentifier, parent)
{
    m_photoImageView = new ImageView(contentView());
    m_photoImageView->setObjectName(QStringLiteral("collectPhoto"));
    m_photoImageView->setContentMode(ContentMode::ScaleAspectFill);
    // Ends at 34 + 116 = 150, inside the 160 high row the list gives photos.
    Geometry::setFrame(m_photoImageView, QRectF(60, 34, 116, 116));
    ViewRadius::radiusWithAngle(m_photoImageView, 5);
}

void TOCollectPhotoCell::setCollect(const TOCollectModel& item)
{
    TOCollectCell::setCollect(item);
    // Uses the same loader as the avatar, so a summary that yields no address shows the
    // placeholder.
    loadPicture(m_photoImageView, item.favorite_sumary);
}
