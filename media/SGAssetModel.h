#pragma once

#include <QImage>
#include <QUrl>

#include <functional>
#include <memory>

// One photo of an album in the multi-image picker: its thumbnail (filled in once made), its
// library URL and whether it is chosen. Shared between the grid, its cells and the browser.
class SGAssetModel final {
public:
    QImage thumbnail;
    QUrl imageURL;
    bool isSelected = false;

    // Decodes the full-resolution picture, upright, off the main thread and hands it to block
    // on the main thread; nothing is called when the URL names no readable picture.
    void originalImage(std::function<void(const QImage& image)> block) const;
    // As originalImage, but always answers: a null image when the picture cannot be read.
    void loadOriginalImage(std::function<void(const QImage& image)> done) const;
};

using SGAssetModelPtr = std::shared_ptr<SGAssetModel>;
