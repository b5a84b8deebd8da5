#include "media/SGShowCell.h"

#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"

SGShowCell::SGShowCell(QWidget* parent)
    : CollectionViewCell(parent)
{
    m_thumbnailView = new ImageView;
    m_thumbnailView->setObjectName(QStringLiteral("sgThumbnail"));
    m_thumbnailView->setContentMode(ContentMode::ScaleAspectFill);
    m_thumbnailView->setClipsToBounds(true);
    Geometry::setBackgroundColor(m_thumbnailView, Color::rgb(230, 230, 230));
    setBackgroundView(m_thumbnailView);
    m_selectedButton = new Button(ButtonType::Custom, contentView());
    m_selectedButton->setObjectName(QStringLiteral("sgSelectedButton"));
    m_selectedButton->setImage(Images::named(QStringLiteral("sg_normal")), ControlStateFlag::Normal);
    m_selectedButton->setImage(Images::named(QStringLiteral("sg_seleted")), ControlStateFlag::Selected);
    m_selectedButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        if (m_clicked)
            m_clicked(m_selectedButton);
    }, this);
}

void SGShowCell::setModel(const SGAssetModelPtr& model, int index)
{
    m_model = model;
    Geometry::setTag(m_selectedButton, index);
    m_selectedButton->setSelected(model && model->isSelected);
    m_thumbnailView->setImage(model ? model->thumbnail : QImage());
    if (!model || !model->thumbnail.isNull())
        return;
    const PhotoAsset asset = PhotoLibrary::assetForURL(model->imageURL);
    std::weak_ptr<SGAssetModel> weak = model;
    PhotoLibrary::requestThumbnail(asset, this, [this, weak](const QImage& image) {
        const SGAssetModelPtr shown = weak.lock();
        if (!shown)
            return;
        shown->thumbnail = image;
        if (m_model == shown)
            m_thumbnailView->setImage(image);
    });
}

void SGShowCell::prepareForReuse()
{
    CollectionViewCell::prepareForReuse();
    m_model.reset();
    m_thumbnailView->setImage(QImage());
    m_selectedButton->setSelected(false);
}

void SGShowCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    if (!m_selectedButton)
        return;  // still being built
    const QRectF bounds = Geometry::bounds(this);
    Geometry::setFrame(m_selectedButton, QRectF(bounds.width() - 20, 0, 20, 20));
    m_selectedButton->raise();
}
