#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

// Pictures of a movie's frames, upright (the track's orientation applied), read with GStreamer;
// null when there is no readable video at that time. They block the calling thread.
namespace MovieThumbnail {
// The frame shown at ms from the start (the first one for ms <= 0).
[[nodiscard]] QImage imageAt(const QUrl& url, qint64 ms);
[[nodiscard]] QImage imageAtStart(const QString& path);
}
