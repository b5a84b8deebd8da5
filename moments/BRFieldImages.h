#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>

class ImageView;
class QObject;

// Pictures named by the server (avatars, photos, backgrounds): loaded only from web addresses,
// never from local files, which the image cache would otherwise read.
namespace BRFieldImages {

// The address when it is an http or https address; an empty one otherwise.
[[nodiscard]] QUrl remoteUrl(const QString& address);
// Loads the address into the image view; anything else empties it.
void load(ImageView* imageView, const QString& address);
// Loads the address and hands the image to done (not called for other addresses or failures).
void fetch(const QString& address, QObject* context, std::function<void(const QImage&)> done);
// As fetch, with the picture cut and scaled to fill size (points, at twice the pixels), made once
// a picture and size and kept in a bounded memory cache, so that drawing it is a plain copy.
void fetchFilled(const QString& address, const QSizeF& size, QObject* context, std::function<void(const QImage&)> done);
// Shows the address's picture in the image view filled to the view's size (see fetchFilled); a
// view reused for another address never shows the earlier one's late picture.
void loadFilled(ImageView* imageView, const QString& address, const QSizeF& size);

}  // namespace BRFieldImages
