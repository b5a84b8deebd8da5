/*
 * Measures decoded media in tests: how strong a given frequency is in 16-bit sound, and whether a
 * frame holds more than one flat grey level. dominantTone() scores its candidates with
 * toneStrength(), whose result does not depend on loudness, so one fixed threshold serves quiet
 * and loud sound.
 */
#include "MediaProbe.h"

#include <QtMath>

namespace testsupport {

double toneStrength(const QVector<qint16>& samples, double hz, int sampleRate)
{
    if (samples.isEmpty())
        return 0;
    const double coefficient = 2 * qCos(2 * M_PI * hz / sampleRate);
    double s1 = 0;
    double s2 = 0;
    double energy = 0;
    for (qint16 sample : samples) {
        const double x = sample / 32768.0;
        energy += x * x;
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    if (energy <= 1e-9)
        return 0;
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // Near 1 for a pure tone at hz, near 0 for other frequencies.
    return power / (energy * samples.size() / 2.0);
}

double dominantTone(const QVector<qint16>& samples, const QList<double>& candidates, int sampleRate)
{
    // A candidate must beat 0.2 to count, so strengths of 0.1 and 0.15 give 0. On a tie the
    // earlier candidate stays.
    double best = 0;
    double bestStrength = 0.2;
    for (double hz : candidates) {
        const double strength = toneStrength(samples, hz, sampleRate);
        if (strength > bestStrength) {
            bestStrength = strength;
            best = hz;
        }
    }
    return best;
}

bool hasPicture(const QImage& frame)
{
    if (frame.isNull())
        return false;
    const QImage small = frame.scaled(32, 24);
    const QRgb first = small.pixel(0, 0);
    int differing = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            if (qAbs(qGray(small.pixel(x, y)) - qGray(first)) > 24)
                ++differing;
    // Of the 768 scaled pixels, at least 77 must differ in grey from the top left one.
    return differing > small.width() * small.height() / 10;
}

}  // namespace testsupport
