#pragma once

#include <QString>

#include <functional>

typedef struct _GstElement GstElement;
typedef struct _GstSample GstSample;

// A small GStreamer pipeline that ends in an appsink named "sink"; each sample is handed to
// the callback on the pipeline's streaming thread. Used for microphones, cameras and test
// sources. Starting fails (false, logged) when the description does not parse or play.
class RTCCapturePipeline final {
public:
    using SampleCallback = std::function<void(GstSample* sample)>;

    RTCCapturePipeline(QString description, SampleCallback callback);
    ~RTCCapturePipeline();
    RTCCapturePipeline(const RTCCapturePipeline&) = delete;
    RTCCapturePipeline& operator=(const RTCCapturePipeline&) = delete;

    bool start();
    // Joins the streaming thread: no callback runs after stop() returns.
    void stop();
    [[nodiscard]] bool isRunning() const { return m_pipeline != nullptr; }
    [[nodiscard]] QString description() const { return m_description; }

private:
    QString m_description;
    SampleCallback m_callback;
    GstElement* m_pipeline = nullptr;
};
