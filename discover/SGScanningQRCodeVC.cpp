/*
 * Shows a code-scanning screen and opens a result page for what it reads. Codes arrive by two
 * paths: batches from the capture session, and a picture picked from the album. Both end in
 * openResult, which pushes the page. The camera path is gated by the session still running and
 * stops it at the first batch; the album path is gated by m_firstPush, which creatUI sets and the
 * first album code clears. creatUI has to run before the camera is set up, because the preview is
 * slid beneath the frame view and the no-camera label is placed by its window.
 */
#include "discover/SGScanningQRCodeVC.h"

#include "app/AppLocalizedString.h"
#include "discover/BRMaskView.h"
#include "discover/ScanSuccessJumpVC.h"
#include "discover/ScannedLink.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/foundation/Resources.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <cmath>

SGScanningFrameView::SGScanningFrameView(const QRectF& frame, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sgScanningView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Geometry::setFrame(this, frame);
    m_timer = new QTimer(this);
    m_timer->setInterval(30);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // The offset comes from the clock, not from a count of ticks, so late or dropped ticks do
        // not slow the line. With a 2 s sweep and a window 280 high, 2.5 s after the start leaves
        // 0.5 s, a quarter of the sweep, so the line is at 70.
        const double elapsed = double(QDateTime::currentMSecsSinceEpoch() - m_startedMs) / 1000.0;
        m_lineOffset = std::fmod(elapsed, kSweepSeconds) / kSweepSeconds * scanWindow().height();
        update();
    });
}

QRectF SGScanningFrameView::scanWindow() const
{
    // The square takes 70% of the width and sits 60 above the middle, but never closer than 20 to
    // the top. A 400 x 800 view gives a side of 280 at (60, 200); at a height of 300 the sum would
    // be -50, so 20 is used.
    const double side = std::round(width() * 0.7);
    return QRectF((width() - side) / 2, std::max(20.0, (height() - side) / 2 - 60), side, side);
}

bool SGScanningFrameView::isAnimating() const
{
    return m_startedMs != 0;
}

void SGScanningFrameView::startAnimation()
{
    // The start time doubles as the running flag: isAnimating() tests it against 0, so the view
    // counts as animating even when animations are off and the timer was not started.
    m_startedMs = QDateTime::currentMSecsSinceEpoch();
    m_lineOffset = 0;
    // With animations off (tests) the line rests on the window's top edge.
    if (Animation::enabled())
        m_timer->start();
    update();
}

void SGScanningFrameView::removeTimer()
{
    m_timer->stop();
    // Zero marks the view as stopped. m_lineOffset is kept, so the line is still painted where it
    // last was.
    m_startedMs = 0;
    update();
}

void SGScanningFrameView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF window = scanWindow();
    QPainterPath outside;
    outside.addRect(rect());
    outside.addRect(window);
    // A point in the window lies inside both rectangles, an even count, so the odd-even rule
    // leaves it unfilled and only the surroundings are dimmed.
    outside.setFillRule(Qt::OddEvenFill);
    p.fillPath(outside, QColor(0, 0, 0, 120));
    const QColor blue(27, 181, 254);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    p.drawRect(window);
    // Corner marks.
    p.setPen(QPen(blue, 4, Qt::SolidLine, Qt::SquareCap));
    const double c = 18;
    const QPointF corners[] = {window.topLeft(), window.topRight(), window.bottomLeft(), window.bottomRight()};
    for (const QPointF& at : corners) {
        // The exact comparison of doubles works because the corners are taken from the same
        // rectangle. The sign turns both 18 long arms inward: to the right and down from the top
        // left, to the left and up from the bottom right.
        const double dx = at.x() == window.left() ? c : -c;
        const double dy = at.y() == window.top() ? c : -c;
        p.drawLine(at, at + QPointF(dx, 0));
        p.drawLine(at, at + QPointF(0, dy));
    }
    // The line, soft at its ends.
    const double y = window.top() + std::min(m_lineOffset, window.height() - 2);
    QLinearGradient glow(window.left(), 0, window.right(), 0);
    glow.setColorAt(0, QColor(27, 181, 254, 0));
    glow.setColorAt(0.5, blue);
    glow.setColorAt(1, QColor(27, 181, 254, 0));
    // The line is 2 high and y is capped at the window's height less 2, so at the end of a sweep
    // it stays inside the edge: in a window of 280, an offset of 279 is drawn at 278.
    p.fillRect(QRectF(window.left() + 4, y, window.width() - 8, 2), glow);
}

SGScanningQRCodeVC::SGScanningQRCodeVC(QObject* parent) : BaseViewController(parent) {}

SGScanningQRCodeVC::~SGScanningQRCodeVC()
{
    // Stopped here while this object is still whole; the session was created with this screen as
    // its parent and outlives this destructor's body.
    if (m_session)
        m_session->stopRunning();
}

void SGScanningQRCodeVC::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("扫一扫")));
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view()->setPalette(palette);
    m_scanningView = new SGScanningFrameView(Geometry::bounds(view()), view());
    m_scanningView->show();
    m_scanningView->startAnimation();
    m_firstPush = true;
}

void SGScanningQRCodeVC::viewWillAppear(bool animated)
{
    // Read before the base call, so the test below uses the value from before the base class
    // handled this appearance.
    const bool first = isFirstAppear;
    BaseViewController::viewWillAppear(animated);
    // The camera is set up at the first appearance only, and a session that already exists is
    // never replaced.
    if (!first || m_session)
        return;
    const auto status = VideoCaptureDevice::authorizationStatus();
    if (status == VideoCaptureDevice::AuthorizationStatus::Denied) {
        showText(QStringLiteral("您已经拒绝了我们使用您的相机，请前往‘设置-隐私-相机’中允许我们访问您的相机"));
        return;
    }
    setUpCamera();
}

void SGScanningQRCodeVC::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (m_scanningView)
        m_scanningView->removeTimer();
}

void SGScanningQRCodeVC::rightBarButtonItenAction()
{
    readImageFromAlbum();
}

void SGScanningQRCodeVC::readImageFromAlbum()
{
    auto* picker = new ImagePickerController(ImagePickerController::SourceType::PhotoLibrary);
    picker->setPickerDelegate(this);
    presentViewController(picker, true);
}

void SGScanningQRCodeVC::imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original)
{
    imagePickerControllerDidFinishPickingImage(picker, original);
}

void SGScanningQRCodeVC::imagePickerControllerDidFinishPickingImage(ImagePickerController* picker, const QImage& image)
{
    // The scan may run after the dismissal has finished, when this screen can already be gone, so
    // it holds a guarded pointer. The image is copied because the reference need not live that
    // long; QImage shares its pixels, so the copy is cheap.
    QPointer<SGScanningQRCodeVC> self(this);
    const QImage picked = image;
    auto scan = [self, picked] {
        if (self)
            self->scanQRCodeFromPhotosInTheAlbum(picked);
    };
    if (picker)
        picker->dismissViewController(true, scan);
    else
        scan();
}

void SGScanningQRCodeVC::imagePickerDidCancel(ImagePickerController* picker)
{
    if (picker)
        picker->dismissViewController(true);
}

void SGScanningQRCodeVC::setUpCamera()
{
    auto* session = new CaptureSession(this);
    session->setSessionPreset(CaptureSession::Preset::High);
    // A machine without a camera keeps the frame, and says so in its window.
    if (!session->addInput(VideoCaptureDevice::defaultDevice())) {
        // The session is dropped before m_session is set, so a null m_session means there is no
        // camera in the other methods.
        delete session;
        showNoCamera();
        return;
    }
    // A fixed region in fractions. It is not computed from scanWindow(), so a change to the drawn
    // square does not move it.
    session->setRectOfInterest(QRectF(0.05, 0.2, 0.7, 0.6));
    session->setMetadataObjectTypes(
        {CodeReader::kTypeQRCode, CodeReader::kTypeEAN13, CodeReader::kTypeEAN8, CodeReader::kTypeCode128});
    QPointer<SGScanningQRCodeVC> self(this);
    session->setMetadataDelegate([self](const QList<MetadataObject>& objects) {
        if (self)
            self->captureOutputDidOutputMetadataObjects(objects);
    });
    // Set before startRunning(), because captureOutputDidOutputMetadataObjects drops everything
    // while m_session is null.
    m_session = session;
    m_previewLayer = new VideoPreviewView(m_session, view());
    Geometry::setFrame(m_previewLayer, Geometry::bounds(view()));
    // The frame view was created earlier, in creatUI; lowering the preview puts the picture under
    // it.
    m_previewLayer->lower();
    m_previewLayer->show();
    m_session->startRunning();
}

void SGScanningQRCodeVC::showNoCamera()
{
    // The label is made once, and its place is computed from the frame view, so without that view
    // there is nothing to do.
    if (m_noCameraLabel || !m_scanningView)
        return;
    m_noCameraLabel = new Label(view());
    m_noCameraLabel->setObjectName(QStringLiteral("sgNoCamera"));
    m_noCameraLabel->setTextColor(QColor(102, 102, 102));
    m_noCameraLabel->setFont(Fonts::systemFont(15));
    m_noCameraLabel->setTextAlignment(TextAlignment::Center);
    m_noCameraLabel->setNumberOfLines(2);
    m_noCameraLabel->setText(AppLocalizedString(QStringLiteral("没有摄像头！")));
    // scanWindow() is in the frame view's coordinates, while the label is a child of the screen's
    // view. A window at (60, 200) with side 280 puts the label at (70, 315), 260 wide and 50 high,
    // centred on the window's middle.
    const QRectF window = Geometry::convertRect(m_scanningView->scanWindow(), m_scanningView, view());
    Geometry::setFrame(m_noCameraLabel, QRectF(window.x() + 10, window.center().y() - 25, window.width() - 20, 50));
    m_noCameraLabel->show();
    m_noCameraLabel->raise();
}

namespace {

// 16-bit linear PCM samples of a CAF file, with its rate and channel count; false otherwise.
bool readCafPcm(const QByteArray& caf, QByteArray* samples, quint32* rate, quint16* channels)
{
    // Walks the file chunk by chunk after the header: "desc" gives the format, the first "data"
    // chunk ends the walk with the samples, and other chunks are skipped. The outputs count only
    // when true is returned, since rate and channels are written before the samples are found.
    QDataStream in(caf);
    in.setByteOrder(QDataStream::BigEndian);
    char magic[4];
    quint16 version = 0;
    quint16 flags = 0;
    if (in.readRawData(magic, 4) != 4 || QByteArray(magic, 4) != "caff")
        return false;
    in >> version >> flags;
    bool described = false;
    bool littleEndian = false;
    while (!in.atEnd()) {
        char type[4];
        qint64 size = 0;
        if (in.readRawData(type, 4) != 4)
            return false;
        in >> size;
        const QByteArray chunk = QByteArray(type, 4);
        if (chunk == "desc") {
            double sampleRate = 0;
            char format[4];
            quint32 formatFlags = 0, bytesPerPacket = 0, framesPerPacket = 0, channelsPerFrame = 0, bits = 0;
            // The sample rate is a 64-bit float. Single precision would consume only 4 bytes and
            // shift every field after it.
            in.setFloatingPointPrecision(QDataStream::DoublePrecision);
            in >> sampleRate;
            in.readRawData(format, 4);
            in >> formatFlags >> bytesPerPacket >> framesPerPacket >> channelsPerFrame >> bits;
            // Only 16-bit integer PCM, mono or stereo, passes; flag bit 1 marks floating-point
            // samples and bit 2, read below, little-endian ones.
            if (QByteArray(format, 4) != "lpcm" || bits != 16 || channelsPerFrame < 1 || channelsPerFrame > 2
                || sampleRate < 8000 || sampleRate > 96000 || (formatFlags & 1))
                return false;
            littleEndian = formatFlags & 2;
            *rate = quint32(sampleRate);
            *channels = quint16(channelsPerFrame);
            described = true;
        } else if (chunk == "data") {
            // The format has to come first, since the byte order is needed below. The upper bound
            // limits the allocation to 16 MiB, and the lower one leaves room for the edit count; a
            // size of -1, which CAF allows for data running to the end of the file, is refused
            // too.
            if (!described || size < 4 || size > 16 * 1024 * 1024)
                return false;
            quint32 editCount = 0;
            in >> editCount;
            // The chunk size includes the 4 bytes of the edit count just read: a size of 1004
            // leaves 1000 bytes, or 500 samples.
            QByteArray pcm(int(size - 4), Qt::Uninitialized);
            if (in.readRawData(pcm.data(), pcm.size()) != pcm.size())
                return false;
            // WAV samples are little-endian, so big-endian pairs are swapped: bytes 12 34 become
            // 34 12.
            if (!littleEndian)
                for (int i = 0; i + 1 < pcm.size(); i += 2)
                    std::swap(pcm[i], pcm[i + 1]);
            *samples = pcm;
            return true;
        } else {
            // Checked before the size is narrowed to int and used to move on to the next chunk.
            if (size < 0 || size > caf.size())
                return false;
            in.skipRawData(int(size));
        }
    }
    return false;
}

}  // namespace

QString SGScanningQRCodeVC::playableSoundFile(const QString& name)
{
    // Only a plain file name is accepted, so the lookup cannot leave the sounds folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1String("..")))
        return {};
    const QString source = Resources::path(QStringLiteral("sounds/") + name);
    if (source.isEmpty())
        return {};
    if (!name.endsWith(QLatin1String(".caf"), Qt::CaseInsensitive))
        return source;
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray caf = file.readAll();
    // The cached file is named by the hash of the CAF's content, so a changed sound gets a new
    // file and identical sounds share one.
    const QString cached = QDir(Sandbox::cachesPath()).filePath(
        QStringLiteral("sounds/") + QString::fromLatin1(QCryptographicHash::hash(caf, QCryptographicHash::Sha1).toHex())
        + QStringLiteral(".wav"));
    if (QFileInfo::exists(cached))
        return cached;
    QByteArray samples;
    quint32 rate = 0;
    quint16 channels = 0;
    if (!readCafPcm(caf, &samples, &rate, &channels))
        return {};
    // QFile does not create missing folders, so the cache's folder is made first.
    QDir().mkpath(QFileInfo(cached).absolutePath());
    QFile out(cached);
    if (!out.open(QIODevice::WriteOnly) || out.write(AudioRecorder::wavFileWithPcm(samples, rate, channels)) <= 0)
        return {};
    return cached;
}

bool SGScanningQRCodeVC::playSoundEffect(const QString& name)
{
    const QString path = playableSoundFile(name);
    if (path.isEmpty())
        return false;
    // One effect per file for the process, as a system sound is.
    static QHash<QString, QSoundEffect*> effects;
    // A new key gets a null pointer, and the reference lets the new effect be stored straight into
    // the table. The application owns the effects, so a sound can play on after the screen that
    // started it is gone.
    QSoundEffect*& effect = effects[path];
    if (!effect) {
        effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(QUrl::fromLocalFile(path));
    }
    effect->play();
    return true;
}

void SGScanningQRCodeVC::captureOutputDidOutputMetadataObjects(const QList<MetadataObject>& objects)
{
    // The first batch stops the session below, so batches that still arrive afterwards are dropped
    // and one scan gives one sound and one result.
    if (!m_session || !m_session->isRunning())
        return;
    playSoundEffect(QStringLiteral("sound.caf"));
    m_session->stopRunning();
    if (m_previewLayer)
        m_previewLayer->hide();
    // The camera is already stopped at this point, so an empty batch or a code without text also
    // ends the scan, with an alert in place of the page.
    if (objects.isEmpty() || !objects.first().hasText) {
        alertView(AppLocalizedString(QStringLiteral("解析失败")), AppLocalizedString(QStringLiteral("扫描的不是二维码")),
                  AppLocalizedString(QStringLiteral("确定")), QString());
        return;
    }
    // A camera hit opens the result page: a web address as the page, any other text (a bar
    // code) as its lines.
    const QString text = objects.first().stringValue;
    // openResult prefers the address. The text "12345" has no scheme, so the address is empty and
    // the text is shown as a bar code.
    openResult(ScannedLink::webAddress(text).isValid() ? text : QString(), text);
}

void SGScanningQRCodeVC::scanQRCodeFromPhotosInTheAlbum(const QImage& picture)
{
    for (const MetadataObject& code : CodeReader::detectQRCodes(picture)) {
        if (!m_firstPush)
            return;
        // Cleared before the push: a second code in the same picture, or a later picture, finds
        // the flag down and opens nothing.
        m_firstPush = false;
        // The album's code is the page's address, whatever it holds (the page loads only a web
        // address).
        openResult(code.stringValue, QString());
    }
}

void SGScanningQRCodeVC::openResult(const QString& address, const QString& barCode)
{
    // Looked up before the page is created, so no page is left without an owner when there is no
    // navigation.
    NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    // The page chooses its layout when its view loads, so the address or the code has to be set
    // before the push.
    auto* page = new ScanSuccessJumpVC;
    if (!address.isEmpty())
        page->setJump_URL(address);
    else
        page->setJump_bar_code(barCode);
    navigation->pushViewController(page, true);
}
