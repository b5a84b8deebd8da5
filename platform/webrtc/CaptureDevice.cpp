/*
 * Lists microphones and cameras as pieces of GStreamer pipeline text and answers permission
 * questions from the settings. Test sources take precedence over everything else; otherwise the
 * device monitor is asked, and a configured file steps in only when the monitor finds nothing. A
 * description has no sink of its own: whoever captures from it appends the conversion and the
 * sink. Nothing is cached, so each query reads the settings and the devices again.
 */
#include "platform/webrtc/CaptureDevice.h"

#include "platform/foundation/Config.h"
#include "platform/webrtc/RTCGst.h"

#include <QDebug>
#include <QFileInfo>

#include <gst/gst.h>

namespace {

int g_settingsOpened = 0;

QString quoted(const QString& path)
{
    QString escaped = path;
    // Backslashes go first; the other way round, those added in front of quotes would be doubled
    // as well. A name such as a"b becomes "a\"b" with its outer quotes.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QList<CaptureDevice::Device> monitored(CaptureDevice::MediaType type)
{
    QList<CaptureDevice::Device> devices;
    // A failed set-up looks the same to the caller as a machine without devices.
    if (!RTCGst::ensureInitialized())
        return devices;
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    const char* klass = type == CaptureDevice::MediaType::Video ? "Video/Source" : "Audio/Source";
    gst_device_monitor_add_filter(monitor, klass, nullptr);
    GList* list = gst_device_monitor_get_devices(monitor);
    int index = 0;
    for (GList* item = list; item; item = item->next) {
        GstDevice* device = GST_DEVICE(item->data);
        gchar* name = gst_device_get_display_name(device);
        // The element is never played. It is made only to learn which factory and which device
        // path would capture from this device, and is released again below.
        GstElement* element = gst_device_create_element(device, nullptr);
        CaptureDevice::Device entry;
        entry.localizedName = QString::fromUtf8(name);
        // The number is the place among the devices kept in this listing, as in "Video/Source-0".
        // It can therefore mean another device once one is plugged in or removed.
        entry.uniqueID = QStringLiteral("%1-%2").arg(QLatin1String(klass)).arg(index);
        entry.mediaType = type;
        if (type == CaptureDevice::MediaType::Video)
            entry.position = index == 0 ? CaptureDevice::Position::Front
                             : index == 1 ? CaptureDevice::Position::Back
                                          : CaptureDevice::Position::Unspecified;
        if (element) {
            GstElementFactory* factory = gst_element_get_factory(element);
            // The result is text that gst_parse_launch can read, for example v4l2src
            // device="/dev/video0".
            QString description = QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)));
            gchar* path = nullptr;
            // Not every source element has this property, and GLib warns when an unknown one is
            // read. The string obtained is a copy, hence the g_free(), which accepts null.
            if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "device")) {
                g_object_get(element, "device", &path, nullptr);
                if (path)
                    description += QStringLiteral(" device=") + quoted(QString::fromUtf8(path));
                g_free(path);
            }
            entry.sourceDescription = description;
            gst_object_unref(element);
        }
        g_free(name);
        // A device that gave no element has no description and is left out. The index stays as it
        // is, so the next usable camera still gets the front position.
        if (!entry.sourceDescription.isEmpty()) {
            devices.append(entry);
            ++index;
        }
    }
    // The list holds a reference to each device, so the devices are released along with its nodes.
    g_list_free_full(list, gst_object_unref);
    gst_object_unref(monitor);
    return devices;
}

}  // namespace

QList<CaptureDevice::Device> CaptureDevice::devicesWithMediaType(MediaType type)
{
    if (Config::value(QStringLiteral("webrtc/testSources"), false).toBool()) {
        if (type == MediaType::Audio) {
            // Keeps the tone within 50 to 20000 Hz: a setting of 10 gives 50, and text that is not
            // a number converts to 0 and so gives 50 too.
            const int hz = std::clamp(Config::value(QStringLiteral("webrtc/toneHz"), 440).toInt(), 50, 20000);
            return {{QStringLiteral("test-microphone"), QStringLiteral("Test Tone"), Position::Unspecified, MediaType::Audio,
                     QStringLiteral("audiotestsrc is-live=true wave=sine volume=0.3 freq=%1").arg(hz)}};
        }
        // Pattern names are GStreamer's own (smpte, ball, snow ...); anything else is refused by the parser.
        auto pattern = [](const QString& key, const char* fallback) {
            // The value is pasted into pipeline text, where a space or "!" would start a new
            // property or element. One character other than a letter, digit or hyphen makes the
            // whole value give way to the fallback.
            QString value = Config::value(key, QString::fromLatin1(fallback)).toString();
            for (QChar c : value)
                if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
                    return QString::fromLatin1(fallback);
            return value;
        };
        return {{QStringLiteral("test-front"), QStringLiteral("Test Camera Front"), Position::Front, MediaType::Video,
                 QStringLiteral("videotestsrc is-live=true pattern=") + pattern(QStringLiteral("webrtc/frontPattern"), "smpte")},
                {QStringLiteral("test-back"), QStringLiteral("Test Camera Back"), Position::Back, MediaType::Video,
                 QStringLiteral("videotestsrc is-live=true pattern=") + pattern(QStringLiteral("webrtc/backPattern"), "ball")}};
    }
    const QString fileKey = type == MediaType::Video ? QStringLiteral("camera/source") : QStringLiteral("microphone/source");
    const QString file = Config::value(fileKey).toString();
    QList<Device> devices = monitored(type);
    // Real devices win over the configured file, which must also exist as a regular file.
    if (devices.isEmpty() && !file.isEmpty() && QFileInfo(file).isFile()) {
        const QString suffix = QFileInfo(file).suffix().toLower();
        if (type == MediaType::Audio) {
            // The identity element with sync=true holds the buffers to the clock. Without it the
            // file would be read as fast as it decodes, since the capture sink does not
            // synchronise.
            devices.append({QStringLiteral("file-microphone"), QStringLiteral("Microphone"), Position::Unspecified, MediaType::Audio,
                            QStringLiteral("filesrc location=%1 ! decodebin ! audioconvert ! identity sync=true").arg(quoted(file))});
        } else {
            // A picture decodes to a single frame, so imagefreeze repeats it at a live pace, while
            // a film only needs pacing. The suffix was lowercased above, so "Photo.JPG" counts as
            // a picture.
            const bool still = suffix == QLatin1String("png") || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
            const QString description = still ? QStringLiteral("filesrc location=%1 ! decodebin ! imagefreeze is-live=true").arg(quoted(file))
                                              : QStringLiteral("filesrc location=%1 ! decodebin ! identity sync=true").arg(quoted(file));
            devices.append({QStringLiteral("file-camera"), QStringLiteral("Camera"), Position::Front, MediaType::Video, description});
        }
    }
    return devices;
}

CaptureDevice::Device CaptureDevice::deviceWithLocalizedName(const QString& name)
{
    // Cameras are searched first, so a camera wins over a microphone of the same name.
    for (MediaType type : {MediaType::Video, MediaType::Audio})
        for (const Device& device : devicesWithMediaType(type))
            if (device.localizedName == name)
                return device;
    return {};
}

CaptureDevice::AuthorizationStatus CaptureDevice::authorizationStatusForMediaType(MediaType type)
{
    const QString key = type == MediaType::Video ? QStringLiteral("camera/authorization") : QStringLiteral("microphone/authorization");
    const QString value = Config::value(key, QStringLiteral("authorized")).toString();
    if (value == QLatin1String("denied"))
        return AuthorizationStatus::Denied;
    if (value == QLatin1String("restricted"))
        return AuthorizationStatus::Restricted;
    if (value == QLatin1String("notDetermined"))
        return AuthorizationStatus::NotDetermined;
    // Reached for "authorized" and for any text that matches none of the values above exactly.
    return AuthorizationStatus::Authorized;
}

void CaptureDevice::openSettings()
{
    ++g_settingsOpened;
    qWarning("webrtc: cannot open the app's settings page: this machine has none");
}

int CaptureDevice::settingsOpened()
{
    return g_settingsOpened;
}
