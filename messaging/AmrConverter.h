#pragma once

#include <QByteArray>
#include <QString>

class AmrnbEncoder;

// File and data converters between AMR-NB (6.7 kbit/s when encoding) and WAV with the
// standard 44-byte header. Every operation keeps no state. The operations that write a fixed
// file overwrite each other's output when they run at the same time; none creates the Caches
// "Audio" folder.
class AmrConverter final {
public:
    AmrConverter() = delete;

    // Decodes the AMR file at amrPath into Caches "/Audio/receiveAmrAudio2Wav.wav" and returns
    // that path; null when the source cannot be read or lacks "#!AMR\n".
    [[nodiscard]] static QString amrConvertToWav(const QString& amrPath);
    // Decodes the AMR file at amrPath into destPath and returns destPath; null on the same
    // failures. An output that cannot be opened is not written, and the call still succeeds.
    [[nodiscard]] static QString amrConvertToWavDestPath(const QString& amrPath, const QString& destPath);
    // WAV data (44-byte header and samples) for AMR data; null for absent data, fewer than
    // 7 bytes or no "#!AMR\n". The frame that ends exactly at the end of the data is not decoded.
    [[nodiscard]] static QByteArray amrToWav(const QByteArray& amrData);
    // Encodes the file at audioPath from its first byte into Caches
    // "/Audio/recordAudioWav2Amr.amr" and returns that path; null for an absent path, an
    // unreadable source, an output that cannot be opened, or no encoder.
    [[nodiscard]] static QString wavConvertToAmr(const QString& audioPath);
    // The AMR data of the file at audioPath, encoded through the temporary file Caches
    // "/Audio/temp<ms>.amr", which is deleted; null on the same failures.
    [[nodiscard]] static QByteArray wav2Amr(const QString& audioPath);
    // The AMR data of audio data: 320-byte blocks while more than 320 bytes remain, then the
    // rest but its last byte zero-filled to a block; a single byte left after a whole block
    // ends it. Null for absent data or no encoder.
    [[nodiscard]] static QByteArray wavToAmr(const QByteArray& audioData);

    // The file decoding of both converters: "#!AMR\n" and then each frame by its own header
    // byte until a mode index of 12 to 15 or a short read, into a WAV file at wavPath. False
    // when the AMR file cannot be read or lacks the magic.
    static bool decodeAmrFile(const QString& amrPath, const QString& wavPath);
    // The file encoding of both converters: false when the source or the output cannot be
    // opened.
    static bool encodeAmrFile(AmrnbEncoder& encoder, const QString& sourcePath, const QString& amrPath);
};
