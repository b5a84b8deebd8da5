#pragma once

#include <QByteArray>
#include <QString>

// File and data converters between AMR-NB (6.7 kbit/s when encoding) and WAV with the
// standard 44-byte header. Every operation keeps no state and may run on any thread.
class AmrConverter final {
public:
    AmrConverter() = delete;

    // Decodes the AMR file at amrPath into Caches "/Audio/receiveAmrAudio2Wav.wav" and returns
    // that path; null when the source cannot be read, lacks "#!AMR\n" or the output cannot be
    // written. The file is replaced whole, so concurrent calls never leave a mixed file.
    [[nodiscard]] static QString amrConvertToWav(const QString& amrPath);
    // Decodes the AMR file at amrPath into destPath and returns destPath; null on the same
    // failures.
    [[nodiscard]] static QString amrConvertToWavDestPath(const QString& amrPath, const QString& destPath);
    // WAV data (44-byte header and samples) for AMR data; null for absent data, fewer than
    // 7 bytes or no "#!AMR\n".
    [[nodiscard]] static QByteArray amrToWav(const QByteArray& amrData);
    // Encodes the recording at audioPath (WAV, CAF or raw 16-bit mono PCM) into Caches
    // "/Audio/recordAudioWav2Amr.amr" and returns that path; null for an absent path, an
    // unreadable source or header, or no encoder.
    [[nodiscard]] static QString wavConvertToAmr(const QString& audioPath);
    // The AMR data of the recording at audioPath; null on the same failures.
    [[nodiscard]] static QByteArray wav2Amr(const QString& audioPath);
    // The AMR data of recorded audio; the last partial frame is padded with silence. Null for
    // absent data, an unreadable WAV or CAF header, or no encoder.
    [[nodiscard]] static QByteArray wavToAmr(const QByteArray& audioData);
};
