#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

// One photo of the full-screen photo browser: an address to load (web addresses only) or an
// image already at hand.
class ZLPhotoPickerBrowserPhoto final {
public:
    // An address text (or a QUrl) gives a photo loaded from it; a QImage one shown as it is.
    [[nodiscard]] static ZLPhotoPickerBrowserPhoto photoAnyImageObjWith(const QVariant& imageObj);

    QUrl photoURL;
    QImage photoImage;
    // The language id of the chat message the photo came with (the recognition's source
    // language); empty for photos from other screens.
    QString fromLangaueCode;
};
