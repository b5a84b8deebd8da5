#include "translation/ZLPhotoPickerBrowserPhoto.h"

#include <QVariant>

ZLPhotoPickerBrowserPhoto ZLPhotoPickerBrowserPhoto::photoAnyImageObjWith(const QVariant& imageObj)
{
    ZLPhotoPickerBrowserPhoto photo;
    if (imageObj.typeId() == QMetaType::QImage) {
        photo.photoImage = imageObj.value<QImage>();
        return photo;
    }
    const QUrl url = imageObj.typeId() == QMetaType::QUrl ? imageObj.toUrl() : QUrl(imageObj.toString());
    // Addresses from the server are loaded only from the web, never from local files.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        photo.photoURL = url;
    return photo;
}
