#pragma once

// Voice messages between AMR-NB and WAV. Both functions keep no state and may run on any
// thread; the byte-level work is in VoiceAmrCodec.h.

#include <QByteArray>

// WAV data (48-byte header; 16-bit mono samples at 8000 Hz) for the bytes of a received
// voice file: a bare "#!AMR\n" stream or an MP4/3GP file holding one. A null array when the
// data holds no AMR stream (absent or empty data, a WAV file); the AMR stream itself when it
// holds no whole frame.
[[nodiscard]] QByteArray decodeVoiceAmr(const QByteArray& data);

// An AMR-NB stream at 12.2 kbit/s ("#!AMR\n" and 32-byte frames) for a recording: a RIFF WAV
// or CAF file as its header describes it, or raw little-endian PCM of the given channels
// (1 or 2) and bits per sample (8 unsigned or 16 signed) at 8000 Hz. A null array when
// there is no audio or the layout is not supported.
[[nodiscard]] QByteArray encodeVoiceAmr(const QByteArray& data, int channels, int bitsPerSample);
