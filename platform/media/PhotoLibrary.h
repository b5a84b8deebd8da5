#pragma once

#include <QImage>
#include <QString>

#include <functional>

// The photo album: the sandbox's "Pictures/" folder (or the folder named by [photos] folder).
// The folder is the camera roll; each sub-folder an album.
namespace PhotoLibrary {

// The camera roll's folder (created on first use).
[[nodiscard]] QString folder();
// Writes the image as a new PNG in the camera roll and calls completion on the main queue,
// after the current event, with the empty text on success or the error's description. A null
// image is an error. Returns at once.
void saveImage(const QImage& image, std::function<void(const QString& error)> completion);

}  // namespace PhotoLibrary
