#pragma once

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Screen.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <functional>
#include <limits>
#include <optional>

class SGAssetsGroupController;

// A multi-photo picker to present modally: an album list, a four-column grid per album with
// a selection limit, and a full-screen browser. "完成" in a grid hands the chosen photos, in
// album order, to the two blocks and closes the picker:
// - didFinishSelectThumbnails at once, with their thumbnails (an empty list when nothing is
//   chosen);
// - didFinishSelectImages once, after every chosen photo has been decoded (off the main
//   thread, upright, full resolution), with those that could be read; never when nothing is
//   chosen. It may run after the picker has closed.
// With showsCamera, the camera roll's grid starts with a camera cell: a photo taken there is
// saved into the camera roll, appears at the grid's end checked (when the limit allows) and
// goes to didTakePhoto. Like the photo package's browser it has a dark bar, over which the
// status bar reads light while the picker is on screen. Making one tints every navigation bar
// made afterwards white, its own too. Main thread.
class SGImagePickerController final : public NavigationController {
    Q_OBJECT
public:
    using ImagesBlock = std::function<void(const QList<QImage>& images)>;
    using PhotoBlock = std::function<void(const QImage& image)>;

    static constexpr qint64 kNoLimit = std::numeric_limits<qint64>::max();

    explicit SGImagePickerController(QObject* parent = nullptr);
    // The root is always the album list; the argument is ignored.
    explicit SGImagePickerController(ViewController* rootViewController, QObject* parent = nullptr);

    // A positive limit also goes to the album list; zero or less leaves the list's as it was.
    void setMaxCount(qint64 count);
    [[nodiscard]] qint64 maxCount() const { return m_maxCount; }
    void setDidFinishSelectImages(ImagesBlock block) { m_didFinishSelectImages = std::move(block); }
    [[nodiscard]] const ImagesBlock& didFinishSelectImages() const { return m_didFinishSelectImages; }
    void setDidFinishSelectThumbnails(ImagesBlock block) { m_didFinishSelectThumbnails = std::move(block); }
    [[nodiscard]] const ImagesBlock& didFinishSelectThumbnails() const { return m_didFinishSelectThumbnails; }
    [[nodiscard]] SGAssetsGroupController* assetsGroupVC();
    // The camera cell of the camera roll's grid; off by default.
    void setShowsCamera(bool shows) { m_showsCamera = shows; }
    [[nodiscard]] bool showsCamera() const { return m_showsCamera; }
    // Called with a photo taken with the picker's camera, once it is in the camera roll.
    void setDidTakePhoto(PhotoBlock block) { m_didTakePhoto = std::move(block); }
    [[nodiscard]] const PhotoBlock& didTakePhoto() const { return m_didTakePhoto; }

    // Closes the picker (animated).
    void dismiss();

protected:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    qint64 m_maxCount = kNoLimit;
    ImagesBlock m_didFinishSelectImages;
    ImagesBlock m_didFinishSelectThumbnails;
    PhotoBlock m_didTakePhoto;
    bool m_showsCamera = false;
    // The status bar's style before the picker showed, given back when it goes.
    std::optional<Screen::StatusBarStyle> m_statusBarBefore;
    QPointer<SGAssetsGroupController> m_assetsGroupVC;
};
