#pragma once

#include <QImage>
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

}  // namespace BRFieldImages
