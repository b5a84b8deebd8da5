#pragma once

#include <QString>

#include <memory>

class AmrnbEncoder;

// Encodes one recording (WAV, CAF or raw 16-bit mono PCM at 8000 Hz) into an AMR file at
// 6.7 kbit/s. Holds its encoder for its whole life.
class Other2Amr final {
public:
    // Null when no encoder can be made.
    [[nodiscard]] static std::unique_ptr<Other2Amr> initWithSourceAndDest(const QString& source,
                                                                         const QString& dest);
    ~Other2Amr();
    Other2Amr(const Other2Amr&) = delete;
    Other2Amr& operator=(const Other2Amr&) = delete;

    // Encodes sourcePath into destPath; a partial last frame is dropped. False when either
    // path is not set, the source or its header cannot be read, or the output cannot be
    // written.
    bool startTransfer();

    [[nodiscard]] const QString& sourcePath() const { return m_sourcePath; }
    [[nodiscard]] const QString& destPath() const { return m_destPath; }
    [[nodiscard]] AmrnbEncoder* amrEncoder() const { return m_amrEncoder; }

private:
    Other2Amr(const QString& source, const QString& dest, AmrnbEncoder* encoder);

    QString m_sourcePath;
    QString m_destPath;
    AmrnbEncoder* m_amrEncoder = nullptr;
};
