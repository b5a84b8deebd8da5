/*
 * Lets the user place a picture under a fixed crop frame and cuts out the part inside it.
 * m_imageFrame, the picture's rectangle in screen points, is the state everything works from: the
 * gestures change it through moveBy() and zoomBy(), both of which end in clampAndApply(), and
 * croppedImage() converts it back to pixels. The image view only mirrors that rectangle, so
 * moving, zooming and cropping also work before the view is loaded. The outcome goes to the
 * delegate.
 */
#include "platform/ui/controllers/ImageCropViewController.h"

#include "platform/ui/kernel/UiIntegration.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/PanGesture.h"
#include "platform/ui/gestures/PinchGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/text/Label.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Darkens everything but the crop frame, which gets a white outline.
class CropOverlayView final : public View {
public:
    CropOverlayView(const QRectF& hole, QWidget* parent)
        : View(parent)
        , m_hole(hole)
    {
        // The overlay covers the whole screen, so without this it would take the drags and pinches
        // meant for the root view.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPainterPath path;
        path.addRect(rect());
        QPainterPath hole;
        hole.addRect(m_hole);
        p.fillPath(path.subtracted(hole), QColor(0, 0, 0, 140));
        p.setPen(QPen(Qt::white, 1));
        // Half a point inward puts the 1-wide line entirely inside the clear area.
        p.drawRect(m_hole.adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QRectF m_hole;
};

}  // namespace

ImageCropViewController::ImageCropViewController(const QImage& image, const QRectF& cropFrame, double limitScaleRatio,
                                                 QObject* parent)
    : ViewController(parent)
    , m_image(image)
    , m_cropFrame(cropFrame)
    , m_limitScaleRatio(std::max(1.0, limitScaleRatio))
{
    // The picture starts filling the crop frame, centred on it.
    const QSizeF size = image.size();
    if (!size.isEmpty()) {
        // The larger ratio makes the picture cover the frame on both axes. A 1000 x 500 picture
        // and a 300 x 300 frame at (10, 90) give max(0.3, 0.6) = 0.6, so it is shown at 600 x 300
        // from (-140, 90).
        m_minScale = std::max(cropFrame.width() / size.width(), cropFrame.height() / size.height());
        const QSizeF shown = size * m_minScale;
        m_imageFrame = QRectF(cropFrame.center().x() - shown.width() / 2, cropFrame.center().y() - shown.height() / 2,
                              shown.width(), shown.height());
    }
}

void ImageCropViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QWidget* root = view();
    root->setObjectName(QStringLiteral("imageCropper"));
    Geometry::setBackgroundColor(root, Qt::black);
    m_imageView = new ImageView(root);
    m_imageView->setObjectName(QStringLiteral("cropImage"));
    m_imageView->setContentMode(ContentMode::ScaleToFill);
    m_imageView->setImage(m_image);
    Geometry::setFrame(m_imageView, m_imageFrame);
    // Created after the picture and before the buttons, so it darkens the former and leaves the
    // latter bright.
    auto* overlay = new CropOverlayView(m_cropFrame, root);
    Geometry::setFrame(overlay, Screen::bounds());

    const double w = Screen::bounds().width();
    const double h = Screen::bounds().height();
    auto* cancelButton = new Button(ButtonType::Custom, root);
    cancelButton->setObjectName(QStringLiteral("cropCancel"));
    cancelButton->setTitle(UiIntegration::tr(QStringLiteral("取消")));
    Geometry::setFrame(cancelButton, QRectF(0, h - 50, 100, 50));
    cancelButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { cancel(); }, this);
    auto* confirmButton = new Button(ButtonType::Custom, root);
    confirmButton->setObjectName(QStringLiteral("cropConfirm"));
    confirmButton->setTitle(UiIntegration::tr(QStringLiteral("选取")));
    Geometry::setFrame(confirmButton, QRectF(w - 100, h - 50, 100, 50));
    confirmButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { confirm(); }, this);

    auto* pan = new PanGesture(root, [this](GestureRecognizer& g) {
        auto& p = static_cast<PanGesture&>(g);
        moveBy(p.translationIn());
        // Reset after each step because moveBy() expects the movement since the last call, not
        // since the drag began. The pinch below resets its scale to 1 for the same reason.
        p.setTranslation(QPointF());
    });
    Q_UNUSED(pan);
    new PinchGesture(root, [this](GestureRecognizer& g) {
        auto& p = static_cast<PinchGesture&>(g);
        zoomBy(p.scale());
        p.setScale(1);
    });
}

void ImageCropViewController::moveBy(const QPointF& delta)
{
    m_imageFrame.translate(delta);
    clampAndApply();
}

// Zooms about the crop frame's centre, so the spot in the middle stays put unless clamping shifts
// it. With the 600-wide picture at x -140, centre 160 and limit 3, a factor of 2 takes the scale
// from 0.6 to 1.2, below the maximum of 1.8; x becomes 160 - 300 * 2 = -440 and the width 1200.
void ImageCropViewController::zoomBy(double factor)
{
    if (m_image.isNull() || factor <= 0)
        return;
    const double current = m_imageFrame.width() / m_image.width();
    const double next = std::clamp(current * factor, m_minScale, m_minScale * m_limitScaleRatio);
    const QPointF centre = m_cropFrame.center();
    const double ratio = next / current;
    m_imageFrame = QRectF(centre.x() - (centre.x() - m_imageFrame.x()) * ratio,
                          centre.y() - (centre.y() - m_imageFrame.y()) * ratio, m_imageFrame.width() * ratio,
                          m_imageFrame.height() * ratio);
    clampAndApply();
}

// Shifts the picture without resizing it. The minimum scale keeps it at least as large as the crop
// frame, so correcting one edge does not uncover the opposite one.
void ImageCropViewController::clampAndApply()
{
    // The picture always covers the crop frame.
    if (m_imageFrame.left() > m_cropFrame.left())
        m_imageFrame.moveLeft(m_cropFrame.left());
    if (m_imageFrame.right() < m_cropFrame.right())
        m_imageFrame.moveRight(m_cropFrame.right());
    if (m_imageFrame.top() > m_cropFrame.top())
        m_imageFrame.moveTop(m_cropFrame.top());
    if (m_imageFrame.bottom() < m_cropFrame.bottom())
        m_imageFrame.moveBottom(m_cropFrame.bottom());
    if (m_imageView)
        Geometry::setFrame(m_imageView, m_imageFrame);
}

// One factor serves both axes because the picture keeps its proportions. For the 600 x 300 picture
// at (-140, 90) it is 1000 / 600, so the frame at (10, 90) maps to the pixels from (250, 0), 500 x
// 500 in size.
QImage ImageCropViewController::croppedImage() const
{
    if (m_image.isNull() || m_imageFrame.isEmpty())
        return {};
    const double scale = m_image.width() / m_imageFrame.width();
    const QRectF source((m_cropFrame.x() - m_imageFrame.x()) * scale, (m_cropFrame.y() - m_imageFrame.y()) * scale,
                        m_cropFrame.width() * scale, m_cropFrame.height() * scale);
    // Rounding outward to whole pixels can reach past the edge, and copy() would fill that part
    // with blank pixels; the intersection cuts it off.
    return m_image.copy(source.toAlignedRect().intersected(m_image.rect()));
}

// Only reports the result; closing the screen is left to the delegate.
void ImageCropViewController::confirm()
{
    if (m_delegate)
        m_delegate->imageCropperDidFinished(this, croppedImage());
}

void ImageCropViewController::cancel()
{
    if (m_delegate)
        m_delegate->imageCropperDidCancel(this);
}
