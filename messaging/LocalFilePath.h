#pragma once

#include <QString>

// Paths of files the app itself keeps (voice recordings and received voice files). A path
// that came from a peer (a relative "../../x.wav", an absolute path anywhere) must never be
// opened as one of ours.
namespace LocalFilePath {

// path, cleaned, when it is absolute and lies inside the app's home folder (symbolic links
// resolved when the file exists); otherwise the empty text.
[[nodiscard]] QString checked(const QString& path);

}  // namespace LocalFilePath
