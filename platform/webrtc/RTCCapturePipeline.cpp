/*
 * Builds a pipeline from text, hooks a callback to its appsink and plays it. The sink keeps the
 * address of m_callback, so this object must outlive the running pipeline; the destructor's stop()
 * and the deleted copy operations see to that. m_pipeline is set only once everything has
 * succeeded, which is what isRunning() reports.
 */
#include "platform/webrtc/RTCCapturePipeline.h"

#include "platform/webrtc/RTCGst.h"

#include <QDebug>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

namespace {

GstFlowReturn onSample(GstAppSink* sink, gpointer data)
{
    auto* callback = static_cast<RTCCapturePipeline::SampleCallback*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_EOS;
    (*callback)(sample);
    // The callback only borrows the sample and must take its own reference to keep it longer.
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

}  // namespace

RTCCapturePipeline::RTCCapturePipeline(QString description, SampleCallback callback)
    : m_description(std::move(description)), m_callback(std::move(callback))
{
}

RTCCapturePipeline::~RTCCapturePipeline()
{
    stop();
}

bool RTCCapturePipeline::start()
{
    if (m_pipeline)
        return true;
    if (!RTCGst::ensureInitialized()) {
        qWarning("webrtc: %s", qPrintable(RTCGst::initError()));
        return false;
    }
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(m_description.toUtf8().constData(), &error);
    // The parser can return a pipeline and an error together; that counts as a refusal as well,
    // and both are released.
    if (!pipeline || error) {
        qWarning("webrtc: capture pipeline refused: %s", error ? error->message : "unknown");
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    if (!sink) {
        gst_object_unref(pipeline);
        return false;
    }
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, &m_callback, nullptr);
    // Samples are handed over as they arrive, without waiting for their timestamps. At most two
    // wait, and a slow callback loses the oldest instead of holding up the source.
    g_object_set(sink, "sync", FALSE, "max-buffers", 2, "drop", TRUE, nullptr);
    gst_object_unref(sink);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        qWarning("webrtc: capture pipeline does not play");
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        return false;
    }
    m_pipeline = pipeline;
    return true;
}

void RTCCapturePipeline::stop()
{
    if (!m_pipeline)
        return;
    // An element has to be back in the NULL state before its last reference is dropped.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
}
