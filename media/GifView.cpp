#include "media/GifView.h"

#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"

#include <QFile>
#include <QPainter>

GifView::GifView(const QRectF& frame, const QString& filePath, QWidget* parent) : QWidget(parent)
{
    Geometry::setFrame(this, frame);
    QFile file(filePath);
    if (file.open(QIODevice::ReadOnly))
        m_frames = Images::framesFromData(file.readAll());
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_frames.isEmpty())
            return;
        m_index = (m_index + 1) % int(m_frames.size());
        update();
    });
}

void GifView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The loop runs only while the view shows.
    if (m_frames.size() > 1)
        m_timer.start();
}

void GifView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void GifView::paintEvent(QPaintEvent*)
{
    if (m_frames.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_frames.at(m_index));
}
