/*
 * Shows one photo as a full page that can be pinched larger or smaller. setModel clears the page
 * and requests the picture; when it arrives, the model is checked again before placeImage sizes
 * the view from the picture's proportions. Reuse drops the model, the picture and the zoom, so the
 * next page starts unscaled.
 */
#include "media/SGCollectionCell.h"

#include "platform/media/PhotoLibrary.h"
#include "platform/ui/gestures/PinchGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"

namespace {

int sgBrowserMaxSide()
{
    return int(Screen::bounds().height() * 2);
}

}  // namespace

SGCollectionCell::SGCollectionCell(QWidget* parent)
    : CollectionViewCell(parent)
{
    m_imageView = new ImageView(contentView());
    m_imageView->setObjectName(QStringLiteral("sgBrowserImage"));
    m_imageView->setUserInteractionEnabled(true);
    new PinchGesture(m_imageView, [this](GestureRecognizer& gesture) {
        auto& pinch = static_cast<PinchGesture&>(gesture);
        if (pinch.state() != GestureRecognizer::State::Changed && pinch.state() != GestureRecognizer::State::Began)
            return;
        // The scale is folded into the transform and then reset to 1, so each event adds only its
        // own change: 1.2 followed by 1.1 gives 1.32.
        Geometry::setTransform(m_imageView, Geometry::transform(m_imageView) * QTransform::fromScale(pinch.scale(), pinch.scale()));
        pinch.setScale(1);
    });
}

void SGCollectionCell::setModel(const SGAssetModelPtr& model)
{
    m_model = model;
    m_imageView->setImage(QImage());
    if (!model)
        return;
    std::weak_ptr<SGAssetModel> weak = model;
    PhotoLibrary::requestImage(PhotoLibrary::assetForURL(model->imageURL), sgBrowserMaxSide(), this,
                               [this, weak](const QImage& image) {
                                   // The page may have moved on to another photo while this one
                                   // was decoding, so a late picture is shown only if its model is
                                   // still the current one.
                                   const SGAssetModelPtr shown = weak.lock();
                                   if (!shown || shown != m_model || image.isNull())
                                       return;
                                   m_imageView->setImage(image);
                                   placeImage();
                               });
}

void SGCollectionCell::placeImage()
{
    const QImage image = m_imageView->image();
    if (image.isNull() || image.width() <= 0)
        return;
    const QRectF screen = Screen::bounds();
    // On a 390 by 844 screen a 3000 by 4000 picture becomes 390 by 520, with its top at 422 - 260
    // = 162.
    const double height = screen.width() * image.height() / image.width();
    // Pages are the screen's size, so the page's centre is the screen's.
    const QPointF centre(screen.width() / 2, screen.height() / 2);
    Geometry::setFrame(m_imageView, QRectF(centre.x() - screen.width() / 2, centre.y() - height / 2, screen.width(), height));
}

void SGCollectionCell::prepareForReuse()
{
    CollectionViewCell::prepareForReuse();
    m_model.reset();
    m_imageView->setImage(QImage());
    Geometry::setTransform(m_imageView, QTransform());
}
