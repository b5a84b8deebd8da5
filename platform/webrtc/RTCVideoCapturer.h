#pragma once

#include <QString>

// A camera chosen by its localised name (see CaptureDevice).
class RTCVideoCapturer final {
public:
    // Null when no camera has that name.
    [[nodiscard]] static RTCVideoCapturer capturerWithDeviceName(const QString& deviceName);

    [[nodiscard]] bool isNull() const { return m_sourceDescription.isEmpty(); }
    [[nodiscard]] QString deviceName() const { return m_deviceName; }
    [[nodiscard]] QString sourceDescription() const { return m_sourceDescription; }

private:
    QString m_deviceName;
    QString m_sourceDescription;
};
