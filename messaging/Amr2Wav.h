#pragma once

#include <QString>

#include <memory>

// Decodes Documents "/test.amr" into Documents "/test.wav" (44-byte header, 16-bit mono at
// 8000 Hz), whatever its two paths hold.
class Amr2Wav final {
public:
    [[nodiscard]] static std::unique_ptr<Amr2Wav> initWithSourceAndDest(const QString& source,
                                                                       const QString& dest);

    // False when either path is not set, or test.amr cannot be read or lacks "#!AMR\n".
    bool startTransfer();

    [[nodiscard]] const QString& sourcePath() const { return m_sourcePath; }
    [[nodiscard]] const QString& destPath() const { return m_destPath; }

private:
    Amr2Wav(const QString& source, const QString& dest);

    QString m_sourcePath;
    QString m_destPath;
};
