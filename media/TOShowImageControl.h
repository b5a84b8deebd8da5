#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class GestureRecognizer;
class QWidget;
class TOMessageModel;

// Shows one chat picture full screen over everything (burn-after-reading pictures, type 46):
// it zooms out of the bubble's picture view; a tap flies it back, a pinch scales it and one
// that leaves it much smaller closes it. Each opening adds its own viewer over any earlier
// one; each closes by itself. A burn message is deleted from the message store
// once its picture has been shown; a picture that does not load keeps the message and says so.
// Only http(s) pictures of at most kMaxBytes are loaded. Class operations; main thread.
class TOShowImageControl final {
public:
    TOShowImageControl() = delete;

    static constexpr int kPictureTag = 66;
    static constexpr qint64 kMaxBytes = 20LL * 1024 * 1024;

    static void showImageView(QWidget* source, int type, const std::shared_ptr<TOMessageModel>& message);
    static void showImage(const QImage& image, int type, const std::shared_ptr<TOMessageModel>& message,
                          const std::function<void(const QString&)>& block);
    static void hideImage(GestureRecognizer* tap = nullptr);
    static void addGestureRecognizerToView(QWidget* view);
    static void pinchView(GestureRecognizer& pinch);
    static void rotateView(GestureRecognizer& rotation);
    static void panView(GestureRecognizer& pan);

    // The background of the last viewer opened that is still open.
    [[nodiscard]] static QWidget* backgroundView();
};
