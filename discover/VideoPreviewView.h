#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/media/CaptureSession.h"

// The camera picture of a session, filling the view with its aspect kept (aspect fill).
class VideoPreviewView final : public QWidget {
    Q_OBJECT
public:
    explicit VideoPreviewView(CaptureSession* session, QWidget* parent = nullptr);
    [[nodiscard]] CaptureSession* session() const { return m_session; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<CaptureSession> m_session;
};
