/*
 * Keeps the latest frame and paints it when Qt next repaints the widget. Frames that arrive
 * between two paints replace each other, so framesRendered() counts frames received, not paints.
 */
#include "platform/webrtc/RTCEAGLVideoView.h"

#include <QMetaObject>
#include <QPainter>
#include <QPointer>

RTCEAGLVideoView::RTCEAGLVideoView(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent() has to cover the whole widget each time.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("RTCEAGLVideoView"));
}

void RTCEAGLVideoView::setMirrored(bool mirrored)
{
    m_mirrored = mirrored;
    update();
}

void RTCEAGLVideoView::setSize(const QSize& size)
{
    if (size == m_videoSize)
        return;
    m_videoSize = size;
    // The delegate is looked up when the queued call runs, so one removed in the meantime is not
    // called.
    QPointer<RTCEAGLVideoView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, size] {
            if (self && self->m_delegate)
                self->m_delegate->videoViewDidChangeVideoSize(*self, QSizeF(size));
        },
        Qt::QueuedConnection);
}

void RTCEAGLVideoView::renderFrame(const QImage& frame)
{
    m_frame = frame;
    ++m_rendered;
    update();
}

void RTCEAGLVideoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_frame.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_mirrored) {
        // Flipping alone would draw left of the widget. With the shift, at width 100, x 0 lands on
        // 100 and x 100 on 0.
        painter.translate(width(), 0);
        painter.scale(-1, 1);
    }
    painter.drawImage(QRect(0, 0, width(), height()), m_frame);
}
