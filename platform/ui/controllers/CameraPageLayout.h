#pragma once

#include <QImage>
#include <QString>

class Button;
class ImageView;
class Label;
class QWidget;

// The camera page of the capture screens: the picture over a dark bar holding the round
// shutter and a cancel button, with a centred notice for a missing camera (hidden).
struct CameraPageLayout {
    static constexpr double kBarHeight = 110;
    static constexpr double kShutterSide = 70;

    ImageView* preview = nullptr;
    Label* notice = nullptr;
    QWidget* bar = nullptr;
    Button* shutter = nullptr;
    Button* cancel = nullptr;

    // Fills root (black, screen-sized); the views are named prefix + "Preview", "Notice",
    // "Bar", "Shutter" and "Cancel".
    static CameraPageLayout build(QWidget* root, const QString& prefix, const QString& cancelTitle);

    // White ring around a white disc (photo) or a red one (movie); a red square while recording.
    static QImage shutterImage(bool movie = false, bool recording = false);
};
