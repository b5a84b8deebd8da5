#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// A movie's container facts, read with GStreamer's discoverer: its duration and the caps
// names of its tracks ("video/x-h264", "audio/x-opus" ...). Blocks the calling thread.
struct MovieInfo {
    bool valid = false;
    qint64 durationMs = 0;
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

private:
    QString m_source;
    QString m_output;
    Status m_status = Status::Unknown;
    QString m_error;
};
