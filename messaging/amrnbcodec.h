#pragma once

// The AMR-NB encoder of the converter objects: 6.7 kbit/s, 18-byte frames.

#include "messaging/VoiceAmrCodec.h"

#include <cstdio>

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

// Writes "#!AMR\n" to amr, then one 18-byte frame for every whole 320-byte block of source from
// its first byte; a last partial block is dropped. Neither file is closed.
void encodeAmrnbBlocks(AmrnbEncoder& encoder, std::FILE* source, std::FILE* amr);
