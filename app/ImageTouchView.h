#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/kernel/TouchReceiver.h"

#include <QPointer>

class ImageTouchView;

class ImageTouchViewDelegate {
public:
    virtual ~ImageTouchViewDelegate() = default;
    virtual void imageTouchViewDidSelected(ImageTouchView* view) = 0;
    virtual void imageTouchViewDidBegin(ImageTouchView* view) {}
    virtual void imageTouchViewDidCancel(ImageTouchView* view) {}
};

// An image view that dims while touched and tells its delegate of a tap: a complete tap
// gives begin, cancel, selected; a touch that slides out gives begin, cancel.
class ImageTouchView final : public Touchable<ImageView> {
public:
    explicit ImageTouchView(QWidget* parent = nullptr);
    ImageTouchView(const QRectF& frame, ImageTouchViewDelegate* delegate, QWidget* parent = nullptr);

    [[nodiscard]] ImageTouchViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ImageTouchViewDelegate* delegate) { m_delegate = delegate; }  // not owned

    // The owner's own identifier, apart from the integer tag of views.
    [[nodiscard]] QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }
    [[nodiscard]] IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const IndexPath& path) { m_indexPath = path; }

    [[nodiscard]] ImageView* edgingImageView() const { return m_edgingImageView; }
    // Shows image in an overlay below the view's subviews, filling the bounds.
    void setEdgingImage(const QImage& image);
    [[nodiscard]] QImage edgingImage() const { return {}; }  // not kept

    // Resizes the view (origin kept) and the overlay with it.
    void setSize(const QSizeF& size);
    // Round: corner radius half the width, clipping the content.
    ImageTouchView* creatImageTouchViewCircle();

    void touchesBegan(const QList<Touch>& touches) override;
    void touchesMoved(const QList<Touch>& touches) override;
    void touchesEnded(const QList<Touch>& touches) override;
    void touchesCancelled(const QList<Touch>& touches) override;

private:
    void setUp();
    void cancelAction();

    ImageTouchViewDelegate* m_delegate = nullptr;
    bool m_onAction = false;
    QString m_tag;
    IndexPath m_indexPath;
    QPointer<ImageView> m_edgingImageView;
};
