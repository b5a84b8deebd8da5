#include "media/SGAssetModel.h"

#include "platform/media/PhotoLibrary.h"

void SGAssetModel::loadOriginalImage(std::function<void(const QImage& image)> done) const
{
    if (!done)
        return;
    // A URL outside the library finds no asset and reads as a null image.
    PhotoLibrary::requestImage(PhotoLibrary::assetForURL(imageURL), 0, nullptr, std::move(done));
}

void SGAssetModel::originalImage(std::function<void(const QImage& image)> block) const
{
    if (!block)
        return;
    loadOriginalImage([block = std::move(block)](const QImage& image) {
        if (!image.isNull())
            block(image);
    });
}
