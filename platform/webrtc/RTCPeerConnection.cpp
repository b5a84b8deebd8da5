/*
 * Runs one WebRTC peer connection on a GStreamer pipeline built around a webrtcbin element. Local
 * tracks enter through encoding branches that start with an appsrc, and received pads get decoding
 * branches whose appsinks feed the remote tracks. Callbacks on GStreamer's and libnice's threads
 * mostly hold a shared Bridge and post to the main queue, where the state, the counters and the
 * delegate calls live; linking received pads and delivering samples stay on the streaming threads.
 * A create or set request takes an operation number that either its reply or its timeout uses up.
 * Send branches are built once, so a local stream has to be added before the first offer or answer
 * for its kinds to be sent.
 */
#include "platform/webrtc/RTCPeerConnection.h"

#include "platform/foundation/Dispatch.h"
#include "platform/webrtc/RTCAudioTrack.h"
#include "platform/webrtc/RTCGst.h"
#include "platform/webrtc/RTCMediaStream.h"
#include "platform/webrtc/RTCPeerConnectionDelegate.h"
#include "platform/webrtc/RTCVideoTrack.h"
#include "platform/webrtc/SdpText.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <utility>

#include <nice/agent.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

// What a foreign thread may hold instead of the connection itself. It is shared, so a callback
// that fires after the connection has gone still finds a valid Bridge, whose pc then reads null on
// the main thread.
struct RTCPeerConnection::Bridge {
    QPointer<RTCPeerConnection> pc;  // read on the main thread only
    // Relay-only: libnice itself reports the end of gathering (see watchRelayGathering).
    bool relayEvents = false;             // main thread
    std::atomic<int> relayCandidates{0};  // counted on libnice's thread

    static void watchRelayGathering(const std::shared_ptr<Bridge>& bridge, NiceAgent* agent);
    // The pipeline's latency, asked of its sinks, handed to every element: among them the RTP
    // session, which without it cannot tell when a packet is sent, and so gives its sender
    // reports no time that the peer can map its media to.
    static void recalculateLatency(RTCPeerConnection& pc)
    {
        if (pc.m_pipeline)
            gst_bin_recalculate_latency(GST_BIN(pc.m_pipeline));
    }
    // webrtcbin answered a create: counted before the delegate hears of it; false when the
    // create was already reported as failed for want of this answer.
    static bool created(RTCPeerConnection& pc, quint64 operation, const RTCSessionDescription& description)
    {
        if (!pc.takeReply(operation))
            return false;
        // A null description is how createDescription passes on a failure, so it counts as failed
        // whatever type was asked for.
        if (description.isNull())
            ++pc.m_trace.failed;
        else if (description.type == QLatin1String("offer"))
            ++pc.m_trace.offersCreated;
        else
            ++pc.m_trace.answersCreated;
        return true;
    }
    static void relayGatheringFailed(RTCPeerConnection& pc)
    {
        // This check uses the main thread's count of candidates already handed up, besides the
        // relay count taken on libnice's thread. Any candidate reported so far means gathering
        // gave something, and the connection is left to go on.
        if (pc.m_localCandidates == 0)
            pc.onIceConnectionState(GST_WEBRTC_ICE_CONNECTION_STATE_FAILED);
    }
};

namespace {

using BridgePtr = std::shared_ptr<RTCPeerConnection::Bridge>;

// Runs fn on the main queue with the connection, unless it has closed or gone by then.
void post(const BridgePtr& bridge, std::function<void(RTCPeerConnection&)> fn)
{
    Dispatch::asyncMain([bridge, fn = std::move(fn)] {
        // The pointer is looked at when the work runs, not when it is posted. Work queued before a
        // close or a deletion is therefore dropped and does not run on a closed or dead
        // connection.
        RTCPeerConnection* pc = bridge->pc.data();
        if (pc && !pc->isClosed())
            fn(*pc);
    });
}

// A C callback carries a single untyped pointer, so each registration gets its own shared_ptr on
// the heap. It has to be paired with deleteHolder or dropHolder as the destroy notify, or the
// Bridge would never be freed.
BridgePtr* holder(const BridgePtr& bridge)
{
    return new BridgePtr(bridge);
}

void deleteHolder(gpointer data)
{
    delete static_cast<BridgePtr*>(data);
}

// The same release in the signature that g_signal_connect_data wants: it runs when the signal's
// closure is destroyed, on disconnection or with the emitting object.
void dropHolder(gpointer data, GClosure*)
{
    deleteHolder(data);
}

// The place marker takes the payload number. encoding-params is typed as a string because a bare 2
// in caps text is read as an integer, which would not match the string field that RTP caps use.
const QString kAudioCaps = QStringLiteral("application/x-rtp,media=audio,encoding-name=OPUS,payload=%1,clock-rate=48000,"
                                          "encoding-params=(string)2");
const QString kVideoCaps = QStringLiteral("application/x-rtp,media=video,encoding-name=VP8,payload=%1,clock-rate=90000");
// Payload numbers for an offer made here, from the dynamic range 96 to 127. When answering,
// buildSendBranches takes the offer's numbers instead.
constexpr int kDefaultOpusPt = 111;
constexpr int kDefaultVp8Pt = 96;

// Gives the error text of a promise's reply, or an empty string for none. A null reply also counts
// as no error, which is enough for the set calls; createDescription needs a result and checks for
// it separately.
QString errorOf(const GstStructure* reply)
{
    if (!reply || !gst_structure_has_field(reply, "error"))
        return {};
    GError* error = nullptr;
    gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
    // An error field without a GError still gives a text, because callers take an empty string for
    // success.
    const QString text = QString::fromUtf8(error ? error->message : "error");
    g_clear_error(&error);
    return text;
}

// The caller owns the returned message; null means that the text could not be read.
GstSDPMessage* parseSdp(const QString& text)
{
    GstSDPMessage* message = nullptr;
    if (gst_sdp_message_new_from_text(text.toUtf8().constData(), &message) != GST_SDP_OK) {
        // The parser may have allocated the message before it failed on the text.
        if (message)
            gst_sdp_message_free(message);
        return nullptr;
    }
    return message;
}

// Reads each message of a connection's pipeline as it is posted, on the posting thread. A
// message holds its source, so every one is released here: a kept message would keep its
// element, and with it the whole connection (its threads, its ICE agent and sockets), alive.
GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data)
{
    // An element's latency changed (an encoder configured, a branch linked): the pipeline
    // hands the new total to every element, from the main queue as GStreamer asks of whoever
    // runs the pipeline, never from the streaming thread that posted this.
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_LATENCY)
        post(*static_cast<BridgePtr*>(data), &RTCPeerConnection::Bridge::recalculateLatency);
    const bool error = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
    if (error || GST_MESSAGE_TYPE(message) == GST_MESSAGE_WARNING) {
        GError* reason = nullptr;
        gchar* details = nullptr;
        if (error)
            gst_message_parse_error(message, &reason, &details);
        else
            gst_message_parse_warning(message, &reason, &details);
        qWarning("webrtc: %s from %s: %s (%s)", error ? "error" : "warning", GST_MESSAGE_SRC_NAME(message),
                 reason ? reason->message : "unknown", details ? details : "");
        g_clear_error(&reason);
        g_free(details);
    }
    // Returning GST_BUS_DROP leaves the message to this handler, so the unref and that return
    // value belong together: with GST_BUS_PASS the bus would go on to use a released message.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// Runs on the branch's streaming thread for each decoded sample. The track is a bare pointer that
// the connection keeps alive: its remote tracks are set once, and close() stops the pipeline
// before they can go.
GstFlowReturn onRemoteSample(GstAppSink* sink, gpointer data)
{
    auto* track = static_cast<RTCMediaStreamTrack*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    // appsink gives no sample once it is at end of stream or stopped; returning EOS ends the flow
    // instead of asking again.
    if (!sample)
        return GST_FLOW_EOS;
    track->deliver(sample);
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// Asks webrtcbin for a description of type ("offer" or "answer") and hands it, or why there is
// none, to the delegate on the main queue.
void createDescription(GstElement* webrtc, const BridgePtr& bridge, RTCSessionDescriptionDelegate* delegate,
                       const char* type, quint64 operation)
{
    // Everything the reply needs, since it arrives on another thread after this function has
    // returned. The promise's destroy notify deletes it. type is kept as a pointer, so callers
    // must pass a string literal.
    struct Call {
        BridgePtr bridge;
        RTCSessionDescriptionDelegate* delegate;
        const char* type;
        quint64 operation;
    };
    GstPromise* promise = gst_promise_new_with_change_func(
        +[](GstPromise* promise, gpointer data) {
            auto* call = static_cast<Call*>(data);
            // The reply belongs to the promise, so the description is turned into text here and
            // copied. Nothing in this callback touches the connection; that waits for the main
            // queue.
            const GstStructure* reply = gst_promise_get_reply(promise);
            QString error = errorOf(reply);
            const QString type = QString::fromLatin1(call->type);
            RTCSessionDescription description;
            GstWebRTCSessionDescription* created = nullptr;
            if (error.isEmpty() && reply)
                gst_structure_get(reply, call->type, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &created, nullptr);
            if (created) {
                gchar* text = gst_sdp_message_as_text(created->sdp);
                description = {type, QString::fromUtf8(text)};
                g_free(text);
                gst_webrtc_session_description_free(created);
            } else if (error.isEmpty()) {
                // A reply with neither an error nor a description must still tell the delegate
                // something: for an offer the text becomes "no offer".
                error = QStringLiteral("no ") + type;
            }
            RTCSessionDescriptionDelegate* delegate = call->delegate;
            const quint64 operation = call->operation;
            // The values are captured by copy because the Call goes away with the promise. The
            // delegate is a bare pointer, so it must stay valid until the request has been
            // answered or has timed out, or the connection has closed.
            post(call->bridge, [delegate, description, error, operation](RTCPeerConnection& pc) {
                if (!RTCPeerConnection::Bridge::created(pc, operation, description))
                    return;
                if (delegate)
                    delegate->didCreateSessionDescription(pc, description, error);
            });
            // Gives up the reference that came with the new promise. It is released here and not
            // after the emit because the request is finished only now; the last release also
            // deletes the Call.
            gst_promise_unref(promise);
        },
        new Call{bridge, delegate, type, operation}, +[](gpointer data) { delete static_cast<Call*>(data); });
    // The signal name is made from the type: "offer" emits create-offer and "answer" emits
    // create-answer. The null stands for no options.
    g_signal_emit_by_name(webrtc, (QByteArrayLiteral("create-") + type).constData(), nullptr, promise);
}

}  // namespace

// Builds the pipeline and connects its callbacks but does not start it; the first offer or remote
// description does. When GStreamer or webrtcbin is not available the constructor returns early
// with m_webrtc null, and the calls that need webrtcbin test for that and return without effect.
RTCPeerConnection::RTCPeerConnection(const QList<RTCICEServer>& servers, const RTCMediaConstraints& constraints,
                                     RTCPeerConnectionDelegate* delegate, const Settings& settings, QObject* parent)
    : QObject(parent), m_delegate(delegate), m_settings(settings), m_bridge(std::make_shared<Bridge>())
{
    Q_UNUSED(constraints);  // DTLS-SRTP is always on
    m_bridge->pc = this;
    if (!RTCGst::ensureInitialized()) {
        qWarning("webrtc: %s", qPrintable(RTCGst::initError()));
        return;
    }
    m_pipeline = gst_pipeline_new(nullptr);
    m_webrtc = RTCGst::make("webrtcbin", "webrtc");
    if (!m_pipeline || !m_webrtc) {
        if (m_pipeline)
            gst_object_unref(m_pipeline);
        // Both pointers are cleared together, so that testing m_webrtc alone tells whether there
        // is a pipeline to work with.
        m_pipeline = nullptr;
        m_webrtc = nullptr;
        return;
    }
    // From here the pipeline holds the element and m_webrtc is a borrowed pointer: close() unrefs
    // the pipeline alone and clears both.
    gst_bin_add(GST_BIN(m_pipeline), m_webrtc);
    // Nobody pops this bus: its messages are read as they are posted, an element's error or
    // warning (a stalled branch) is logged, a latency change is applied, and none is kept.
    GstBus* bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, onBusMessage, holder(m_bridge), deleteHolder);
    gst_object_unref(bus);
    // With max-bundle all media lines share one transport, so there is one set of ICE candidates
    // and one DTLS session for audio and video. This is also why their SSRCs must differ.
    g_object_set(m_webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, nullptr);
    if (m_settings.relayOnly)
        g_object_set(m_webrtc, "ice-transport-policy", GST_WEBRTC_ICE_TRANSPORT_POLICY_RELAY, nullptr);
    // stun-server is a single property, so a later stun: entry replaces an earlier one, while
    // turn: entries add up. Entries with another scheme are skipped.
    for (const RTCICEServer& server : servers) {
        const QString uri = server.uri;
        // Takes what follows the first colon and cuts off the query:
        // "turn:host:3478?transport=udp" gives "host:3478".
        const QString hostPort = uri.section(QLatin1Char(':'), 1).section(QLatin1Char('?'), 0, 0);
        if (uri.startsWith(QLatin1String("stun:"))) {
            g_object_set(m_webrtc, "stun-server", ("stun://" + hostPort).toUtf8().constData(), nullptr);
        } else if (uri.startsWith(QLatin1String("turn:"))) {
            // The user name and password are percent-encoded because they sit inside a URI, where
            // a colon or an at sign would end them early: a user "a@b" is written as "a%40b".
            const QString turn = QStringLiteral("turn://%1:%2@%3")
                                     .arg(QString::fromLatin1(QUrl::toPercentEncoding(server.username)),
                                          QString::fromLatin1(QUrl::toPercentEncoding(server.password)), hostPort);
            gboolean added = FALSE;
            g_signal_emit_by_name(m_webrtc, "add-turn-server", turn.toUtf8().constData(), &added);
        }
    }

    // ICE: UDP only, gathered on the configured addresses (libnice finds none on a machine
    // whose only network is loopback unless told).
    GstWebRTCICE* ice = nullptr;
    g_object_get(m_webrtc, "ice-agent", &ice, nullptr);
    if (ice) {
        // The ICE object's properties are looked up before use, since setting or getting one that
        // its class does not have makes GObject log a warning and does nothing else.
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "ice-tcp"))
            g_object_set(ice, "ice-tcp", FALSE, nullptr);
        NiceAgent* agent = nullptr;
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent"))
            g_object_get(ice, "agent", &agent, nullptr);
        if (agent) {
            for (const QString& address : std::as_const(m_settings.localAddresses)) {
                NiceAddress nice;
                nice_address_init(&nice);
                // An address that does not parse is logged and skipped, and the others still
                // count. With no address added, libnice picks the local addresses itself.
                if (nice_address_set_from_string(&nice, address.toUtf8().constData()))
                    nice_agent_add_local_address(agent, &nice);
                else
                    qWarning("webrtc: local address %s is not an IP address", qPrintable(address));
            }
            if (m_settings.relayOnly)
                Bridge::watchRelayGathering(m_bridge, agent);
            g_object_unref(agent);
        }
        gst_object_unref(ice);
    }

    // The candidate text belongs to the emitter, so it is copied before the post. This and the
    // three state handlers below each own a holder, so none of them needs the connection to be
    // alive when it fires.
    g_signal_connect_data(m_webrtc, "on-ice-candidate",
                          G_CALLBACK(+[](GstElement*, guint mline, gchar* candidate, gpointer data) {
                              const QString text = QString::fromUtf8(candidate);
                              post(*static_cast<BridgePtr*>(data),
                                   [mline, text](RTCPeerConnection& pc) { pc.onIceCandidate(int(mline), text); });
                          }),
                          holder(m_bridge), dropHolder, GConnectFlags(0));
    // The state is read on the notifying thread and travels as a plain integer, so the handler
    // sees the value of that moment even if webrtcbin has moved on by the time the main queue
    // runs.
    g_signal_connect_data(m_webrtc, "notify::ice-connection-state",
                          G_CALLBACK(+[](GObject* object, GParamSpec*, gpointer data) {
                              GstWebRTCICEConnectionState state;
                              g_object_get(object, "ice-connection-state", &state, nullptr);
                              post(*static_cast<BridgePtr*>(data), [state](RTCPeerConnection& pc) { pc.onIceConnectionState(int(state)); });
                          }),
                          holder(m_bridge), dropHolder, GConnectFlags(0));
    g_signal_connect_data(m_webrtc, "notify::ice-gathering-state",
                          G_CALLBACK(+[](GObject* object, GParamSpec*, gpointer data) {
                              GstWebRTCICEGatheringState state;
                              g_object_get(object, "ice-gathering-state", &state, nullptr);
                              post(*static_cast<BridgePtr*>(data), [state](RTCPeerConnection& pc) { pc.onGatheringState(int(state)); });
                          }),
                          holder(m_bridge), dropHolder, GConnectFlags(0));
    g_signal_connect_data(m_webrtc, "notify::signaling-state",
                          G_CALLBACK(+[](GObject* object, GParamSpec*, gpointer data) {
                              GstWebRTCSignalingState state;
                              g_object_get(object, "signaling-state", &state, nullptr);
                              post(*static_cast<BridgePtr*>(data), [state](RTCPeerConnection& pc) { pc.onSignalingState(int(state)); });
                          }),
                          holder(m_bridge), dropHolder, GConnectFlags(0));
    // Receive branches are GStreamer's own work: they are linked on the streaming thread.
    g_signal_connect(m_webrtc, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer data) {
                         // webrtcbin adds pads in both directions: the sink pads that
                         // buildSendBranch requests, and a source pad for received media. Only the
                         // latter needs a receive branch. This handler's data is the bare
                         // connection, which is why close() disconnects the handlers that match
                         // it.
                         if (GST_PAD_DIRECTION(pad) == GST_PAD_SRC)
                             static_cast<RTCPeerConnection*>(data)->linkRemotePad(pad);
                     }),
                     this);
}

// Closing comes before the members are destroyed, because streaming threads use this object and
// its remote tracks through bare pointers.
RTCPeerConnection::~RTCPeerConnection()
{
    close();
}

// Can be called repeatedly; calls after the first do nothing. The delegate is not told: the states
// are set directly, and callbacks still queued are dropped by post() because m_closed is already
// set. Requests still waiting get no reply or timeout report either.
void RTCPeerConnection::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_pipeline) {
        // Stopping comes first. Going to NULL ends the streaming threads, so no appsink callback
        // is still using a track, and no branch still pulling from an appsrc, when those are let
        // go below.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        g_signal_handlers_disconnect_matched(m_webrtc, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    }
    for (const auto& stream : std::as_const(m_localStreams)) {
        disconnect(stream.get(), nullptr, this, nullptr);
        // A kind without a send branch gives a null appsrc here. That is harmless: attachSink
        // refuses null, so detachSink finds nothing to remove.
        for (const auto& track : stream->audioTracks())
            track->detachSink(m_appsrcs.value(QStringLiteral("audio")));
        for (const auto& track : stream->videoTracks())
            track->detachSink(m_appsrcs.value(QStringLiteral("video")));
    }
    // The sending tracks are detached through their own pointers as well, so the result does not
    // depend on what the streams list at this moment. Detaching the same sink twice has no further
    // effect.
    if (m_sendingAudio)
        m_sendingAudio->detachSink(m_appsrcs.value(QStringLiteral("audio")));
    if (m_sendingVideo)
        m_sendingVideo->detachSink(m_appsrcs.value(QStringLiteral("video")));
    m_sendingAudio.reset();
    m_sendingVideo.reset();
    // Releases the references that buildSendBranch got from gst_bin_get_by_name. The tracks hold
    // references of their own, dropped by the detaching above.
    for (GstElement* src : std::as_const(m_appsrcs))
        gst_object_unref(src);
    m_appsrcs.clear();
    if (m_pipeline)
        gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
    m_webrtc = nullptr;
    m_iceState = RTCICEConnectionState::Closed;
    m_signalingState = RTCSignalingState::Closed;
}

// A negative result means that the description does not offer the encoding; buildSendBranches then
// leaves that kind out.
int RTCPeerConnection::payloadType(const QString& sdp, const QString& mediaKind, const QString& encoding)
{
    return SdpText::payloadType(sdp, mediaKind, encoding);
}

// Adding the same stream twice connects its signal once. True means that the stream is listed, not
// that it is being sent: once the branches are built, a kind that had no track by then has no
// appsrc, and its tracks stay silent.
bool RTCPeerConnection::addStream(const std::shared_ptr<RTCMediaStream>& stream)
{
    if (!stream || m_closed)
        return false;
    if (!m_localStreams.contains(stream)) {
        m_localStreams.append(stream);
        connect(stream.get(), &RTCMediaStream::tracksChanged, this, [this] { applyStreams(); });
    }
    applyStreams();
    return true;
}

// The stream's tracks are detached here because applyStreams walks only the streams that remain.
// It then fills the freed branch: with two streams that each have an audio track, removing the
// first makes the second's track the one that sends.
void RTCPeerConnection::removeStream(const std::shared_ptr<RTCMediaStream>& stream)
{
    if (!stream || !m_localStreams.removeOne(stream))
        return;
    disconnect(stream.get(), nullptr, this, nullptr);
    for (const auto& track : stream->audioTracks())
        track->detachSink(m_appsrcs.value(QStringLiteral("audio")));
    for (const auto& track : stream->videoTracks())
        track->detachSink(m_appsrcs.value(QStringLiteral("video")));
    applyStreams();
}

// Each send branch carries the first track of its kind among the local streams.
void RTCPeerConnection::applyStreams()
{
    // Before the branches exist there is nothing to attach to. buildSendBranches calls this again
    // at its end, so streams added earlier are not lost.
    if (!m_branchesBuilt)
        return;
    GstElement* audioSrc = m_appsrcs.value(QStringLiteral("audio"));
    GstElement* videoSrc = m_appsrcs.value(QStringLiteral("video"));
    std::shared_ptr<RTCAudioTrack> audio;
    std::shared_ptr<RTCVideoTrack> video;
    // Streams are taken in the order they were added. With audio tracks X and Y in the first
    // stream and Z in the second, X is chosen, and Y and Z are detached in case one of them was
    // sending before.
    for (const auto& stream : std::as_const(m_localStreams)) {
        if (!audio && !stream->audioTracks().isEmpty())
            audio = stream->audioTracks().first();
        if (!video && !stream->videoTracks().isEmpty())
            video = stream->videoTracks().first();
        for (const auto& track : stream->audioTracks())
            if (track != audio)
                track->detachSink(audioSrc);
        for (const auto& track : stream->videoTracks())
            if (track != video)
                track->detachSink(videoSrc);
    }
    // A track that left its stream stops sending.
    if (m_sendingAudio && m_sendingAudio != audio)
        m_sendingAudio->detachSink(audioSrc);
    if (m_sendingVideo && m_sendingVideo != video)
        m_sendingVideo->detachSink(videoSrc);
    // Remembered for the next call, which has no other way to find a track that has left its
    // stream in between.
    m_sendingAudio = audio;
    m_sendingVideo = video;
    // attachSink ignores an appsrc that it already has, so running this again for an unchanged
    // track does not feed each sample twice.
    if (audio)
        audio->attachSink(audioSrc);
    if (video)
        video->attachSink(videoSrc);
}

// Builds one encoder chain as a bin, links it to a webrtcbin sink pad and returns its appsrc with
// a reference that the caller must release, or null when the description is refused. mline is the
// offer's media line to answer on, or -1 when offering.
GstElement* RTCPeerConnection::buildSendBranch(const QString& kind, int pt, int mline, quint32 ssrc)
{
    // The branch's source (SSRC) is fixed here, in its caps: webrtcbin names a sending media
    // line's source in the offer or answer from the caps it can see, and without one there it
    // would name it only once the first packet's caps had come through, which an offer or
    // answer made before that lacks. The payloader takes the SSRC from these caps.
    const QString caps = (kind == QLatin1String("audio") ? kAudioCaps : kVideoCaps).arg(pt) + QStringLiteral(",ssrc=(uint)%1").arg(ssrc);
    QString description;
    if (kind == QLatin1String("audio")) {
        // appsrc queues on its own streaming thread: bounded and dropping the oldest, no
        // second queue (and thread hop) behind it.
        description = QStringLiteral("appsrc name=src is-live=true format=time do-timestamp=true max-time=200000000 "
                                     "leaky-type=downstream caps=audio/x-raw,format=S16LE,rate=48000,channels=1,layout=interleaved ! "
                                     "audioconvert ! audioresample ! opusenc bitrate=32000 ! rtpopuspay pt=%1 ! capsfilter caps=\"%2\"");
    } else {
        // Frames come in the encoder's own format. One encoder thread: libvpx's threaded
        // real-time VP8 encoder spins while its threads wait on each other, several times the
        // CPU of one thread at this size; its fastest real-time speed (16) and no look-ahead.
        description = QStringLiteral("appsrc name=src is-live=true format=time do-timestamp=true max-bytes=0 max-buffers=2 "
                                     "leaky-type=downstream "
                                     "caps=video/x-raw,format=I420,width=640,height=480,framerate=15/1,pixel-aspect-ratio=1/1 ! "
                                     "vp8enc deadline=1 cpu-used=16 lag-in-frames=0 target-bitrate=500000 keyframe-max-dist=30 "
                                     "end-usage=cbr threads=1 ! rtpvp8pay pt=%1 picture-id-mode=15-bit ! capsfilter caps=\"%2\"");
    }
    // The first arg fills the payload number and the second the caps. Audio with payload 111 thus
    // gets "rtpopuspay pt=111" followed by a capsfilter that holds payload=111 and the SSRC.
    description = description.arg(pt).arg(caps);
    GError* error = nullptr;
    // TRUE gives the bin ghost pads for its unlinked ends. Here that is the capsfilter's output,
    // which appears as the bin's "src" pad and is linked below.
    GstElement* bin = gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error);
    if (!bin || error) {
        qWarning("webrtc: %s send branch refused: %s", qPrintable(kind), error ? error->message : "unknown");
        g_clear_error(&error);
        return nullptr;
    }
    // The bin joins the pipeline before the link is made, since GStreamer refuses to link pads of
    // elements that have no common parent.
    gst_bin_add(GST_BIN(m_pipeline), bin);
    // Answering, the pad of the offer's media line takes the transceiver the offer made.
    GstPad* sink = mline >= 0 ? gst_element_request_pad_simple(m_webrtc, QStringLiteral("sink_%1").arg(mline).toUtf8().constData())
                              : gst_element_request_pad_simple(m_webrtc, "sink_%u");
    // If webrtcbin does not give the pad of that line, any free one is taken, so that the branch
    // still has somewhere to send.
    if (!sink && mline >= 0)
        sink = gst_element_request_pad_simple(m_webrtc, "sink_%u");
    GstPad* src = gst_element_get_static_pad(bin, "src");
    if (!sink || !src || gst_pad_link(src, sink) != GST_PAD_LINK_OK)
        qWarning("webrtc: %s send branch not linked", qPrintable(kind));
    if (sink) {
        GstWebRTCRTPTransceiver* transceiver = nullptr;
        g_object_get(sink, "transceiver", &transceiver, nullptr);
        if (transceiver) {
            // The preferred codec is given without the SSRC, which names one source and is no part
            // of the codec. The direction is send and receive, so a kind that has a send branch
            // also receives on the same media line and needs no receive-only transceiver.
            GstCaps* caps = gst_caps_from_string((kind == QLatin1String("audio") ? kAudioCaps : kVideoCaps).arg(pt).toUtf8().constData());
            g_object_set(transceiver, "codec-preferences", caps, "direction",
                         GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDRECV, nullptr);
            gst_caps_unref(caps);
            gst_object_unref(transceiver);
        }
        gst_object_unref(sink);
    }
    if (src)
        gst_object_unref(src);
    // This "src" is the appsrc element's name, not the ghost pad looked up above. The lookup
    // returns a new reference, which passes to the caller.
    GstElement* appsrc = gst_bin_get_by_name(GST_BIN(bin), "src");
    // When answering, the pipeline already plays, and a bin added to it stays stopped until told
    // otherwise. When offering, the branches are built first and startPipeline takes them along.
    if (m_playing)
        gst_element_sync_state_with_parent(bin);
    return appsrc;
}

// Adds a media line that receives but does not send, for a kind without a send branch. The signal
// hands back a reference; webrtcbin keeps its own, so the one received here is dropped.
void RTCPeerConnection::addReceiveOnly(const QString& kind, int pt)
{
    GstCaps* caps = gst_caps_from_string((kind == QLatin1String("audio") ? kAudioCaps : kVideoCaps).arg(pt).toUtf8().constData());
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_signal_emit_by_name(m_webrtc, "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, caps, &transceiver);
    gst_caps_unref(caps);
    if (transceiver)
        gst_object_unref(transceiver);
}

// Send branches for the kinds that local tracks have: with the offer's payload numbers when
// answering, so that the answer keeps them.
void RTCPeerConnection::buildSendBranches(const QString& remoteOffer)
{
    if (m_branchesBuilt || !m_webrtc)
        return;
    // Set before the work starts and not cleared afterwards: later descriptions keep the first
    // branches, with their payload numbers and SSRCs. A kind whose first track is added after this
    // point gets no branch.
    m_branchesBuilt = true;
    bool hasAudio = false;
    bool hasVideo = false;
    for (const auto& stream : std::as_const(m_localStreams)) {
        hasAudio = hasAudio || !stream->audioTracks().isEmpty();
        hasVideo = hasVideo || !stream->videoTracks().isEmpty();
    }
    // These values stand when this side makes the offer: the default payload numbers, and line -1,
    // which lets webrtcbin choose the pad.
    int audioPt = kDefaultOpusPt;
    int videoPt = kDefaultVp8Pt;
    int audioLine = -1;
    int videoLine = -1;
    // The first line of each kind is used. An offer with lines audio, video, video, with Opus as
    // 109 and VP8 as 120, gives payloads 109 and 120 and asks for pads sink_0 and sink_1.
    if (!remoteOffer.isEmpty()) {
        audioPt = payloadType(remoteOffer, QStringLiteral("audio"), QStringLiteral("opus"));
        videoPt = payloadType(remoteOffer, QStringLiteral("video"), QStringLiteral("VP8"));
        const QList<SdpText::MediaLine> lines = SdpText::mediaLines(remoteOffer);
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == QLatin1String("audio") && audioLine < 0)
                audioLine = i;
            if (lines[i].kind == QLatin1String("video") && videoLine < 0)
                videoLine = i;
        }
        // A local kind is left out when the offer has no line for it or does not list the codec
        // that the branch encodes, since the peer could not take it.
        hasAudio = hasAudio && audioPt >= 0 && audioLine >= 0;
        hasVideo = hasVideo && videoPt >= 0 && videoLine >= 0;
    }
    // Two sources of one session (BUNDLE): never the same SSRC, never 0.
    const quint32 audioSsrc = 1 + QRandomGenerator::global()->bounded(0xFFFFFFFEu);
    // bounded() gives 0 to 0xFFFFFFFD, so adding 1 gives 1 to 0xFFFFFFFE. The video number is
    // drawn again until it differs from the audio one.
    quint32 videoSsrc = audioSsrc;
    while (videoSsrc == audioSsrc)
        videoSsrc = 1 + QRandomGenerator::global()->bounded(0xFFFFFFFEu);
    // A refused branch is not put in the map, so whether m_appsrcs contains a kind tells if that
    // kind sends. createOfferWithDelegate relies on this.
    if (hasAudio)
        if (GstElement* src = buildSendBranch(QStringLiteral("audio"), audioPt, audioLine, audioSsrc))
            m_appsrcs.insert(QStringLiteral("audio"), src);
    if (hasVideo)
        if (GstElement* src = buildSendBranch(QStringLiteral("video"), videoPt, videoLine, videoSsrc))
            m_appsrcs.insert(QStringLiteral("video"), src);
    applyStreams();
}

void RTCPeerConnection::startPipeline()
{
    if (m_playing || !m_pipeline)
        return;
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        qWarning("webrtc: the connection's pipeline does not play");
    // Records that the start was asked for. The state change may still be under way, and
    // buildSendBranch needs to know just that a branch added from now on must be brought up by
    // itself.
    m_playing = true;
}

// The send branches and receive-only transceivers come before the request because webrtcbin writes
// the offer's media lines from what it has at that time. On a closed connection, or one without
// webrtcbin, this returns without calling the delegate.
void RTCPeerConnection::createOfferWithDelegate(RTCSessionDescriptionDelegate* delegate, const RTCMediaConstraints& constraints)
{
    if (m_closed || !m_webrtc)
        return;
    buildSendBranches({});
    // A receive-only line is added just for a kind that does not send, as a sending line receives
    // too. A kind whose branch was refused can still be received this way.
    if (constraints.value(QStringLiteral("OfferToReceiveAudio")) == QLatin1String("true") && !m_appsrcs.contains(QStringLiteral("audio")))
        addReceiveOnly(QStringLiteral("audio"), kDefaultOpusPt);
    if (constraints.value(QStringLiteral("OfferToReceiveVideo")) == QLatin1String("true") && !m_appsrcs.contains(QStringLiteral("video")))
        addReceiveOnly(QStringLiteral("video"), kDefaultVp8Pt);
    startPipeline();
    checkRelayGathering();
    // awaitReply runs before the request is emitted, so the operation is already listed when its
    // reply reaches the main queue.
    createDescription(m_webrtc, m_bridge, delegate, "offer", awaitReply(delegate, true, "offer"));
}

// Call this after the remote offer has been reported as set: handling that reply is what builds
// the send branches, and an answer asked for earlier would lack the local media.
void RTCPeerConnection::createAnswerWithDelegate(RTCSessionDescriptionDelegate* delegate, const RTCMediaConstraints& constraints)
{
    Q_UNUSED(constraints);  // the answer follows the offer's media lines
    if (m_closed || !m_webrtc)
        return;
    checkRelayGathering();
    createDescription(m_webrtc, m_bridge, delegate, "answer", awaitReply(delegate, true, "answer"));
}

// What a set request carries over to its reply. setDescription takes ownership of it. local
// decides which stored description is replaced on success, and the description itself is kept here
// because webrtcbin's reply does not return it.
struct RTCPeerConnection::SetCall {
    BridgePtr bridge;
    RTCSessionDescriptionDelegate* delegate;
    bool local;
    RTCSessionDescription description;
    quint64 operation;
};

// Registers a request and starts its time limit. Taking the number out of m_awaited is what gives
// the right to report, so the delegate hears one result. With a limit of 5000 ms and a reply after
// 6000, the timer removes the number, counts a failure and reports it; the reply then counts as
// late and is dropped.
quint64 RTCPeerConnection::awaitReply(RTCSessionDescriptionDelegate* delegate, bool create, const char* what)
{
    const quint64 operation = ++m_nextOperation;
    m_awaited.append(operation);
    ++m_trace.waiting;
    // The timer has the connection as its context, so it does not fire after the connection is
    // destroyed. what is kept as a pointer until then and must be a string literal.
    QTimer::singleShot(m_settings.replyTimeoutMs, this, [this, operation, delegate, create, what] {
        if (m_closed || !m_awaited.removeOne(operation))
            return;
        --m_trace.waiting;
        ++m_trace.failed;
        const QString error = QStringLiteral("webrtcbin gave no %1 in %2 ms").arg(QLatin1String(what)).arg(m_settings.replyTimeoutMs);
        qWarning("webrtc: %s", qPrintable(error));
        if (!delegate)
            return;
        // Creating and setting report through different delegate methods; a failed create passes
        // an empty description along with the error.
        if (create)
            delegate->didCreateSessionDescription(*this, {}, error);
        else
            delegate->didSetSessionDescriptionWithError(*this, error);
    });
    return operation;
}

// Runs on the main thread, as the timeout does, so the two cannot both find the same number. False
// tells the caller to drop the reply without touching any state.
bool RTCPeerConnection::takeReply(quint64 operation)
{
    if (!m_awaited.removeOne(operation)) {
        ++m_trace.late;
        return false;
    }
    --m_trace.waiting;
    return true;
}

// Hands a description to webrtcbin under the given signal and takes ownership of call: the
// promise's destroy notify deletes it, or the early return below when the text cannot be read.
void RTCPeerConnection::setDescription(GstElement* webrtc, const char* signal, SetCall* call)
{
    GstSDPMessage* message = parseSdp(call->description.sdp);
    // A type other than "offer" or "pranswer" is treated as an answer.
    const auto type = call->description.type == QLatin1String("offer") ? GST_WEBRTC_SDP_TYPE_OFFER
                      : call->description.type == QLatin1String("pranswer") ? GST_WEBRTC_SDP_TYPE_PRANSWER
                                                                            : GST_WEBRTC_SDP_TYPE_ANSWER;
    if (!message) {
        RTCSessionDescriptionDelegate* delegate = call->delegate;
        const quint64 operation = call->operation;
        // The failure goes through the main queue like a normal reply, so the delegate is not
        // called from inside its own set request, and the operation is settled the same way.
        post(call->bridge, [delegate, operation](RTCPeerConnection& pc) {
            if (!pc.takeReply(operation))
                return;
            ++pc.m_trace.failed;
            if (delegate)
                delegate->didSetSessionDescriptionWithError(pc, QStringLiteral("unreadable session description"));
        });
        delete call;
        return;
    }
    // The new description takes over the parsed message, so message is not freed separately.
    GstWebRTCSessionDescription* description = gst_webrtc_session_description_new(type, message);
    GstPromise* promise = gst_promise_new_with_change_func(
        +[](GstPromise* promise, gpointer data) {
            auto* call = static_cast<SetCall*>(data);
            const QString error = errorOf(gst_promise_get_reply(promise));
            RTCSessionDescriptionDelegate* delegate = call->delegate;
            const bool local = call->local;
            // Copied out because the SetCall is deleted with the promise, possibly before the main
            // queue runs the block below.
            const RTCSessionDescription description = call->description;
            const quint64 operation = call->operation;
            post(call->bridge, [delegate, error, local, description, operation](RTCPeerConnection& pc) {
                if (!pc.takeReply(operation))
                    return;
                // One counter moves for each reply: an error counts as failed, and a success as
                // localSet or remoteSet.
                ++(error.isEmpty() ? (local ? pc.m_trace.localSet : pc.m_trace.remoteSet) : pc.m_trace.failed);
                if (error.isEmpty()) {
                    // A description links the streams it negotiates inside webrtcbin: the
                    // path of the media sent now has a latency to be told.
                    Bridge::recalculateLatency(pc);
                    // Stored only after webrtcbin has accepted it, so a refused description does
                    // not replace the last good one. onIceCandidate reads the media line names
                    // from the local copy.
                    if (local)
                        pc.m_localDescription = description;
                    else
                        pc.m_remoteDescription = description;
                    if (!local) {
                        // The branches are built before the delegate is told, so that a delegate
                        // that asks for the answer from its callback gets one with the local
                        // media. For a remote answer they already exist, from this side's own
                        // offer.
                        if (description.type == QLatin1String("offer"))
                            pc.buildSendBranches(description.sdp);
                        // This also comes before the delegate's set callback, so the delegate
                        // knows the remote stream by the time it hears that the description is
                        // set.
                        pc.onRemoteMediaFlowing();
                    }
                }
                if (delegate)
                    delegate->didSetSessionDescriptionWithError(pc, error);
            });
            gst_promise_unref(promise);
        },
        call, +[](gpointer data) { delete static_cast<SetCall*>(data); });
    g_signal_emit_by_name(webrtc, signal, description, promise);
    // webrtcbin works on its own copy, so this one can be freed as soon as the signal returns.
    gst_webrtc_session_description_free(description);
}

// Does not start the pipeline, as the steps that come before it do: createOfferWithDelegate on the
// offering side, setRemoteDescriptionWithDelegate on the answering one.
void RTCPeerConnection::setLocalDescriptionWithDelegate(RTCSessionDescriptionDelegate* delegate, const RTCSessionDescription& sdp)
{
    if (m_closed || !m_webrtc)
        return;
    setDescription(m_webrtc, "set-local-description",
                   new SetCall{m_bridge, delegate, true, sdp, awaitReply(delegate, false, "local description")});
}

void RTCPeerConnection::setRemoteDescriptionWithDelegate(RTCSessionDescriptionDelegate* delegate, const RTCSessionDescription& sdp)
{
    if (m_closed || !m_webrtc)
        return;
    // The remote tracks must exist before webrtcbin sees the description. Once it does, pads can
    // appear on a streaming thread, and linkRemotePad discards media for which it finds no track.
    prepareRemoteStream(sdp.sdp);
    startPipeline();
    setDescription(m_webrtc, "set-remote-description",
                   new SetCall{m_bridge, delegate, false, sdp, awaitReply(delegate, false, "remote description")});
}

// The peer's stream and its tracks exist before any of its media arrives, as the peer's
// description announces them.
void RTCPeerConnection::prepareRemoteStream(const QString& sdp)
{
    // The first remote description decides the stream and its tracks; later ones add none. The
    // track pointers held by running receive branches therefore stay valid.
    if (!m_remoteStreams.isEmpty())
        return;
    const QString label = SdpText::streamLabel(sdp);
    auto stream = std::make_shared<RTCMediaStream>(label);
    // Makes at most one track of each kind, and none for a line on which the peer does not send. A
    // label "s" with a sending audio line and a video line that only receives gives a single
    // track, "sa0".
    for (const SdpText::MediaLine& line : SdpText::mediaLines(sdp)) {
        if (!line.sends)
            continue;
        // linkRemotePad reads these two pointers on a streaming thread, hence the lock around both
        // the test and the assignment.
        std::lock_guard<std::mutex> lock(m_remoteMutex);
        if (line.kind == QLatin1String("audio") && !m_remoteAudio) {
            m_remoteAudio = std::make_shared<RTCAudioTrack>(label + QStringLiteral("a0"));
            stream->addAudioTrack(m_remoteAudio);
        } else if (line.kind == QLatin1String("video") && !m_remoteVideo) {
            m_remoteVideo = std::make_shared<RTCVideoTrack>(label + QStringLiteral("v0"), nullptr);
            stream->addVideoTrack(m_remoteVideo);
        }
    }
    m_remoteStreams.append(stream);
}

// Despite the name this waits for no media: it runs once a remote description has been accepted.
// The stream is announced once in the connection's life, however many descriptions follow.
void RTCPeerConnection::onRemoteMediaFlowing()
{
    if (m_remoteAnnounced || m_remoteStreams.isEmpty())
        return;
    m_remoteAnnounced = true;
    if (m_delegate)
        m_delegate->addedStream(*this, m_remoteStreams.first());
}

// Runs on the thread that adds the pad. It finds the pad's media kind, builds the matching
// decoding bin, points its appsink at the remote track and links it. It uses the pipeline
// directly, which is why close() stops the pipeline before dropping it.
void RTCPeerConnection::linkRemotePad(GstPad* pad)
{
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const GstStructure* structure = caps ? gst_caps_get_structure(caps, 0) : nullptr;
    // Copied into a QString because the text belongs to the caps released next. A missing
    // structure or field gives an empty string, which leads to the transceiver lookup below.
    QString media = QString::fromUtf8(structure ? gst_structure_get_string(structure, "media") : nullptr);
    if (caps)
        gst_caps_unref(caps);
    if (media.isEmpty()) {
        // Caps not yet on the pad: the transceiver it belongs to knows the kind.
        GstWebRTCRTPTransceiver* transceiver = nullptr;
        g_object_get(pad, "transceiver", &transceiver, nullptr);
        if (transceiver) {
            GstWebRTCKind kind = GST_WEBRTC_KIND_UNKNOWN;
            g_object_get(transceiver, "kind", &kind, nullptr);
            media = kind == GST_WEBRTC_KIND_AUDIO ? QStringLiteral("audio") : kind == GST_WEBRTC_KIND_VIDEO ? QStringLiteral("video") : QString();
            gst_object_unref(transceiver);
        }
    }
    RTCMediaStreamTrack* track = nullptr;
    QString description;
    {
        // The lock covers just the choice of the track. Building and linking the branch happens
        // outside it, so the main thread is not held up by pipeline work.
        std::lock_guard<std::mutex> lock(m_remoteMutex);
        if (media == QLatin1String("audio") && m_remoteAudio) {
            track = m_remoteAudio.get();
            // Whatever opusdec puts out is brought to the format that tracks carry, 48 kHz mono
            // S16LE. With plc=true the decoder fills in for lost packets.
            description = QStringLiteral("queue ! rtpopusdepay ! opusdec plc=true ! audioconvert ! audioresample ! "
                                         "audio/x-raw,format=S16LE,rate=48000,channels=1,layout=interleaved ! ");
            // With playback the decoded audio is split: a queue on each arm gives it its own
            // thread, so the audio device, which runs at the clock's pace, does not hold back
            // delivery to the track. The appsink does not wait for the clock.
            description += m_settings.playback ? QStringLiteral("tee name=t ! queue ! appsink name=sink sync=false async=false t. ! queue ! autoaudiosink")
                                               : QStringLiteral("appsink name=sink sync=false async=false");
        } else if (media == QLatin1String("video") && m_remoteVideo) {
            // This appsink holds at most two frames and drops older ones, so a slow consumer loses
            // frames and does not build up delay.
            track = m_remoteVideo.get();
            // Decoded frames stay I420: the track converts only those it shows.
            description = QStringLiteral("queue ! rtpvp8depay ! vp8dec ! appsink name=sink sync=false async=false max-buffers=2 drop=true");
        }
    }
    // Media without a track still needs somewhere to go: pushing into an unlinked pad returns a
    // flow error to webrtcbin's side, so a fakesink swallows it.
    if (!track) {
        qWarning("webrtc: received %s media that no remote track announced; dropped", media.isEmpty() ? "unknown" : qPrintable(media));
        description = QStringLiteral("fakesink async=false");
    }
    GError* error = nullptr;
    GstElement* bin = gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error);
    if (!bin || error) {
        qWarning("webrtc: receive branch refused: %s", error ? error->message : "unknown");
        g_clear_error(&error);
        return;
    }
    if (track) {
        // The callback is installed while the branch is still stopped and unlinked, so the first
        // sample already finds it. "sink" here names the appsink element; the bin's ghost pad
        // further down has the same name.
        GstElement* sink = gst_bin_get_by_name(GST_BIN(bin), "sink");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = onRemoteSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, track, nullptr);
        gst_object_unref(sink);
    }
    // A sink added to the playing pipeline must not take it back to paused until the sink has its
    // first buffer: paused, the jitter buffers hold every stream's packets, so that buffer (and
    // the other streams' media) waited seconds under load. The branch settles its own sinks.
    g_object_set(bin, "async-handling", TRUE, nullptr);
    gst_bin_add(GST_BIN(m_pipeline), bin);
    // The branch is brought up before the pad is linked. Linked first, media could reach elements
    // that are not running yet, and they would refuse it.
    gst_element_sync_state_with_parent(bin);
    GstPad* sinkPad = gst_element_get_static_pad(bin, "sink");
    // A branch that only discards is counted as well, so the report can show more receive branches
    // than there are tracks.
    if (gst_pad_link(pad, sinkPad) != GST_PAD_LINK_OK)
        qWarning("webrtc: receive branch for %s not linked", qPrintable(media));
    else
        ++m_receiveBranches;
    gst_object_unref(sinkPad);
    if (track) {
        using Counter = std::shared_ptr<std::atomic<quint64>>;
        // Counts RTP buffers as they leave webrtcbin, ahead of depayloading and decoding. Set
        // against a track's framesDelivered, it shows whether media stops before the branch or
        // inside it. The probe owns a share of the counter, so the count stays valid for as long
        // as the pad can call it.
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER,
                          +[](GstPad*, GstPadProbeInfo*, gpointer data) {
                              ++**static_cast<Counter*>(data);
                              return GST_PAD_PROBE_OK;
                          },
                          new Counter(media == QLatin1String("audio") ? m_audioIn : m_videoIn),
                          +[](gpointer data) { delete static_cast<Counter*>(data); });
    }
}

namespace {

// Writes a field of any type as text, so callers need not know the types that webrtcbin uses. A
// missing structure or field gives "?", which keeps it apart from a real 0.
QString fieldText(const GstStructure* structure, const char* field)
{
    const GValue* value = structure ? gst_structure_get_value(structure, field) : nullptr;
    if (!value)
        return QStringLiteral("?");
    gchar* text = g_strdup_value_contents(value);
    const QString out = QString::fromUtf8(text);
    g_free(text);
    return out;
}

// One stream's line of webrtcbin's statistics: "audio in ssrc 1234: 50 packets 4000 bytes 0 lost,
// jitter buffer 50 pushed 0 lost 0 late".
QString rtpStatsText(const GstStructure* stats, bool inbound)
{
    // All values go into one arg() call, which replaces the markers in a single pass, so a percent
    // sign inside a value cannot be taken for a marker.
    QString text = QStringLiteral("%1 %2 ssrc %3: ").arg(fieldText(stats, "kind"), inbound ? QStringLiteral("in") : QStringLiteral("out"),
                                                         fieldText(stats, "ssrc"));
    if (inbound) {
        text += QStringLiteral("%1 packets %2 bytes %3 lost")
                    .arg(fieldText(stats, "packets-received"), fieldText(stats, "bytes-received"), fieldText(stats, "packets-lost"));
        const GValue* jitter = gst_structure_get_value(stats, "gst-rtpjitterbuffer-stats");
        // The jitter buffer's figures are a structure nested in the entry. When it is absent, that
        // part of the line is left out.
        if (jitter && GST_VALUE_HOLDS_STRUCTURE(jitter)) {
            const GstStructure* buffer = gst_value_get_structure(jitter);
            text += QStringLiteral(", jitter buffer %1 pushed %2 lost %3 late")
                        .arg(fieldText(buffer, "num-pushed"), fieldText(buffer, "num-lost"), fieldText(buffer, "num-late"));
        }
    } else {
        text += QStringLiteral("%1 packets %2 bytes").arg(fieldText(stats, "packets-sent"), fieldText(stats, "bytes-sent"));
    }
    return text;
}

}  // namespace

// Puts the connection, DTLS, branch and RTP figures on one line, joined by "; ". It blocks the
// calling thread while it waits for webrtcbin's statistics, up to about timeoutMs, so queued main
// thread work stands still during a call from there.
QString RTCPeerConnection::mediaReport(int timeoutMs) const
{
    if (m_closed || !m_webrtc)
        return QStringLiteral("closed");
    // Both tables are indexed by GStreamer's enum values and must keep their order. The clamping
    // below keeps an unexpected value inside the table: a connection state of 7 would read as
    // "closed".
    static const char* const connection[] = {"new", "connecting", "connected", "disconnected", "failed", "closed"};
    static const char* const dtls[] = {"new", "closed", "failed", "connecting", "connected"};
    GstWebRTCPeerConnectionState state = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
    g_object_get(m_webrtc, "connection-state", &state, nullptr);
    QStringList parts{QStringLiteral("connection %1").arg(QLatin1String(connection[std::clamp(int(state), 0, 5)]))};
    GArray* transceivers = nullptr;
    g_signal_emit_by_name(m_webrtc, "get-transceivers", &transceivers);
    QStringList transports;
    for (guint i = 0; transceivers && i < transceivers->len; ++i) {
        auto* transceiver = g_array_index(transceivers, GstWebRTCRTPTransceiver*, i);
        GstWebRTCRTPReceiver* receiver = nullptr;
        g_object_get(transceiver, "receiver", &receiver, nullptr);
        GstWebRTCDTLSTransport* transport = nullptr;
        if (receiver)
            g_object_get(receiver, "transport", &transport, nullptr);
        GstWebRTCDTLSTransportState dtlsState = GST_WEBRTC_DTLS_TRANSPORT_STATE_NEW;
        if (transport)
            g_object_get(transport, "state", &dtlsState, nullptr);
        // One entry for each transceiver, in webrtcbin's order: a connected one followed by one
        // without a transport reads "dtls connected/none".
        transports << (transport ? QLatin1String(dtls[std::clamp(int(dtlsState), 0, 4)]) : QLatin1String("none"));
        if (transport)
            gst_object_unref(transport);
        if (receiver)
            gst_object_unref(receiver);
    }
    if (transceivers)
        g_array_unref(transceivers);
    parts << QStringLiteral("dtls %1").arg(transports.join(QLatin1Char('/')));
    parts << QStringLiteral("receive branches %1, rtp into them audio %2 video %3").arg(m_receiveBranches.load()).arg(m_audioIn->load()).arg(m_videoIn->load());

    // The reply comes on webrtcbin's own thread.
    struct Reply {
        std::mutex mutex;
        GstStructure* stats = nullptr;
        bool done = false;
    };
    // Held both by this call and by the promise's callback data. If the wait runs out and this
    // function returns, the callback still has a valid mutex and fields to write to.
    auto reply = std::make_shared<Reply>();
    GstPromise* promise = gst_promise_new_with_change_func(
        +[](GstPromise* promise, gpointer data) {
            auto& reply = **static_cast<std::shared_ptr<Reply>*>(data);
            // The reply belongs to the promise, so it is copied. done is set even when there are
            // no statistics, so the loop below ends at once and does not sit out the whole time.
            const GstStructure* stats = gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED ? gst_promise_get_reply(promise) : nullptr;
            std::lock_guard<std::mutex> lock(reply.mutex);
            reply.stats = stats ? gst_structure_copy(stats) : nullptr;
            reply.done = true;
        },
        new std::shared_ptr<Reply>(reply), +[](gpointer data) { delete static_cast<std::shared_ptr<Reply>*>(data); });
    g_signal_emit_by_name(m_webrtc, "get-stats", nullptr, promise);
    QElapsedTimer clock;
    clock.start();
    GstStructure* stats = nullptr;
    // Looks first and checks the time afterwards, so even a limit of 0 gets one look. With a limit
    // of 12 ms the looks come at about 0, 5, 10 and 15 ms, and the last one gives up. The exchange
    // moves ownership of the copy here, to be freed at the end.
    for (bool done = false; !done;) {
        {
            std::lock_guard<std::mutex> lock(reply->mutex);
            done = reply->done;
            stats = std::exchange(reply->stats, nullptr);
        }
        if (!done && clock.elapsed() >= timeoutMs)
            break;
        if (!done)
            QThread::msleep(5);
    }
    // webrtcbin holds the promise until it replies; a late reply lands in the shared copy.
    gst_promise_unref(promise);
    if (!stats) {
        parts << QStringLiteral("no statistics in %1 ms").arg(timeoutMs);
        return parts.join(QStringLiteral("; "));
    }
    const int fields = gst_structure_n_fields(stats);
    // The statistics are a structure whose fields are structures in turn, one for each object.
    // Entries without a type are skipped, and the inbound and outbound RTP ones become lines of
    // the report.
    for (int i = 0; i < fields; ++i) {
        const GValue* value = gst_structure_get_value(stats, gst_structure_nth_field_name(stats, i));
        if (!value || !GST_VALUE_HOLDS_STRUCTURE(value))
            continue;
        const GstStructure* entry = gst_value_get_structure(value);
        GstWebRTCStatsType type = GstWebRTCStatsType(0);
        if (!gst_structure_get(entry, "type", GST_TYPE_WEBRTC_STATS_TYPE, &type, nullptr))
            continue;
        if (type == GST_WEBRTC_STATS_INBOUND_RTP || type == GST_WEBRTC_STATS_OUTBOUND_RTP)
            parts << rtpStatsText(entry, type == GST_WEBRTC_STATS_INBOUND_RTP);
    }
    gst_structure_free(stats);
    return parts.join(QStringLiteral("; "));
}

// True means that the candidate was handed to webrtcbin, not that it is usable. Blank text is
// refused, and so is any candidate while the connection is closed or has no webrtcbin.
bool RTCPeerConnection::addICECandidate(const RTCICECandidate& candidate)
{
    if (m_closed || !m_webrtc || candidate.sdp.trimmed().isEmpty())
        return false;
    // Accepts both forms in use: "a=candidate:..." as an SDP line and "candidate:..." as
    // signalling usually carries it. webrtcbin gets the second.
    QString line = candidate.sdp.trimmed();
    if (line.startsWith(QLatin1String("a=")))
        line = line.mid(2);
    g_signal_emit_by_name(m_webrtc, "add-ice-candidate", guint(std::max(0, candidate.sdpMLineIndex)), line.toUtf8().constData());
    ++m_trace.remoteCandidates;
    return true;
}

// Asks webrtcbin for the present state and does not use the stored m_signalingState, which lags
// until the main queue has handled the notification.
RTCSignalingState RTCPeerConnection::signalingState() const
{
    if (m_closed || !m_webrtc)
        return RTCSignalingState::Closed;
    GstWebRTCSignalingState state;
    g_object_get(m_webrtc, "signaling-state", &state, nullptr);
    switch (state) {
    case GST_WEBRTC_SIGNALING_STATE_STABLE: return RTCSignalingState::Stable;
    case GST_WEBRTC_SIGNALING_STATE_CLOSED: return RTCSignalingState::Closed;
    case GST_WEBRTC_SIGNALING_STATE_HAVE_LOCAL_OFFER: return RTCSignalingState::HaveLocalOffer;
    case GST_WEBRTC_SIGNALING_STATE_HAVE_REMOTE_OFFER: return RTCSignalingState::HaveRemoteOffer;
    case GST_WEBRTC_SIGNALING_STATE_HAVE_LOCAL_PRANSWER: return RTCSignalingState::HaveLocalPrAnswer;
    case GST_WEBRTC_SIGNALING_STATE_HAVE_REMOTE_PRANSWER: return RTCSignalingState::HaveRemotePrAnswer;
    }
    // Reached only for a value outside the enum, as the cases above cover the named states.
    return RTCSignalingState::Stable;
}

void RTCPeerConnection::onIceCandidate(int mline, const QString& candidate)
{
    // Blank text marks the end of candidates. It is neither passed on nor counted, because a count
    // of 0 is what tells the relay checks that gathering found nothing.
    if (candidate.trimmed().isEmpty())
        return;
    ++m_localCandidates;
    const QList<SdpText::MediaLine> lines = SdpText::mediaLines(m_localDescription.sdp);
    const QString mid = mline >= 0 && mline < lines.size() ? lines.at(mline).mid : QString::number(mline);
    if (m_delegate)
        m_delegate->gotICECandidate(*this, {mid, mline, candidate});
}

// Takes webrtcbin's notifications and also the failures that the relay checks find themselves, so
// both go through the same filtering before the delegate hears of them.
void RTCPeerConnection::onIceConnectionState(int state)
{
    // Indexed by GStreamer's ICE state values and must keep their order: 4 is Failed and 5 is
    // Disconnected. Values outside 0 to 6 are ignored.
    static const RTCICEConnectionState states[] = {RTCICEConnectionState::New,       RTCICEConnectionState::Checking,
                                                   RTCICEConnectionState::Connected, RTCICEConnectionState::Completed,
                                                   RTCICEConnectionState::Failed,    RTCICEConnectionState::Disconnected,
                                                   RTCICEConnectionState::Closed};
    if (state < 0 || state > 6)
        return;
    const RTCICEConnectionState mapped = states[state];
    if (mapped == m_iceState)
        return;
    // Failed is reported once in the connection's life. Both a relay check and webrtcbin can come
    // to the same verdict, and the delegate should not act on it twice.
    if (mapped == RTCICEConnectionState::Failed) {
        if (m_failedReported)
            return;
        m_failedReported = true;
    }
    m_iceState = mapped;
    if (m_delegate)
        m_delegate->iceConnectionChanged(*this, mapped);
}

void RTCPeerConnection::onGatheringState(int state)
{
    // The numbers are GstWebRTCICEGatheringState's: 0 new, 1 gathering, 2 complete. The delegate
    // hears of Complete before the failure that may follow from it below.
    const RTCICEGatheringState mapped = state == 2 ? RTCICEGatheringState::Complete
                                        : state == 1 ? RTCICEGatheringState::Gathering
                                                     : RTCICEGatheringState::New;
    m_gatheringState = mapped;
    if (m_delegate)
        m_delegate->iceGatheringChanged(*this, mapped);
    // Without libnice's own report (see watchRelayGathering) the end of gathering says it.
    if (mapped == RTCICEGatheringState::Complete && m_settings.relayOnly && !m_bridge->relayEvents && m_localCandidates == 0)
        onIceConnectionState(GST_WEBRTC_ICE_CONNECTION_STATE_FAILED);
}

void RTCPeerConnection::onSignalingState(int state)
{
    // The state is read afresh and the posted value is not used, so after two quick changes both
    // calls may report the later state.
    m_signalingState = signalingState();
    if (m_delegate)
        m_delegate->signalingStateChanged(*this, m_signalingState);
}

// Relay-only: the connection fails when libnice has finished gathering without a relay
// candidate, which it does once the TURN server refused the allocation or its requests went
// unanswered through all of libnice's retransmissions. Both signals come on libnice's thread in
// the order they happen, so a candidate found just before the end is never missed, however
// late this thread or the main one runs.
void RTCPeerConnection::Bridge::watchRelayGathering(const std::shared_ptr<Bridge>& bridge, NiceAgent* agent)
{
    // From here libnice's report decides: onGatheringState and checkRelayGathering both test this
    // flag and leave the verdict to the handlers below.
    bridge->relayEvents = true;
    g_signal_connect_data(agent, "new-candidate-full",
                          G_CALLBACK(+[](NiceAgent*, NiceCandidate* candidate, gpointer data) {
                              // Host and server-reflexive candidates do not count, because a
                              // relay-only connection cannot use them.
                              if (candidate && candidate->type == NICE_CANDIDATE_TYPE_RELAYED)
                                  (*static_cast<BridgePtr*>(data))->relayCandidates.fetch_add(1);
                          }),
                          holder(bridge), dropHolder, GConnectFlags(0));
    g_signal_connect_data(agent, "candidate-gathering-done",
                          G_CALLBACK(+[](NiceAgent*, guint, gpointer data) {
                              const BridgePtr& bridge = *static_cast<BridgePtr*>(data);
                              // Tested here on libnice's thread, where the count is certain to
                              // include what was found before the end. It covers all of the
                              // agent's streams, so one relay candidate on any of them is enough.
                              if (bridge->relayCandidates.load() > 0)
                                  return;
                              post(bridge, &Bridge::relayGatheringFailed);
                          }),
                          holder(bridge), dropHolder, GConnectFlags(0));
}

// Where libnice cannot be asked (see watchRelayGathering), relay-only gathering with wrong TURN
// credentials ends without a candidate and may never report its end: give it a bounded time.
void RTCPeerConnection::checkRelayGathering()
{
    if (!m_settings.relayOnly || m_bridge->relayEvents || m_relayWatch)
        return;
    // Armed once, by the first offer or answer request, and not restarted by later ones. The time
    // therefore runs from that request and includes the wait until the local description is set
    // and gathering begins.
    m_relayWatch = true;
    QPointer<RTCPeerConnection> self(this);
    QTimer::singleShot(m_settings.relayGatherTimeoutMs, this, [this] {
        // One local candidate by then is enough to leave the connection alone. Otherwise it fails
        // through the same path as webrtcbin's own report, which keeps Failed from being told
        // twice.
        if (!m_closed && m_localCandidates == 0)
            onIceConnectionState(GST_WEBRTC_ICE_CONNECTION_STATE_FAILED);
    });
}
