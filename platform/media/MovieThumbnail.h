#pragma once

#include <QImage>
#include <QString>

// The picture of a movie's first frame, upright (the track's orientation applied), read with
// GStreamer; null when the file has no readable video. Blocks the calling thread.
namespace MovieThumbnail {
[[nodiscard]] QImage imageAtStart(const QString& path);
}
