// Writes the shake screen's two sounds as MP3 into the folder given as first argument:
// "shake_sound_male.mp3", the rattle while the halves part, and "shake_match.mp3", the chime
// of a match. Synthesised (16-bit mono at 44.1 kHz), then encoded with GStreamer's lamemp3enc.
// Build: g++ -std=c++20 make_shake_sounds.cpp $(pkg-config --cflags --libs gstreamer-1.0) -o make_shake_sounds
#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds two short sounds as sample vectors and turns each into an MP3. Each one is first written
// as a temporary WAV file, which a GStreamer pipeline then reads and encodes, and the WAV is
// removed afterwards. The synthesis and the WAV header share this sample rate, so changing it
// keeps pitch and duration right.
constexpr int kRate = 44100;

// Numbers are written in the machine's own byte order, which fits WAV's little-endian fields on a
// little-endian machine.
void writeWav(const std::string& path, const std::vector<int16_t>& samples)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    const auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    const auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    const uint32_t bytes = uint32_t(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The size of all that follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the
    // data chunk's header, then the samples.
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    std::fwrite(samples.data(), 2, samples.size(), f);
    std::fclose(f);
}

bool encodeMp3(const std::string& wav, const std::string& mp3)
{
    const std::string line = "filesrc location=\"" + wav + "\" ! wavparse ! audioconvert ! audioresample ! "
                             "lamemp3enc target=bitrate bitrate=128 cbr=true ! filesink location=\"" + mp3 + "\"";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(line.c_str(), &error);
    if (error) {
        std::fprintf(stderr, "%s\n", error->message);
        g_clear_error(&error);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Playing runs in the background, so this waits for the end of the stream or an error. After
    // 30 seconds it gives null, which counts as failure.
    GstMessage* message = gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    // An element has to be back in the NULL state before its last reference is dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

// Two quick rattles of a loose object: bursts of band-limited noise with a hard attack.
std::vector<int16_t> rattle()
{
    // The fixed seed makes repeated runs of the same build give the same noise.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-1, 1);
    std::vector<int16_t> out;
    double low = 0;
    double band = 0;
    for (int burst = 0; burst < 6; ++burst) {
        const int length = int(kRate * 0.09);
        for (int i = 0; i < length; ++i) {
            const double t = double(i) / kRate;
            low += 0.25 * (noise(random) - low);  // soften the hiss
            band = 0.6 * band + low;
            // The rise takes 60 samples, about 1.4 ms, and the decay leaves roughly 3% by the end
            // of the 90 ms burst.
            const double envelope = std::exp(-t * 38) * std::min(1.0, i / 60.0);
            const double knock = std::sin(2 * M_PI * 180 * t) * std::exp(-t * 60);
            // Clamping before scaling keeps each sample within 26000, inside the 16-bit range.
            out.push_back(int16_t(std::clamp((band * 0.35 + knock * 0.5) * envelope, -1.0, 1.0) * 26000));
        }
        // The longer gap after the third burst splits the six into two rattles of three.
        out.insert(out.end(), size_t(kRate * (burst == 2 ? 0.12 : 0.03)), 0);
    }
    return out;
}

// A bright two-note chime.
std::vector<int16_t> chime()
{
    std::vector<int16_t> out;
    for (const double f : {1046.5, 1568.0}) {
        // The lower note lasts 0.16 s and the higher one 0.45 s, so the chime ends on the longer
        // note.
        const int length = int(kRate * (f < 1500 ? 0.16 : 0.45));
        for (int i = 0; i < length; ++i) {
            const double t = double(i) / kRate;
            const double envelope = std::exp(-t * 7) * std::min(1.0, i / 200.0);
            // The weights add up to 0.9, so the peak stays under 21600 and needs no clamping.
            const double v = std::sin(2 * M_PI * f * t) * 0.7 + std::sin(2 * M_PI * f * 2 * t) * 0.2;
            out.push_back(int16_t(v * envelope * 24000));
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <sounds folder>\n", argv[0]);
        return 2;
    }
    // GStreamer must be initialised before encodeMp3 builds a pipeline.
    gst_init(&argc, &argv);
    const std::string folder = argv[1];
    const struct {
        const char* name;
        std::vector<int16_t> samples;
    } sounds[] = {{"shake_sound_male", rattle()}, {"shake_match", chime()}};
    for (const auto& sound : sounds) {
        const std::string wav = folder + "/" + sound.name + ".wav";
        writeWav(wav, sound.samples);
        const bool ok = encodeMp3(wav, folder + "/" + sound.name + ".mp3");
        // Comes before the check of ok so that the WAV is removed after a failed encoding too.
        std::remove(wav.c_str());
        if (!ok)
            return 1;
    }
    return 0;
}
