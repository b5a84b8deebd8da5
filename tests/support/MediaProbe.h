#pragma once

#include <QImage>
#include <QVector>

namespace testsupport {

// Relative strength of a frequency in 16-bit samples (Goertzel), 0 for silence.
double toneStrength(const QVector<qint16>& samples, double hz, int sampleRate = 48000);
// The frequency among candidates that is strongest in the samples, 0 when all are weak.
double dominantTone(const QVector<qint16>& samples, const QList<double>& candidates, int sampleRate = 48000);
// Whether a frame shows something: not null and not one flat colour.
bool hasPicture(const QImage& frame);

}  // namespace testsupport
