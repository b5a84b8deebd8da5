#include "discover/VideoPreviewView.h"

#include "platform/media/CaptureSession.h"

#include <QPainter>

VideoPreviewView::VideoPreviewView(CaptureSession* session, QWidget* parent) : QWidget(parent), m_session(session)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (session)
        connect(session, &CaptureSession::frameChanged, this, qOverload<>(&QWidget::update));
}

void VideoPreviewView::paintEvent(QPaintEvent*)
{
    if (!m_session)
        return;
    const QImage frame = m_session->lastFrame();
    if (frame.isNull())
        return;
    QPainter painter(this);
    const QSizeF target = QSizeF(frame.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF((width() - target.width()) / 2, (height() - target.height()) / 2), target), frame);
}
