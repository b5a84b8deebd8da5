#include "moments/CirclePhotoView.h"

#include "moments/BRFieldImages.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "translation/ZLPhotoPickerBrowserViewController.h"

namespace {

double circlePhotoSide()
{
    return (Screen::bounds().width() - 40) / 3;
}

}  // namespace

CirclePhotoView::CirclePhotoView(QWidget* parent)
    : View(parent)
{
    setObjectName(QStringLiteral("photoGrid"));
}

CirclePhotoView::CirclePhotoView(bool userInteraction, QWidget* parent)
    : CirclePhotoView(parent)
{
    m_inter = userInteraction;
}

QSizeF CirclePhotoView::sizeWithImageCount(unsigned n)
{
    const double s = circlePhotoSide();
    const double w = Screen::bounds().width();
    if (n < 4)
        return QSizeF(n * (s + 10) + 10, s);
    const double rows = double(n / 3);
    if (n == 6 || n == 9)
        return QSizeF(w - 20, rows * (s + 10));
    return QSizeF(w - 20, s + rows * (s + 10));
}

QRectF CirclePhotoView::frameOfPhoto(int i, int count)
{
    const double s = circlePhotoSide();
    const int columns = count == 4 ? 2 : 3;
    return QRectF((i % columns) * (s + 10) + 10, (i / columns) * (s + 10), s, s);
}

ViewController* CirclePhotoView::rootViewController() const
{
    const QList<Window*> windows = Window::windows();
    return windows.isEmpty() ? nullptr : windows.first()->rootViewController();
}

QList<ImageView*> CirclePhotoView::imageViews() const
{
    QList<ImageView*> views;
    for (const QPointer<ImageView>& v : m_imageViews)
        if (v)
            views.append(v);
    return views;
}

void CirclePhotoView::setImages(const QStringList& images)
{
    m_images = images;
    while (m_imageViews.size() < images.size()) {
        auto* imageView = new ImageView(this);
        imageView->setObjectName(QStringLiteral("gridPhoto"));
        imageView->setUserInteractionEnabled(true);
        imageView->setContentMode(ContentMode::ScaleAspectFill);
        imageView->setClipsToBounds(true);
        Geometry::setBackgroundColor(imageView, QColor(238, 238, 238));
        const int tag = int(m_imageViews.size());
        imageView->setProperty("tag", tag);
        new TapGesture(imageView, [this, tag](GestureRecognizer&) { tapImage(tag); });
        m_imageViews.append(imageView);
    }
    for (int i = 0; i < m_imageViews.size(); ++i) {
        ImageView* imageView = m_imageViews.at(i);
        if (!imageView)
            continue;
        if (i < images.size()) {
            imageView->show();
            // A square of the grid's side, made once a picture: no scaling while drawing.
            BRFieldImages::loadFilled(imageView, images.at(i), QSizeF(circlePhotoSide(), circlePhotoSide()));
        } else {
            BRFieldImages::loadFilled(imageView, QString(), QSizeF());
            imageView->hide();
        }
    }
    layoutPhotos();
}

void CirclePhotoView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    layoutPhotos();
}

void CirclePhotoView::layoutPhotos()
{
    const int count = int(m_images.size());
    for (int i = 0; i < count && i < m_imageViews.size(); ++i)
        if (m_imageViews.at(i))
            Geometry::setFrame(m_imageViews.at(i), frameOfPhoto(i, count));
}

void CirclePhotoView::tapImage(int tag)
{
    if (tag < 0 || tag >= m_images.size())
        return;
    QList<ZLPhotoPickerBrowserPhoto> photos;
    for (const QString& url : m_images)
        photos.append(ZLPhotoPickerBrowserPhoto::photoAnyImageObjWith(url));
    auto* browser = new ZLPhotoPickerBrowserViewController;
    browser->setPhotos(photos);
    browser->setCurrentIndex(tag);
    browser->setHideOCRButton(true);
    ViewController* presenter = m_fromController ? m_fromController.data() : rootViewController();
    if (presenter)
        browser->showPickerVc(presenter);
    else
        browser->deleteLater();
}
