#pragma once

#include <QImage>
#include <QString>

namespace discovertest {

// A phone-sized camera frame (750 × 1334, white) with a QR code of text in its middle.
QImage qrFrame(const QString& text, int codeSide = 360);
// The same with an EAN-13 bar code of the 13 digits.
QImage ean13Frame(const QString& digits);
// Writes image as a PNG in the test's sandbox and returns its path.
QString writeFrame(const QImage& image, const QString& name);
// Points the camera stand-in at a file (empty: no camera).
void useCameraSource(const QString& path);

}  // namespace discovertest
