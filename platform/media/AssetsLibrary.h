#pragma once

#include "platform/media/PhotoLibrary.h"

#include <QList>
#include <QUrl>

#include <functional>

// An accessor object of the photo library for code that keeps one: the albums and assets
// of the PhotoLibrary functions, nothing of its own.
class AssetsLibrary final {
public:
    [[nodiscard]] QList<PhotoAlbum> albums() const { return PhotoLibrary::albums(); }
    [[nodiscard]] PhotoAsset assetForURL(const QUrl& url) const { return PhotoLibrary::assetForURL(url); }
    void enumerateGroups(std::function<void(const PhotoAlbum& album)> block,
                         std::function<void(const QString& error)> failure) const
    {
        PhotoLibrary::enumerateGroups(std::move(block), std::move(failure));
    }
};
