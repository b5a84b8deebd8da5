#pragma once

#include <QString>

#include <memory>

// Decodes one AMR file into a WAV file (44-byte header, 16-bit mono at 8000 Hz).
class Amr2Wav final {
public:
    [[nodiscard]] static std::unique_ptr<Amr2Wav> initWithSourceAndDest(const QString& source,
                                                                       const QString& dest);

    // Decodes sourcePath into destPath. False when either path is not set, the source cannot
    // be read or lacks "#!AMR\n", or the output cannot be written.
    bool startTransfer();

    [[nodiscard]] const QString& sourcePath() const { return m_sourcePath; }
    [[nodiscard]] const QString& destPath() const { return m_destPath; }

private:
    Amr2Wav(const QString& source, const QString& dest);

    QString m_sourcePath;
    QString m_destPath;
};
