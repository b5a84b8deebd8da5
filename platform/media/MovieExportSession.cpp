/*
 * Writes a movie into a new MPEG-4 file through GStreamer, either copying its tracks or
 * re-encoding them, and reads a movie's facts with the discoverer. Both exports build the same
 * pipeline around a different middle element, whose pads appear only while it runs; a pad callback
 * then joins each stream to the muxer and counts the joins in a state struct on the caller's
 * stack. The calling thread blocks until the end, an error or a timeout, and the pipeline is
 * stopped before that struct goes away. The asynchronous export wraps the copying one and reports
 * back on the main queue.
 */
#include "platform/media/MovieExportSession.h"

#include "platform/foundation/Dispatch.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <algorithm>

namespace {

// The static's initialiser runs once even when several threads arrive together; the others wait
// for it. inspect(), remux() and encode() call this before any other GStreamer function.
void ensureGst()
{
    static const bool ready = [] {
        gst_init(nullptr, nullptr);
        return true;
    }();
    (void)ready;
}

// Shared between remux(), which owns it, and onDemuxPad(), which receives its address. It must
// stay in place until the pipeline has been stopped.
struct RemuxState {
    GstElement* pipeline = nullptr;
    GstElement* mux = nullptr;
    int linked = 0;
};

// Called by qtdemux on its streaming thread for each track it finds, while the thread in remux()
// waits on the bus. Joins the track to the muxer through a queue, still encoded.
void onDemuxPad(GstElement*, GstPad* pad, gpointer data)
{
    auto* state = static_cast<RemuxState*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    // A pad without negotiated caps yet is asked what it could carry instead. Either call returns
    // a reference that is released below, after the name has been tested.
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const gchar* name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    const bool video = g_str_has_prefix(name, "video/");
    const bool audio = g_str_has_prefix(name, "audio/");
    gst_caps_unref(caps);
    if (!video && !audio)
        return;
    // The queue gives the track its own thread. The muxer waits for data on its other pads before
    // interleaving, and without queues that wait would block the demuxer that has to supply it.
    GstElement* queue = gst_element_factory_make("queue", nullptr);
    gst_bin_add(GST_BIN(state->pipeline), queue);
    GstPad* queueSink = gst_element_get_static_pad(queue, "sink");
    GstPad* queueSrc = gst_element_get_static_pad(queue, "src");
    GstPad* muxPad = gst_element_request_pad_simple(state->mux, video ? "video_%u" : "audio_%u");
    // A track counts only when both joins succeed; finishExport() treats a count of 0 as failure.
    if (gst_pad_link(pad, queueSink) == GST_PAD_LINK_OK && muxPad && gst_pad_link(queueSrc, muxPad) == GST_PAD_LINK_OK)
        ++state->linked;
    // An element added to a running pipeline starts out stopped and would pass no data until it
    // takes over the pipeline's state.
    gst_element_sync_state_with_parent(queue);
    gst_object_unref(queueSink);
    gst_object_unref(queueSrc);
    if (muxPad)
        gst_object_unref(muxPad);
}

// The counterpart of RemuxState for encode(). Here linked counts pictures only, so a movie with
// sound alone fails.
struct EncodeState {
    GstElement* pipeline = nullptr;
    GstElement* mux = nullptr;
    QSize box;
    int videoBitRate = 0;
    int audioBitRate = 0;
    int linked = 0;
};

// Makes the elements by factory name, adds them to the pipeline and links them in order; the
// first's sink pad is returned (null, and nothing added, when an element is missing).
GstPad* addChain(GstElement* pipeline, const QList<GstElement*>& chain, GstElement** last)
{
    // All elements are checked before the first is added, so on failure they still belong to no
    // bin and can be released one by one.
    for (GstElement* e : chain)
        if (!e) {
            for (GstElement* other : chain)
                if (other)
                    gst_object_unref(other);
            return nullptr;
        }
    // The pipeline takes ownership here; from now on the elements go when it goes.
    for (GstElement* e : chain)
        gst_bin_add(GST_BIN(pipeline), e);
    for (int i = 0; i + 1 < chain.size(); ++i)
        gst_element_link(chain.at(i), chain.at(i + 1));
    for (GstElement* e : chain)
        gst_element_sync_state_with_parent(e);
    *last = chain.last();
    // The caller owns this pad reference and has to release it.
    return gst_element_get_static_pad(chain.first(), "sink");
}

// Called by decodebin for each decoded stream. Builds the encoding chain for its kind, then joins
// decoder to chain and chain to muxer.
void onDecodedPad(GstElement*, GstPad* pad, gpointer data)
{
    auto* state = static_cast<EncodeState*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const GstStructure* structure = gst_caps_get_structure(caps, 0);
    const QByteArray name = gst_structure_get_name(structure);
    // Both stay 0 when the caps carry no such field, as with sound.
    int width = 0;
    int height = 0;
    gst_structure_get_int(structure, "width", &width);
    gst_structure_get_int(structure, "height", &height);
    gst_caps_unref(caps);
    const bool video = name.startsWith("video/");
    const bool audio = name.startsWith("audio/");
    GstElement* last = nullptr;
    GstPad* sink = nullptr;
    if (video) {
        const QSize size = MovieExportSession::fittedSize(QSize(width, height), state->box);
        GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
        GstElement* encoder = gst_element_factory_make("openh264enc", nullptr);
        // With no known size the filter keeps its default, which lets everything through, and the
        // picture is not scaled.
        if (filter && !size.isEmpty()) {
            // Fixing the size and square pixels here makes the videoscale ahead of the filter do
            // the scaling when the caps are negotiated.
            GstCaps* wanted = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, size.width(), "height", G_TYPE_INT,
                                                  size.height(), "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
            g_object_set(filter, "caps", wanted, nullptr);
            gst_caps_unref(wanted);
        }
        if (encoder) {
            // g_object_set() is variadic and converts nothing, so the cast must match the
            // property's type: unsigned for this encoder, signed for the AAC one below.
            g_object_set(encoder, "bitrate", guint(state->videoBitRate), nullptr);
            // Looked up first because setting a property the encoder does not have only raises a
            // GLib warning. The helper sets the enum from its text name.
            if (g_object_class_find_property(G_OBJECT_GET_CLASS(encoder), "rate-control"))
                gst_util_set_object_arg(G_OBJECT(encoder), "rate-control", "bitrate");
        }
        // Missing elements arrive in the list as null, and addChain() then refuses the whole
        // chain. h264parse comes last to repackage the encoder's output into the stream format
        // mp4mux accepts.
        sink = addChain(state->pipeline, {gst_element_factory_make("queue", nullptr), gst_element_factory_make("videoconvert", nullptr),
                                          gst_element_factory_make("videoscale", nullptr), filter, encoder,
                                          gst_element_factory_make("h264parse", nullptr)},
                        &last);
    } else if (audio) {
        GstElement* encoder = gst_element_factory_make("voaacenc", nullptr);
        if (encoder)
            g_object_set(encoder, "bitrate", gint(state->audioBitRate), nullptr);
        sink = addChain(state->pipeline, {gst_element_factory_make("queue", nullptr), gst_element_factory_make("audioconvert", nullptr),
                                          gst_element_factory_make("audioresample", nullptr), encoder},
                        &last);
    }
    if (!sink) {
        // A stream that cannot be encoded (or is neither picture nor sound) is left out.
        GstElement* drop = gst_element_factory_make("fakesink", nullptr);
        // The fakesink keeps the stream flowing, as an unlinked pad would return an error to the
        // decoder. A picture that ends here leaves linked at 0 and fails the export; a sound does
        // not.
        gst_bin_add(GST_BIN(state->pipeline), drop);
        gst_element_sync_state_with_parent(drop);
        GstPad* dropPad = gst_element_get_static_pad(drop, "sink");
        gst_pad_link(pad, dropPad);
        gst_object_unref(dropPad);
        return;
    }
    GstPad* muxPad = gst_element_request_pad_simple(state->mux, video ? "video_%u" : "audio_%u");
    GstPad* lastSrc = gst_element_get_static_pad(last, "src");
    // video is tested last so that sound is linked as well, just not counted.
    if (gst_pad_link(pad, sink) == GST_PAD_LINK_OK && muxPad && gst_pad_link(lastSrc, muxPad) == GST_PAD_LINK_OK && video)
        ++state->linked;
    gst_object_unref(sink);
    gst_object_unref(lastSrc);
    if (muxPad)
        gst_object_unref(muxPad);
}

// Runs the pipeline to its end; false with the reason on an error or after timeoutSeconds.
bool runToEnd(GstElement* pipeline, int timeoutSeconds, QString* why)
{
    // Only an immediate refusal is caught here. The change normally goes on in the background, and
    // later failures arrive as bus messages.
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        *why = QStringLiteral("The movie could not be opened.");
        return false;
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    // Blocks the calling thread and discards other messages meanwhile. The end of the stream has
    // to be awaited because mp4mux completes the movie's index only then.
    GstMessage* message = gst_bus_timed_pop_filtered(bus, GstClockTime(timeoutSeconds) * GST_SECOND,
                                                     GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    bool ok = false;
    if (!message) {
        *why = QStringLiteral("The export timed out.");
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* err = nullptr;
        gst_message_parse_error(message, &err, nullptr);
        *why = QString::fromUtf8(err ? err->message : "export failed");
        g_clear_error(&err);
    } else {
        ok = true;
    }
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    return ok;
}

// Sets *error (when there is one) to why; false.
bool failWith(QString* error, const QString& why)
{
    // Returning false lets callers report and return in one expression.
    if (error)
        *error = why;
    return false;
}

// A new pipeline named name of "filesrc ! <middle>" reading sourcePath and "mp4mux ! filesink"
// writing outputPath; onPad links middle's pads as they come, with state. False, with nothing
// left over, when GStreamer lacks one of the elements.
bool buildExport(const char* name, const char* middleFactory, const QString& sourcePath, const QString& outputPath,
                 GCallback onPad, gpointer state, GstElement** pipeline, GstElement** mux)
{
    *pipeline = gst_pipeline_new(name);
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* middle = gst_element_factory_make(middleFactory, nullptr);
    *mux = gst_element_factory_make("mp4mux", nullptr);
    GstElement* sink = gst_element_factory_make("filesink", nullptr);
    // Nothing is in the pipeline yet, so each element that was made is released by itself, and the
    // pipeline separately.
    if (!*pipeline || !source || !middle || !*mux || !sink) {
        for (GstElement* e : {source, middle, *mux, sink})
            if (e)
                gst_object_unref(e);
        if (*pipeline)
            gst_object_unref(*pipeline);
        *pipeline = *mux = nullptr;
        return false;
    }
    g_object_set(source, "location", QFileInfo(sourcePath).absoluteFilePath().toUtf8().constData(), nullptr);
    g_object_set(sink, "location", outputPath.toUtf8().constData(), nullptr);
    gst_bin_add_many(GST_BIN(*pipeline), source, middle, *mux, sink, nullptr);
    // Only the two fixed ends can be linked now. The middle element has no source pads until it
    // has read the file, so its handler is connected before the pipeline starts and misses none.
    gst_element_link(source, middle);
    gst_element_link(*mux, sink);
    g_signal_connect(middle, "pad-added", onPad, state);
    return true;
}

// Runs a built export to its end and releases it; false with the reason when it failed or when
// linked (the count its pad callbacks raise while it runs) stayed 0 (noStream).
bool finishExport(GstElement* pipeline, const int& linked, const QString& noStream, QString* why)
{
    // linked is a reference because the callbacks raise it during this call; a copy would still
    // hold the 0 from before. A failed run keeps its own reason.
    bool ok = runToEnd(pipeline, 300, why);
    if (ok && linked == 0) {
        ok = false;
        *why = noStream;
    }
    // Stopping ends the streaming threads, so no callback can reach the caller's state afterwards.
    // An element must also be stopped before its last reference is dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

}  // namespace

namespace MovieProbe {

// valid turns true only when discovery ends with an OK result; otherwise the other fields keep
// their defaults.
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
    // The error's text is not used; the result code below decides.
    g_clear_error(&error);
    if (found && gst_discoverer_info_get_result(found) == GST_DISCOVERER_OK) {
        info.valid = true;
        // Nanoseconds to whole milliseconds, cut off: 2,500,900,000 becomes 2500.
        info.durationMs = qint64(gst_discoverer_info_get_duration(found) / GST_MSECOND);
        // Appends each stream's caps name and then frees the list, so the list must not be used
        // afterwards. A null list adds nothing.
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
        if (GList* videos = gst_discoverer_info_get_video_streams(found)) {
            // Read before collect() frees the list that first points into.
            auto* first = GST_DISCOVERER_VIDEO_INFO(videos->data);
            info.videoSize = QSize(int(gst_discoverer_video_info_get_width(first)),
                                   int(gst_discoverer_video_info_get_height(first)));
            collect(videos, info.videoTracks);
        }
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

// Leaves *error untouched on success. qtdemux reads only the QuickTime and MP4 family, so another
// container fails while running.
bool MovieExportSession::remux(const QString& sourcePath, const QString& outputPath, QString* error)
{
    ensureGst();
    if (!QFileInfo(sourcePath).isFile())
        return failWith(error, QStringLiteral("The movie does not exist."));
    RemuxState state;
    if (!buildExport("remux", "qtdemux", sourcePath, outputPath, G_CALLBACK(onDemuxPad), &state, &state.pipeline,
                     &state.mux))
        return failWith(error, QStringLiteral("GStreamer lacks the MP4 elements."));
    QString why;
    // The left side of || is evaluated first, so why is already filled when failWith() reads it.
    return finishExport(state.pipeline, state.linked, QStringLiteral("The movie has no track to copy."), &why)
           || failWith(error, why);
}

QSize MovieExportSession::fittedSize(const QSize& picture, QSize box)
{
    if (picture.isEmpty() || box.isEmpty())
        return picture;
    // Turns the box to match the picture: for 1080x1920 a 960x540 box becomes 540x960, and the
    // scale is then 0.5.
    if ((picture.height() > picture.width()) != (box.height() > box.width()))
        box.transpose();
    // The 1.0 keeps small pictures from being enlarged; the tighter of the two sides decides
    // otherwise.
    const double scale = std::min({1.0, double(box.width()) / picture.width(), double(box.height()) / picture.height()});
    // Cuts to an even number, at least 2, since 4:2:0 video halves both sides for colour. This
    // also applies at scale 1: 641x480 in a 1280x720 box gives 640x480.
    const auto even = [](double side) { return std::max(2, int(side) / 2 * 2); };
    return QSize(even(picture.width() * scale), even(picture.height() * scale));
}

bool MovieExportSession::encode(const QString& sourcePath, const QString& outputPath, const QSize& box,
                                int videoBitRate, int audioBitRate, QString* error)
{
    ensureGst();
    if (!QFileInfo(sourcePath).isFile())
        return failWith(error, QStringLiteral("The movie does not exist."));
    EncodeState state;
    // Set before the pipeline runs, because onDecodedPad() reads these from a streaming thread.
    state.box = box;
    state.videoBitRate = videoBitRate;
    state.audioBitRate = audioBitRate;
    if (!buildExport("encode", "decodebin", sourcePath, outputPath, G_CALLBACK(onDecodedPad), &state, &state.pipeline,
                     &state.mux))
        return failWith(error, QStringLiteral("GStreamer lacks the decoding or MP4 elements."));
    QString why;
    return finishExport(state.pipeline, state.linked, QStringLiteral("The movie has no picture that could be encoded."),
                        &why)
           || failWith(error, why);
}

void MovieExportSession::exportAsynchronously(std::function<void()> done)
{
    m_status = Status::Exporting;
    // The worker gets copies of the paths and only carries this pointer along; it is tested on the
    // main queue. Destroying the session does not stop the export.
    QPointer<MovieExportSession> self(this);
    const QString source = m_source;
    const QString output = m_output;
    Dispatch::asyncGlobal([self, source, output, done = std::move(done)]() mutable {
        QString error;
        const bool ok = remux(source, output, &error);
        Dispatch::asyncMain([self, ok, error, done = std::move(done)] {
            // When the session has gone, the result is dropped and done is not called.
            if (!self)
                return;
            // Status and error are set before done runs, so it can read both. On success the error
            // is empty, which clears one from an earlier run.
            self->m_status = ok ? Status::Completed : Status::Failed;
            self->m_error = error;
            if (done)
                done();
        });
    });
}
