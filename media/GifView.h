#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

class QBuffer;
class QMovie;
class ClockTimer;

// Plays an animated GIF: every 0.12 s (its own pace, not the file's delays) the next frame,
// decoded then and not kept, in an endless loop from frame 1 round to frame 0. It plays from
// creation, hidden or not, until removeFromSuperview; data that does not decode shows nothing
// while the timer runs on.
class GifView final : public QWidget {
    Q_OBJECT
public:
    GifView(const QRectF& frame, const QString& filePath, QWidget* parent = nullptr);
    GifView(const QRectF& frame, const QByteArray& data, QWidget* parent = nullptr);
    ~GifView() override;

    // Shows the next frame (the timer calls it).
    void play();
    // Stops playing, then takes the view out of its superview.
    void removeFromSuperview();

    [[nodiscard]] int frameCount() const { return m_frameCount; }
    // The index of the frame last shown.
    [[nodiscard]] int currentFrame() const { return m_index; }
    [[nodiscard]] QImage currentImage() const { return m_image; }
    [[nodiscard]] bool isPlaying() const;

    static constexpr int kFrameMs = 120;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void start(const QRectF& frame, const QByteArray& data);

    QByteArray m_data;
    QBuffer* m_buffer = nullptr;
    QMovie* m_movie = nullptr;
    ClockTimer* m_timer = nullptr;
    int m_frameCount = 0;
    int m_index = 0;
    QImage m_image;
};
