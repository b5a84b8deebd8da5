#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/View.h"

#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QStringList>


// The photo grid of a post: (W − 40) / 3 squares with 10-point gaps, 2 columns for exactly four
// photos, else 3; a tap opens the photo browser at that photo over fromController.
class CirclePhotoView final : public View {
public:
    explicit CirclePhotoView(QWidget* parent = nullptr);
    explicit CirclePhotoView(bool userInteraction, QWidget* parent = nullptr);

    [[nodiscard]] static QSizeF sizeWithImageCount(unsigned count);
    // Photo i's frame in the grid of count photos.
    [[nodiscard]] static QRectF frameOfPhoto(int index, int count);

    void setImages(const QStringList& images);
    [[nodiscard]] const QStringList& images() const { return m_images; }
    void setFromController(ViewController* controller) { m_fromController = controller; }
    [[nodiscard]] ViewController* fromController() const { return m_fromController; }
    void setIndex(int index) { m_index = index; }
    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] bool inter() const { return m_inter; }
    [[nodiscard]] ViewController* rootViewController() const;

    [[nodiscard]] QList<ImageView*> imageViews() const;
    // Opens the browser at the photo of the image view with that tag.
    void tapImage(int tag);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPhotos();

    QStringList m_images;
    QPointer<ViewController> m_fromController;
    int m_index = 0;
    bool m_inter = false;
    QList<QPointer<ImageView>> m_imageViews;
};
