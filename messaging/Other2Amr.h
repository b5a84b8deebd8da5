#pragma once

#include <QString>

#include <memory>

class AmrnbEncoder;

// Encodes one file, from its first byte as 16-bit mono PCM, into Documents "/test.amr" at
// 6.7 kbit/s, whatever its destination path holds. Holds its encoder for its whole life.
class Other2Amr final {
public:
    // Null when no encoder can be made.
    [[nodiscard]] static std::unique_ptr<Other2Amr> initWithSourceAndDest(const QString& source,
                                                                         const QString& dest);
    ~Other2Amr();
    Other2Amr(const Other2Amr&) = delete;
    Other2Amr& operator=(const Other2Amr&) = delete;

    // Encodes sourcePath into test.amr; a partial last block is dropped. False when either path
    // is not set, the source cannot be opened or test.amr cannot be written.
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
