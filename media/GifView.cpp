/*
 * Plays an animated image from memory, one frame per timer tick. Both constructors end in start,
 * which opens the data, finds the frame count and starts the timer; each tick runs play, which
 * decodes the next frame into m_image for paintEvent to draw. QMovie is only stepped by hand and
 * never started, so the pace comes from kFrameMs and not from the delays in the image.
 */
#include "media/GifView.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/ui/kernel/Geometry.h"

#include <QBuffer>
#include <QFile>
#include <QMovie>
#include <QPainter>

// An unreadable file leaves the data empty, but start still runs, so the timer that the destructor
// stops without a check exists.
GifView::GifView(const QRectF& frame, const QString& filePath, QWidget* parent)
    : QWidget(parent)
{
    QByteArray data;
    QFile file(filePath);
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    start(frame, data);
}

GifView::GifView(const QRectF& frame, const QByteArray& data, QWidget* parent)
    : QWidget(parent)
{
    start(frame, data);
}

GifView::~GifView()
{
    m_timer->stop();
}

void GifView::start(const QRectF& frame, const QByteArray& data)
{
    Geometry::setFrame(this, frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_data = data;
    // The buffer reads m_data in place, so m_data must be set first and left alone while the
    // buffer is open.
    m_buffer = new QBuffer(&m_data, this);
    m_buffer->open(QIODevice::ReadOnly);
    m_movie = new QMovie(m_buffer, QByteArray(), this);
    m_movie->setCacheMode(QMovie::CacheNone);
    if (m_movie->isValid()) {
        m_frameCount = qMax(0, m_movie->frameCount());
        // A format that cannot tell its count up front: count by reading through once.
        if (m_frameCount == 0 && m_movie->jumpToFrame(0) && !m_movie->currentImage().isNull()) {
            // With three frames, n goes from 1 to 3; the next jump then fails or lands on another
            // number, and the count is 3. The cap of 10000 ends the loop for endless input.
            int n = 1;
            while (n < 10000 && m_movie->jumpToNextFrame() && m_movie->currentFrameNumber() == n)
                ++n;
            m_frameCount = n;
        }
    }
    m_timer = new ClockTimer(this);
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &ClockTimer::timeout, this, &GifView::play);
    // Runs until removeFromSuperview, hidden or not and also with nothing to show; the first
    // frame shows at once.
    m_timer->start();
    play();
}

bool GifView::isPlaying() const
{
    return m_timer && m_timer->isActive();
}

void GifView::play()
{
    if (m_frameCount == 0)
        return;
    // Wraps around: with three frames, index 2 is followed by (2 + 1) % 3 = 0.
    m_index = (m_index + 1) % m_frameCount;
    bool ok = false;
    if (m_index == 0 || m_movie->currentFrameNumber() + 1 != m_index) {
        // Back to the start (or out of step): a fresh reader from the beginning to the frame.
        delete m_movie;
        // The old reader has moved the shared buffer forward, so it is deleted first and the
        // buffer rewound for the new one.
        m_buffer->seek(0);
        m_movie = new QMovie(m_buffer, QByteArray(), this);
        m_movie->setCacheMode(QMovie::CacheNone);
        ok = m_movie->jumpToFrame(0);
        // Steps up to m_index one frame at a time, giving up if the number stops rising, as it
        // would when the reader wraps or sticks.
        for (int step = 0; ok && m_movie->currentFrameNumber() < m_index && step < m_frameCount; ++step) {
            const int before = m_movie->currentFrameNumber();
            ok = m_movie->jumpToNextFrame() && m_movie->currentFrameNumber() > before;
        }
    } else {
        ok = m_movie->jumpToNextFrame();
    }
    // After a failed decode the previous picture stays on screen.
    if (ok)
        m_image = m_movie->currentImage();
    update();
}

void GifView::removeFromSuperview()
{
    m_timer->stop();
    hide();
    setParent(nullptr);
    deleteLater();
}

void GifView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretches the frame to the widget's size without keeping its proportions.
    painter.drawImage(rect(), m_image);
}
