/*
 * Fills a grid cell with a camera icon on white. The constructor builds the icon view once, and
 * each layout pass fits it to the cell; taps are left to the grid's delegate.
 */
#include "media/SGCameraCell.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"

SGCameraCell::SGCameraCell(QWidget* parent)
    : CollectionViewCell(parent)
{
    setObjectName(QStringLiteral("sgCameraCell"));
    // The icon's rounded corners show white, not the cell's default black.
    Geometry::setBackgroundColor(this, Qt::white);
    Geometry::setBackgroundColor(contentView(), Qt::white);
    m_iconView = new ImageView(contentView());
    m_iconView->setObjectName(QStringLiteral("sgCameraIcon"));
    m_iconView->setContentMode(ContentMode::ScaleAspectFit);
    Geometry::setBackgroundColor(m_iconView, Qt::white);
    m_iconView->setImage(Images::named(QStringLiteral("message_camera")));
}

// The icon view takes the cell's whole bounds, and its aspect-fit mode keeps the picture's
// proportions inside them.
void SGCameraCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    if (m_iconView)
        Geometry::setFrame(m_iconView, Geometry::bounds(this));
}
