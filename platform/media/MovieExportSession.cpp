#include "platform/media/MovieExportSession.h"

#include "platform/foundation/Dispatch.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

namespace {

void ensureGst()
{
    static const bool ready = [] {
        gst_init(nullptr, nullptr);
        return true;
    }();
    (void)ready;
}

struct RemuxState {
    GstElement* pipeline = nullptr;
    GstElement* mux = nullptr;
    int linked = 0;
};

void onDemuxPad(GstElement*, GstPad* pad, gpointer data)
{
    auto* state = static_cast<RemuxState*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const gchar* name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    const bool video = g_str_has_prefix(name, "video/");
    const bool audio = g_str_has_prefix(name, "audio/");
    gst_caps_unref(caps);
    if (!video && !audio)
        return;
    GstElement* queue = gst_element_factory_make("queue", nullptr);
    gst_bin_add(GST_BIN(state->pipeline), queue);
    GstPad* queueSink = gst_element_get_static_pad(queue, "sink");
    GstPad* queueSrc = gst_element_get_static_pad(queue, "src");
    GstPad* muxPad = gst_element_request_pad_simple(state->mux, video ? "video_%u" : "audio_%u");
    if (gst_pad_link(pad, queueSink) == GST_PAD_LINK_OK && muxPad && gst_pad_link(queueSrc, muxPad) == GST_PAD_LINK_OK)
        ++state->linked;
    gst_element_sync_state_with_parent(queue);
    gst_object_unref(queueSink);
    gst_object_unref(queueSrc);
    if (muxPad)
        gst_object_unref(muxPad);
}

}  // namespace

namespace MovieProbe {

MovieInfo inspect(const QString& path)
{
    ensureGst();
    MovieInfo info;
    if (!QFileInfo(path).isFile())
        return info;
    GError* error = nullptr;
    GstDiscoverer* discoverer = gst_discoverer_new(20 * GST_SECOND, &error);
    if (!discoverer) {
        g_clear_error(&error);
        return info;
    }
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    GstDiscovererInfo* found = gst_discoverer_discover_uri(discoverer, uri.constData(), &error);
    g_clear_error(&error);
    if (found && gst_discoverer_info_get_result(found) == GST_DISCOVERER_OK) {
        info.valid = true;
        info.durationMs = qint64(gst_discoverer_info_get_duration(found) / GST_MSECOND);
        auto collect = [](GList* streams, QStringList& into) {
            for (GList* s = streams; s; s = s->next) {
                GstCaps* caps = gst_discoverer_stream_info_get_caps(GST_DISCOVERER_STREAM_INFO(s->data));
                if (caps) {
                    into << QString::fromUtf8(gst_structure_get_name(gst_caps_get_structure(caps, 0)));
                    gst_caps_unref(caps);
                }
            }
            gst_discoverer_stream_info_list_free(streams);
        };
        collect(gst_discoverer_info_get_video_streams(found), info.videoTracks);
        collect(gst_discoverer_info_get_audio_streams(found), info.audioTracks);
        GstDiscovererStreamInfo* top = gst_discoverer_info_get_stream_info(found);
        if (top) {
            if (GstCaps* caps = gst_discoverer_stream_info_get_caps(top)) {
                info.container = QString::fromUtf8(gst_structure_get_name(gst_caps_get_structure(caps, 0)));
                gst_caps_unref(caps);
            }
            gst_discoverer_stream_info_unref(top);
        }
    }
    if (found)
        gst_discoverer_info_unref(found);
    g_object_unref(discoverer);
    return info;
}

}  // namespace MovieProbe

MovieExportSession::MovieExportSession(const QString& sourcePath, const QString& outputPath, QObject* parent)
    : QObject(parent)
    , m_source(sourcePath)
    , m_output(outputPath)
{
}

bool MovieExportSession::remux(const QString& sourcePath, const QString& outputPath, QString* error)
{
    ensureGst();
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QFileInfo(sourcePath).isFile())
        return fail(QStringLiteral("The movie does not exist."));
    RemuxState state;
    state.pipeline = gst_pipeline_new("remux");
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* demux = gst_element_factory_make("qtdemux", nullptr);
    state.mux = gst_element_factory_make("mp4mux", nullptr);
    GstElement* sink = gst_element_factory_make("filesink", nullptr);
    if (!state.pipeline || !source || !demux || !state.mux || !sink) {
        for (GstElement* e : {source, demux, state.mux, sink})
            if (e)
                gst_object_unref(e);
        if (state.pipeline)
            gst_object_unref(state.pipeline);
        return fail(QStringLiteral("GStreamer lacks the MP4 elements."));
    }
    g_object_set(source, "location", QFileInfo(sourcePath).absoluteFilePath().toUtf8().constData(), nullptr);
    g_object_set(sink, "location", outputPath.toUtf8().constData(), nullptr);
    gst_bin_add_many(GST_BIN(state.pipeline), source, demux, state.mux, sink, nullptr);
    gst_element_link(source, demux);
    gst_element_link(state.mux, sink);
    g_signal_connect(demux, "pad-added", G_CALLBACK(onDemuxPad), &state);

    bool ok = false;
    QString why;
    if (gst_element_set_state(state.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        why = QStringLiteral("The movie could not be opened.");
    } else {
        GstBus* bus = gst_element_get_bus(state.pipeline);
        GstMessage* message = gst_bus_timed_pop_filtered(bus, 300 * GST_SECOND,
                                                         GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (!message) {
            why = QStringLiteral("The export timed out.");
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError* err = nullptr;
            gst_message_parse_error(message, &err, nullptr);
            why = QString::fromUtf8(err ? err->message : "export failed");
            g_clear_error(&err);
        } else {
            ok = state.linked > 0;
            if (!ok)
                why = QStringLiteral("The movie has no track to copy.");
        }
        if (message)
            gst_message_unref(message);
        gst_object_unref(bus);
    }
    gst_element_set_state(state.pipeline, GST_STATE_NULL);
    gst_object_unref(state.pipeline);
    if (!ok)
        return fail(why);
    return true;
}

void MovieExportSession::exportAsynchronously(std::function<void()> done)
{
    m_status = Status::Exporting;
    QPointer<MovieExportSession> self(this);
    const QString source = m_source;
    const QString output = m_output;
    Dispatch::asyncGlobal([self, source, output, done = std::move(done)]() mutable {
        QString error;
        const bool ok = remux(source, output, &error);
        Dispatch::asyncMain([self, ok, error, done = std::move(done)] {
            if (!self)
                return;
            self->m_status = ok ? Status::Completed : Status::Failed;
            self->m_error = error;
            if (done)
                done();
        });
    });
}
