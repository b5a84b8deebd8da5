#include "platform/webrtc/RTCVideoCapturer.h"

#include "platform/webrtc/CaptureDevice.h"

RTCVideoCapturer RTCVideoCapturer::capturerWithDeviceName(const QString& deviceName)
{
    RTCVideoCapturer capturer;
    for (const CaptureDevice::Device& device : CaptureDevice::devicesWithMediaType(CaptureDevice::MediaType::Video)) {
        if (device.localizedName == deviceName) {
            capturer.m_deviceName = deviceName;
            capturer.m_sourceDescription = device.sourceDescription;
            break;
        }
    }
    return capturer;
}
