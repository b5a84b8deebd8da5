#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QWidget>

// Plays the frames of a GIF file in an endless loop, one frame every 0.12 s.
class GifView final : public QWidget {
    Q_OBJECT
public:
    GifView(const QRectF& frame, const QString& filePath, QWidget* parent = nullptr);

    [[nodiscard]] int frameCount() const { return int(m_frames.size()); }
    [[nodiscard]] int currentFrame() const { return m_index; }
    [[nodiscard]] bool isPlaying() const { return m_timer.isActive(); }

    static constexpr int kFrameMs = 120;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QList<QImage> m_frames;
    int m_index = 0;
    QTimer m_timer;
};
