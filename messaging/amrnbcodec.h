#pragma once

// The AMR-NB encoder of the converter objects: 6.7 kbit/s, 18-byte frames.

#include "messaging/VoiceAmrCodec.h"

class QString;

class AmrnbEncoder final {
public:
    AmrnbEncoder();
    ~AmrnbEncoder();
    AmrnbEncoder(const AmrnbEncoder&) = delete;
    AmrnbEncoder& operator=(const AmrnbEncoder&) = delete;

    // Encodes every whole 320-byte frame of 160 mono 16-bit little-endian samples in input
    // and writes 18 bytes a frame to output, which must hold length / 320 × 18 bytes; a
    // partial frame at the end is ignored. Returns the bytes written.
    int Enc(unsigned char* output, const unsigned char* input, int length);

    int pcm_frame_size = 320;
    int dec_fream_size = 18;
    void* encoderState = nullptr;
};

// A new encoder for the name "amrnb"; null for any other name or when the codec cannot
// start. Free it with destroyAmrnbCodec.
[[nodiscard]] AmrnbEncoder* createAmrnbCodec(const char* name);
void destroyAmrnbCodec(AmrnbEncoder* encoder);

// "#!AMR\n" and one frame for every 20 ms of a recording (a WAV or CAF file as its header
// describes it, otherwise raw 16-bit mono PCM). A partial last frame is dropped, or with
// keepTail padded with silence. Empty when a WAV or CAF header cannot be read.
[[nodiscard]] VoiceBytes encodeAmrnbStream(AmrnbEncoder& encoder, VoiceSpan audio, bool keepTail);

// Encodes the recording at sourcePath into an AMR file at destPath, which is replaced only
// when the whole file is written.
[[nodiscard]] bool encodeAmrnbFile(AmrnbEncoder& encoder, const QString& sourcePath,
                                   const QString& destPath);
