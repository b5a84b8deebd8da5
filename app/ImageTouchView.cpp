#include "app/ImageTouchView.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"

ImageTouchView::ImageTouchView(QWidget* parent) : Touchable<ImageView>(parent)
{
    setUp();
}

ImageTouchView::ImageTouchView(const QRectF& frame, ImageTouchViewDelegate* delegate, QWidget* parent)
    : Touchable<ImageView>(parent)
{
    Geometry::setFrame(this, frame);
    setUp();
    m_delegate = delegate;
}

void ImageTouchView::setUp()
{
    setObjectName(QStringLiteral("ImageTouchView"));
    setClipsToBounds(false);
    setContentMode(ContentMode::ScaleAspectFit);
    setUserInteractionEnabled(true);
}

void ImageTouchView::setEdgingImage(const QImage& image)
{
    if (!m_edgingImageView) {
        m_edgingImageView = new ImageView(this);
        m_edgingImageView->setContentMode(ContentMode::ScaleToFill);
        m_edgingImageView->lower();
        m_edgingImageView->show();
    }
    Geometry::setFrame(m_edgingImageView, Geometry::bounds(this));
    m_edgingImageView->setImage(image);
}

void ImageTouchView::setSize(const QSizeF& size)
{
    Geometry::setSize(this, size);
    if (m_edgingImageView)
        Geometry::setSize(m_edgingImageView, size);
}

ImageTouchView* ImageTouchView::creatImageTouchViewCircle()
{
    setCornerRadius(Geometry::frame(this).width() / 2);
    setClipsToBounds(true);
    return this;
}

void ImageTouchView::touchesBegan(const QList<Touch>&)
{
    m_onAction = true;
    if (!highlightedImage().isNull())
        setHighlighted(true);
    Animation::animateOpacity(this, 0.5, 200);
    if (m_delegate)
        m_delegate->imageTouchViewDidBegin(this);
}

void ImageTouchView::touchesMoved(const QList<Touch>& touches)
{
    if (!m_onAction || touches.isEmpty())
        return;
    if (!Geometry::bounds(this).contains(touches.first().locationIn(this)))
        cancelAction();
}

void ImageTouchView::touchesCancelled(const QList<Touch>&)
{
    cancelAction();
}

void ImageTouchView::touchesEnded(const QList<Touch>&)
{
    if (!m_onAction)
        return;
    cancelAction();
    if (m_delegate)
        m_delegate->imageTouchViewDidSelected(this);
}

void ImageTouchView::cancelAction()
{
    if (!m_onAction)
        return;
    m_onAction = false;
    if (!highlightedImage().isNull())
        setHighlighted(false);
    Animation::animateOpacity(this, 1.0, 200);
    if (m_delegate)
        m_delegate->imageTouchViewDidCancel(this);
}
