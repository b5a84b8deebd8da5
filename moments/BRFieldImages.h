#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QString>
#include <QUrl>

#include <functional>

class ImageView;
class QObject;
class QWidget;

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

// A row of thumbnails in parent for the first three addresses, in order: the i-th is named
// namePrefix + i, fills frame(i) on a light grey ground and loads its picture; an address that is
// no web address (an empty one too) keeps its slot and loads nothing. The views of an earlier call in thumbs are removed first, so
// a redisplay replaces them rather than piling new ones on the old.
void showThumbnails(QList<QPointer<ImageView>>& thumbs, QWidget* parent, const QStringList& addresses,
                    const QString& namePrefix, const std::function<QRectF(int)>& frame);
// The views of thumbs that still exist, in order.
[[nodiscard]] QList<ImageView*> shown(const QList<QPointer<ImageView>>& thumbs);

}  // namespace BRFieldImages
