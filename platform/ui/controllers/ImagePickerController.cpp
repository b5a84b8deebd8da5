/*
 * Offers a picture either from a folder of image files or from the camera, and hands the chosen
 * one to the delegate. showStartPage() makes the page that fits the source type: a grid whose taps
 * call pickImageAtPath(), or a camera page whose shutter calls takePicture(). The camera page
 * stores its latest frame and any error in the picker, where takePicture() finds them. A
 * replacement camera source and media type list are kept in statics shared by all pickers. After a
 * pick the picker does not close itself.
 */
#include "platform/ui/controllers/ImagePickerController.h"

#include "platform/ui/kernel/UiIntegration.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/CameraRecorder.h"
#include "platform/media/CaptureSession.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/CameraPageLayout.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace {

// A function-local static, created on first use and shared by all pickers. An empty function means
// the real camera is used.
ImagePickerController::CameraSource& pickerCameraSource()
{
    static ImagePickerController::CameraSource source;
    return source;
}

// No value means the default answer; a list that is set but empty is returned as it is.
std::optional<QStringList>& pickerCameraMediaTypes()
{
    static std::optional<QStringList> types;
    return types;
}

// The library grid: four columns of square thumbnails.
class PickerGridController final : public ViewController {
public:
    explicit PickerGridController(ImagePickerController* picker)
        : m_picker(picker)
    {
    }

    // Reads the folder and decodes the thumbnails once, when the view loads; files added later do
    // not show up in this grid.
    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        setTitle(UiIntegration::tr(QStringLiteral("Photos")));
        navigationItem()->setRightBarButtonItem(new BarButtonItem(
            UiIntegration::tr(QStringLiteral("取消")), BarButtonItem::Style::Plain, [this](BarButtonItem&) {
                if (m_picker)
                    m_picker->cancel();
            },
            this));
        QWidget* root = view();
        Geometry::setBackgroundColor(root, Qt::white);
        auto* scroll = new ScrollView(root);
        scroll->setObjectName(QStringLiteral("pickerGrid"));
        Geometry::setFrame(scroll, Geometry::bounds(root));
        const QStringList pictures = ImagePickerController::libraryPictures();
        const double w = Screen::bounds().width();
        // Four cells and five gaps of 2 fill the width: 320 gives (320 - 10) / 4 = 77.5.
        const double side = (w - 5 * 2) / 4;
        int i = 0;
        for (const QString& path : pictures) {
            auto* thumb = new ImageView(scroll->contentView());
            thumb->setObjectName(QStringLiteral("pickerPhoto"));
            thumb->setContentMode(ContentMode::ScaleAspectFill);
            thumb->setClipsToBounds(true);
            thumb->setUserInteractionEnabled(true);
            QImageReader reader(path);
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            // Decoding straight to a small size saves memory. Expanding keeps the shorter side at
            // 160, so 4000 x 3000 becomes 213 x 160 and the square cell can be filled even after
            // rotation. Without a known size the picture is read in full.
            if (size.isValid())
                reader.setScaledSize(size.scaled(QSize(160, 160), Qt::KeepAspectRatioByExpanding));
            // An unreadable file gives a null image but keeps its cell; tapping it does nothing,
            // as pickImageAtPath() ignores it.
            thumb->setImage(reader.read());
            // Index 5 falls in column 1 of row 1, which puts it at (81.5, 81.5) when the side is
            // 77.5.
            Geometry::setFrame(thumb, QRectF(2 + (i % 4) * (side + 2), 2 + (i / 4) * (side + 2), side, side));
            new TapGesture(thumb, [this, path](GestureRecognizer&) {
                if (m_picker)
                    m_picker->pickImageAtPath(path);
            });
            ++i;
        }
        // Adding 3 rounds the row count up: 9 pictures need (9 + 3) / 4 = 3 rows, a height of
        // 240.5 at that side.
        scroll->setContentSize(QSizeF(w, 2 + ((i + 3) / 4) * (side + 2)));
        if (pictures.isEmpty()) {
            auto* empty = new Label(root);
            empty->setText(UiIntegration::tr(QStringLiteral("No Photos")));
            empty->setTextAlignment(TextAlignment::Center);
            Geometry::setFrame(empty, QRectF(0, 100, w, 30));
        }
    }

private:
    QPointer<ImagePickerController> m_picker;
};

// The camera source: the camera's picture over a dark bar with "取消" and the shutter. The
// camera runs while the page is shown.
class PickerCameraPage final : public ViewController {
public:
    explicit PickerCameraPage(ImagePickerController* picker)
        : m_picker(picker)
    {
    }

    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        QWidget* root = view();
        root->setObjectName(QStringLiteral("pickerCamera"));
        const CameraPageLayout page = CameraPageLayout::build(root, QStringLiteral("pickerCamera"), UiIntegration::tr(QStringLiteral("取消")));
        m_preview = page.preview;
        m_notice = page.notice;
        m_shutter = page.shutter;
        m_shutter->setImage(CameraPageLayout::shutterImage(), ControlStateFlag::Normal);
        // Stays disabled until showPicture() receives the first real frame.
        m_shutter->setEnabled(false);
        m_shutter->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
            if (m_picker)
                m_picker->takePicture();
        }, this);
        Button* cancel = page.cancel;
        cancel->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
            if (m_picker)
                m_picker->cancel();
        }, this);
    }

    void viewWillAppear(bool animated) override
    {
        ViewController::viewWillAppear(animated);
        if (!m_picker)
            return;
        // An error from an earlier showing must not linger, since takePicture() keeps an existing
        // message.
        m_picker->setCameraError(QString());
        // A replacement source is asked for one picture and the recorder is left out altogether.
        if (const auto& source = pickerCameraSource()) {
            showPicture(source());
            if (m_picker->cameraPicture().isNull())
                sayNoCamera(QStringLiteral("The camera took no picture."));
            return;
        }
        // Created once and reused when the page appears again; viewWillDisappear() only stops it.
        if (!m_recorder) {
            m_recorder = new CameraRecorder(this);
            QObject::connect(m_recorder, &CameraRecorder::frameChanged, this, [this] { showPicture(m_recorder->lastFrame()); });
        }
        QString reason;
        // Right after a successful start there may be no frame yet; showPicture() ignores a null
        // one and frameChanged delivers the rest.
        if (!m_recorder->start(&reason))
            sayNoCamera(reason);
        else
            showPicture(m_recorder->lastFrame());
    }

    void viewWillDisappear(bool animated) override
    {
        ViewController::viewWillDisappear(animated);
        if (m_recorder)
            m_recorder->stop();
    }

private:
    // Stores the frame in the picker as well as showing it, so the shutter takes what is on
    // screen. A null frame changes nothing, and the previous picture stays.
    void showPicture(const QImage& picture)
    {
        if (picture.isNull() || !m_picker)
            return;
        m_picker->setCameraPicture(picture);
        if (m_preview)
            m_preview->setImage(picture);
        if (m_shutter)
            m_shutter->setEnabled(true);
    }

    void sayNoCamera(const QString& reason)
    {
        // The picker keeps the untranslated reason; only the label gets the translated text.
        if (m_picker)
            m_picker->setCameraError(reason);
        if (m_shutter)
            m_shutter->setEnabled(false);
        if (m_notice) {
            m_notice->setText(UiIntegration::tr(reason));
            m_notice->show();
            m_notice->raise();
        }
    }

    QPointer<ImagePickerController> m_picker;
    CameraRecorder* m_recorder = nullptr;
    QPointer<ImageView> m_preview;
    QPointer<Label> m_notice;
    QPointer<Button> m_shutter;
};

}  // namespace

ImagePickerController::ImagePickerController(SourceType sourceType, QObject* parent)
    : NavigationController(nullptr, parent)
    , m_sourceType(sourceType)
{
    // The base starts without a root controller, so the first page has to be set here.
    showStartPage();
}

// Choosing the current source again keeps the page as it is. Otherwise the camera's picture and
// error are dropped before the new page is made, so nothing from the earlier source can be
// returned.
void ImagePickerController::setSourceType(SourceType sourceType)
{
    if (sourceType == m_sourceType && !viewControllers().isEmpty())
        return;
    m_sourceType = sourceType;
    m_cameraError.clear();
    m_cameraPicture = QImage();
    showStartPage();
}

void ImagePickerController::showStartPage()
{
    const bool camera = m_sourceType == SourceType::Camera;
    // The camera page has its own cancel button, while the grid's sits in the navigation bar and
    // needs the bar shown.
    setNavigationBarHidden(camera, false);
    if (camera)
        setViewControllers({new PickerCameraPage(this)}, false);
    else
        setViewControllers({new PickerGridController(this)}, false);
}

// The library counts as available even when its folder is empty or missing; the grid then says
// that there are no photos.
bool ImagePickerController::isSourceTypeAvailable(SourceType sourceType)
{
    if (sourceType == SourceType::PhotoLibrary)
        return true;
    return bool(pickerCameraSource()) || VideoCaptureDevice::defaultDevice() != nullptr;
}

// The answer is the same whichever device is asked for.
bool ImagePickerController::isCameraDeviceAvailable(CameraDevice)
{
    return isSourceTypeAvailable(SourceType::Camera);
}

// An unavailable source has no types at all, and the replacement list applies to the camera only.
QStringList ImagePickerController::availableMediaTypes(SourceType sourceType)
{
    if (!isSourceTypeAvailable(sourceType))
        return {};
    if (sourceType == SourceType::Camera && pickerCameraMediaTypes())
        return *pickerCameraMediaTypes();
    return {QStringLiteral("public.image")};
}

void ImagePickerController::setCameraMediaTypes(std::optional<QStringList> types)
{
    pickerCameraMediaTypes() = std::move(types);
}

QImage ImagePickerController::cameraPicture() const
{
    return m_cameraPicture;
}

// Returns false without calling the delegate when the source is not the camera or there is no
// picture. True means a picture was obtained, even if no delegate is set to receive it.
bool ImagePickerController::takePicture()
{
    if (m_sourceType != SourceType::Camera)
        return false;
    // A replacement source is called again for each shot, so its picture may differ from the one
    // in the preview; the real camera gives the last stored frame.
    const QImage picture = pickerCameraSource() ? pickerCameraSource()() : m_cameraPicture;
    if (picture.isNull()) {
        // An earlier reason, such as a camera that failed to start, says more than this general
        // one and is kept.
        if (m_cameraError.isEmpty())
            m_cameraError = QStringLiteral("The camera has no picture yet.");
        return false;
    }
    if (m_pickerDelegate)
        m_pickerDelegate->imagePickerDidFinishPickingImage(this, picture);
    return true;
}

void ImagePickerController::setCameraSource(CameraSource source)
{
    pickerCameraSource() = std::move(source);
}

QString ImagePickerController::libraryFolder()
{
    const QString configured = Config::string(QStringLiteral("photos/folder"));
    return configured.isEmpty() ? Sandbox::home() + QStringLiteral("/Pictures") : configured;
}

// Sorted by modification time, newest first. A missing folder gives an empty list.
QStringList ImagePickerController::libraryPictures()
{
    QDir dir(libraryFolder());
    QStringList paths;
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                                   QStringLiteral("*.PNG"), QStringLiteral("*.JPG"), QStringLiteral("*.JPEG")},
                                                  QDir::Files, QDir::Time);
    for (const QFileInfo& file : files)
        paths << file.absoluteFilePath();
    return paths;
}

void ImagePickerController::pickImageAtPath(const QString& path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so photos taken sideways arrive upright, as in
    // the thumbnails.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // A file that cannot be decoded leaves the picker open, and the delegate hears nothing.
    if (image.isNull())
        return;
    if (m_pickerDelegate)
        m_pickerDelegate->imagePickerDidFinishPickingImage(this, image);
}

// With a delegate set, closing is left to it; only without one does the picker dismiss itself.
void ImagePickerController::cancel()
{
    if (m_pickerDelegate)
        m_pickerDelegate->imagePickerDidCancel(this);
    else
        dismissViewController(true);
}
