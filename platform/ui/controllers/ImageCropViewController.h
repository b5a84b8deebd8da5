#pragma once

#include "platform/ui/controllers/ViewController.h"

#include <QImage>
#include <QPointer>
#include <QRectF>

class ImageCropViewController;
class ImageView;
class View;

class ImageCropViewControllerDelegate {
public:
    virtual ~ImageCropViewControllerDelegate() = default;
    virtual void imageCropperDidFinished(ImageCropViewController* cropper, const QImage& edited) {}
    virtual void imageCropperDidCancel(ImageCropViewController* cropper) {}
};

// The crop screen: the picture on black under a clear crop frame; dragging moves it, pinching
// zooms it (from filling the frame up to the largest zoom); "选取" hands back the part inside
// the frame, "取消" gives up.
class ImageCropViewController final : public ViewController {
    Q_OBJECT
public:
    ImageCropViewController(const QImage& image, const QRectF& cropFrame, double limitScaleRatio,
                            QObject* parent = nullptr);

    void setCropDelegate(ImageCropViewControllerDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] QRectF cropFrame() const { return m_cropFrame; }

    // The picture's frame on screen now; zoom and move keep it covering the crop frame.
    [[nodiscard]] QRectF imageFrame() const { return m_imageFrame; }
    void moveBy(const QPointF& delta);
    void zoomBy(double factor);
    // The part of the picture inside the crop frame, at the picture's own resolution.
    [[nodiscard]] QImage croppedImage() const;

    void confirm();
    void cancel();

protected:
    void viewDidLoad() override;

private:
    void clampAndApply();

    QImage m_image;
    QRectF m_cropFrame;
    double m_limitScaleRatio = 3;
    double m_minScale = 1;
    QRectF m_imageFrame;
    ImageCropViewControllerDelegate* m_delegate = nullptr;
    QPointer<ImageView> m_imageView;
};
