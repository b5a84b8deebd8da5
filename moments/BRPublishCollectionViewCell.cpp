/*
 * Shows one picture in a 60 by 60 square, creating the image view on first use and just swapping
 * the picture after that.
 */
#include "moments/BRPublishCollectionViewCell.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"

BRPublishCollectionViewCell::BRPublishCollectionViewCell(QWidget* parent)
    : CollectionViewCell(parent)
{
}

void BRPublishCollectionViewCell::setImage(const QImage& image)
{
    m_image = image;
    // A reused cell comes through here again; without this test each new picture would add another
    // view over the last.
    if (!m_imageV) {
        m_imageV = new ImageView(this);
        m_imageV->setObjectName(QStringLiteral("publishPhoto"));
        m_imageV->setContentMode(ContentMode::ScaleAspectFill);
        m_imageV->setClipsToBounds(true);
        Geometry::setFrame(m_imageV, QRectF(0, 0, 60, 60));
        m_imageV->show();
    }
    m_imageV->setImage(image);
}
