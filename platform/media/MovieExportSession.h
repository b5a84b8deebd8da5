#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// A movie's container facts, read with GStreamer's discoverer: its duration and the caps
// names of its tracks ("video/x-h264", "audio/x-opus" ...). Blocks the calling thread.
struct MovieInfo {
    bool valid = false;
    qint64 durationMs = 0;
    QSize videoSize;  // of the first video track
    QStringList videoTracks;
    QStringList audioTracks;
    QString container;
};

namespace MovieProbe {
[[nodiscard]] MovieInfo inspect(const QString& path);
}

// The phone's pass-through export: copies a movie's tracks, without re-encoding, into a new
// MPEG-4 file (GStreamer: qtdemux into mp4mux). The export runs on a worker thread; done
// runs on the main queue unless the session has gone.
class MovieExportSession final : public QObject {
    Q_OBJECT
public:
    enum class Status { Unknown, Exporting, Completed, Failed, Cancelled };

    MovieExportSession(const QString& sourcePath, const QString& outputPath, QObject* parent = nullptr);

    [[nodiscard]] QString sourcePath() const { return m_source; }
    [[nodiscard]] QString outputPath() const { return m_output; }
    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] QString error() const { return m_error; }

    void exportAsynchronously(std::function<void()> done);
    // The same, on the calling thread (tools and benchmarks).
    [[nodiscard]] static bool remux(const QString& sourcePath, const QString& outputPath, QString* error = nullptr);
    // picture scaled down to fit within box, turned to the picture's orientation, with even
    // sides (the picture itself when it fits, or when box is empty).
    [[nodiscard]] static QSize fittedSize(const QSize& picture, QSize box);
    // The re-encoding presets: the picture scaled to fittedSize(picture, box), H.264 at about
    // videoBitRate bits a second, the sound AAC at audioBitRate, into a new MPEG-4 file. On the
    // calling thread.
    [[nodiscard]] static bool encode(const QString& sourcePath, const QString& outputPath, const QSize& box,
                                     int videoBitRate, int audioBitRate, QString* error = nullptr);

private:
    QString m_source;
    QString m_output;
    Status m_status = Status::Unknown;
    QString m_error;
};
