/*
 * Finds bundled pictures by name, decodes picture data, draws stretchable images, and makes
 * altered copies of images. An image carries its scale as its device pixel ratio, and its caps, if
 * it has them, as text entries, so a plain QImage holds what draw() needs. Lookups share one index
 * of the search folders and the resources folder, scanned on first need and kept until
 * clearNamedCache() drops it along with the cached images. Sizes, radii and insets come in points,
 * and the code multiplies them by the ratio when it has to work in pixels. The effect functions
 * leave their argument as it was and return a null image for a null one.
 */
#include "platform/ui/images/Images.h"

#include "platform/foundation/Resources.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <vector>

namespace Images {

namespace {

// Caps travel in the image's text under these two keys. resizable() writes them and draw() reads
// them, so code that builds a fresh image must copy the entries for it to stay resizable.
const QString kCapKey = QStringLiteral("tavrendo.capInsets");
const QString kModeKey = QStringLiteral("tavrendo.resizingMode");
// Kept in lower case, because both places that test an extension lower it first.
const QStringList kExtensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                              QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("bmp")};

struct Candidate {
    QString path;
    int scale = 1;
};

// byName and cache are derived from the folders and can be thrown away at any time. searchPaths is
// the callers' own setting and must outlive a clear.
struct NamedIndex {
    bool built = false;
    // Newest first, as addSearchPath() prepends.
    QStringList searchPaths;
    QHash<QString, std::vector<Candidate>> byName;  // base name without scale and extension
    // Keyed by the name exactly as asked, so "chat" and "chat.png" have separate entries. Only
    // images that were found are stored.
    QHash<QString, QImage> cache;
};

// Built on first use, which avoids depending on the order of static initialisation. Access to the
// contents takes no lock, so callers must not use it from several threads at once.
NamedIndex& index()
{
    static NamedIndex instance;
    return instance;
}

// "chat@2x.png" -> ("chat", 2, "png")
bool splitName(const QString& fileName, QString* base, int* scale, QString* extension)
{
    static const QRegularExpression pattern(QStringLiteral("^(.*?)(?:@([123])x)?(?:~iphone)?\\.([A-Za-z]+)\\z"));
    const auto match = pattern.match(fileName);
    if (!match.hasMatch())
        return false;
    const QString ext = match.captured(3).toLower();
    if (!kExtensions.contains(ext))
        return false;
    *base = match.captured(1);
    *scale = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
    *extension = ext;
    return true;
}

// Subfolders are flattened: a file is known by its base name wherever it lies. The extension plays
// no part in the duplicate test, so chat.png and chat.jpg compete for the one 1x place.
void addFolder(NamedIndex& idx, const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString base;
        QString ext;
        int scale = 1;
        if (!splitName(QFileInfo(path).fileName(), &base, &scale, &ext))
            continue;
        auto& list = idx.byName[base];
        // First folder wins for one name and scale.
        if (std::none_of(list.begin(), list.end(), [scale](const Candidate& c) { return c.scale == scale; }))
            list.push_back({path, scale});
    }
}

void buildIndex()
{
    NamedIndex& idx = index();
    if (idx.built)
        return;
    // Set even if the scan finds nothing, so an empty result is not scanned again. Files added to
    // a folder afterwards stay unknown until clearNamedCache().
    idx.built = true;
    idx.byName.clear();
    for (const QString& folder : idx.searchPaths)
        addFolder(idx, folder);
    // Resources come last, so a file in a search folder replaces the bundled one of the same name
    // and scale.
    addFolder(idx, Resources::root());
}

int scaleFromPath(const QString& path)
{
    QString base;
    QString ext;
    int scale = 1;
    if (splitName(QFileInfo(path).fileName(), &base, &scale, &ext))
        return scale;
    return 1;
}

// Applies the orientation stored in the file, then records the scale as the pixel ratio: a 40
// pixel wide file read at scale 2 measures 20 points.
QImage readImage(const QString& path, int scale)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(scale);
    return image;
}

QImage premultiplied(const QImage& image)
{
    if (image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Three box blurs approximate a Gaussian of standard deviation sigma.
std::vector<int> boxSizes(double sigma)
{
    // The ideal width is rarely an odd whole number, so the passes mix the odd sizes on either
    // side of it; odd sizes give each window a centre pixel. For sigma 2 the ideal is about 4.12,
    // so lower is 3 and upper 5; m is -24 / -16 = 1.5, which rounds to 2, and the sizes are 3, 3,
    // 5.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0);
    const int count = int(std::lround(m));
    std::vector<int> sizes;
    for (int i = 0; i < 3; ++i)
        sizes.push_back(i < count ? lower : upper);
    return sizes;
}

// One box pass along rows (horizontal) of premultiplied ARGB; edges clamp.
void boxPass(const std::vector<quint32>& in, std::vector<quint32>& out, int w, int h, int r, bool horizontal)
{
    // One loop serves both directions: for columns, a line is a column and the stride of w steps
    // down one row. Input and output must be different buffers, because pixels behind the window
    // are read again after their place has been written.
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int stride = horizontal ? 1 : w;
    const double scale = 1.0 / (2 * r + 1);
    for (int line = 0; line < lines; ++line) {
        const int start = horizontal ? line * w : line;
        auto at = [&](int i) { return in[size_t(start + std::clamp(i, 0, length - 1) * stride)]; };
        double sum[4] = {0, 0, 0, 0};
        // Fills the window for pixel 0. With r = 1 it holds indexes -1, 0 and 1, and -1 is clamped
        // to 0, so the edge pixel counts twice.
        for (int i = -r; i <= r; ++i) {
            const quint32 p = at(i);
            sum[0] += qAlpha(p);
            sum[1] += qRed(p);
            sum[2] += qGreen(p);
            sum[3] += qBlue(p);
        }
        for (int i = 0; i < length; ++i) {
            out[size_t(start + i * stride)] =
                qRgba(int(sum[1] * scale + 0.5), int(sum[2] * scale + 0.5), int(sum[3] * scale + 0.5),
                      int(sum[0] * scale + 0.5));
            // Slides the window one pixel: the entering pixel is added and the leaving one taken
            // off, so the cost per pixel does not grow with r. With r = 1, going from 0 to 1 adds
            // index 2 and drops index -1.
            const quint32 add = at(i + r + 1);
            const quint32 sub = at(i - r);
            sum[0] += qAlpha(add) - qAlpha(sub);
            sum[1] += qRed(add) - qRed(sub);
            sum[2] += qGreen(add) - qGreen(sub);
            sum[3] += qBlue(add) - qBlue(sub);
        }
    }
}

}  // namespace

// A name with a slash or a known extension is first tried as a file under each root; a bare name
// goes straight to the index. The result is null when nothing readable is found.
QImage named(const QString& name)
{
    if (name.isEmpty())
        return {};
    NamedIndex& idx = index();
    if (auto it = idx.cache.constFind(name); it != idx.cache.constEnd())
        return *it;

    QImage image;
    const bool hasPath = name.contains(QLatin1Char('/'));
    // Only known extensions count, so "chat.v2" is still a bare name.
    const bool hasExtension = kExtensions.contains(QFileInfo(name).suffix().toLower());
    if (hasPath || hasExtension) {
        // As given, relative to a search folder or resources/.
        QStringList roots = idx.searchPaths;
        roots << Resources::root();
        for (const QString& root : roots) {
            // Two dots in a row anywhere in the name end the search of the roots, so "../" is not
            // followed out of them.
            if (name.contains(QLatin1String("..")))
                break;
            const QString path = root + QLatin1Char('/') + name;
            // An exact file under a root is taken at the scale in its own name. The index below is
            // asked only if this gives no image.
            if (hasExtension && QFileInfo(path).isFile()) {
                image = readImage(path, scaleFromPath(path));
                break;
            }
            if (!hasExtension) {
                // The suffixes are tried root by root, so a 1x file in an earlier root wins over
                // an @2x file in a later one.
                for (const char* suffix : {"@2x.png", "@3x.png", ".png", ".jpg"}) {
                    const QString candidate = path + QLatin1String(suffix);
                    if (QFileInfo(candidate).isFile()) {
                        image = readImage(candidate, scaleFromPath(candidate));
                        break;
                    }
                }
                if (!image.isNull())
                    break;
            }
        }
        // A plain file name may lie in some subfolder, which only the index knows. A name with a
        // slash states its folder, so it gets no such second chance.
        if (image.isNull() && hasExtension && !hasPath) {
            buildIndex();
            QString base;
            QString ext;
            int scale = 1;
            if (splitName(name, &base, &scale, &ext)) {
                // "chat.png" names the picture, not its 1x file: like a bare name it prefers
                // @2x, then @3x, then 1x. "chat@3x.png" asks for that scale only.
                static const QRegularExpression explicitScale(QStringLiteral("@[123]x(?:~iphone)?\\.[A-Za-z]+\\z"));
                const QList<int> wanted = explicitScale.match(name).hasMatch() ? QList<int>{scale} : QList<int>{2, 3, 1};
                for (int w : wanted) {
                    for (const Candidate& c : idx.byName.value(base)) {
                        if (c.scale == w && c.path.endsWith(QLatin1Char('.') + ext, Qt::CaseInsensitive)) {
                            image = readImage(c.path, c.scale);
                            break;
                        }
                    }
                    if (!image.isNull())
                        break;
                }
            }
        }
    } else {
        buildIndex();
        const auto candidates = idx.byName.value(name);
        // The phone's screen is 2x: prefer @2x, then @3x, then 1x.
        for (int wanted : {2, 3, 1}) {
            for (const Candidate& c : candidates) {
                if (c.scale == wanted) {
                    image = readImage(c.path, c.scale);
                    break;
                }
            }
            // A file that exists but cannot be decoded leaves the image null, and the next scale
            // is tried.
            if (!image.isNull())
                break;
        }
    }
    // Misses are not remembered, so a later call looks again.
    if (!image.isNull())
        idx.cache.insert(name, image);
    return image;
}

void addSearchPath(const QString& folder)
{
    NamedIndex& idx = index();
    // The folder added last is searched first. One already listed keeps its place, though the
    // cache is cleared either way.
    if (!idx.searchPaths.contains(folder))
        idx.searchPaths.prepend(folder);
    clearNamedCache();
}

// Must follow any change to the folders. The search paths stay, and the next lookup that needs the
// index scans them again; images already handed out are unaffected.
void clearNamedCache()
{
    NamedIndex& idx = index();
    idx.cache.clear();
    idx.byName.clear();
    idx.built = false;
}

QImage withContentsOfFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return readImage(path, scaleFromPath(path));
}

// Bytes have no file name to read a scale from, so the caller gives it; zero or less counts as 1.
QImage fromData(const QByteArray& data, double scale)
{
    QImage image = QImage::fromData(data);
    if (!image.isNull())
        image.setDevicePixelRatio(scale > 0 ? scale : 1.0);
    return image;
}

// Decodes straight to a reduced size instead of loading the whole picture and shrinking it. A
// 4000x3000 picture for a 400x400 box with the aspect ratio kept is read as 400x300.
QImage fromDataAtSize(const QByteArray& data, const QSize& box, Qt::AspectRatioMode mode)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QSize whole;
    {
        // The probe has its own scope so that it is gone before another reader uses the buffer.
        // Its size is invalid if the format cannot tell it in advance, and then no scaled size is
        // set.
        QImageReader probe(&buffer);
        whole = probe.size();
    }
    QSize target = whole;
    if (whole.isValid() && !box.isEmpty()) {
        // Pictures are only ever reduced here. A 5000x2 strip fitted to 100x100 comes out as
        // 100x0, so the height is raised to 1 to keep the size usable.
        const QSize fitted = whole.scaled(box, mode);
        if (fitted.width() < whole.width() && fitted.height() < whole.height())
            target = fitted.expandedTo(QSize(1, 1));
    }
    // The reader refuses what needs more than its limit (four bytes a pixel for a photo).
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    // A limit of 0 means the reader has none. With a limit of 256 MB, 12000x9000 would need 432
    // million bytes and is halved once, to 6000x4500.
    while (limit > 0 && target.isValid() && qint64(target.width()) * target.height() * 4 > limit)
        target = (target / 2).expandedTo(QSize(1, 1));
    QImage image;
    // A format wider than four bytes a pixel may still be refused: halved twice more at most.
    for (int attempt = 0; attempt < 3 && image.isNull(); ++attempt) {
        // The probe and any earlier attempt have moved the read position, so each attempt starts
        // from the beginning.
        buffer.seek(0);
        QImageReader reader(&buffer);
        if (target.isValid() && target != whole)
            reader.setScaledSize(target);
        image = reader.read();
        // A smaller size cannot help if the format is unsupported or the size is unknown, so those
        // failures end at once.
        if (image.isNull() && (!target.isValid() || reader.error() == QImageReader::UnsupportedFormatError))
            break;
        target = (target / 2).expandedTo(QSize(1, 1));
    }
    if (!image.isNull())
        image.setDevicePixelRatio(1.0);
    return image;
}

// A still picture gives one frame, and data that cannot be decoded gives an empty list with a
// total of 0. totalDurationMs may be null.
QList<QImage> framesFromData(const QByteArray& data, int* totalDurationMs)
{
    QList<QImage> frames;
    int total = 0;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    while (true) {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        frames << frame;
        // Qt reports a negative delay when it has none, which must not shorten the total.
        total += std::max(0, reader.nextImageDelay());
        // The count is tested after the frame is added, so at most 1001 frames are kept.
        if (!reader.supportsAnimation() || frames.size() > 1000)
            break;
    }
    if (totalDurationMs)
        *totalDurationMs = total;
    return frames;
}

QSizeF size(const QImage& image)
{
    return image.deviceIndependentSize();
}

double scale(const QImage& image)
{
    return image.devicePixelRatio();
}

QImage withColor(const QColor& color, const QSizeF& sizePoints, double imageScale)
{
    const double s = imageScale > 0 ? imageScale : 1.0;
    // Rounded up so the image covers the whole size, and at least one pixel each way because an
    // image without pixels would be null. 10.5 by 0 points at scale 2 gives 21x1 pixels.
    const QSize pixels(std::max(1, int(std::ceil(sizePoints.width() * s))),
                       std::max(1, int(std::ceil(sizePoints.height() * s))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    image.setDevicePixelRatio(s);
    return image;
}

QImage resizable(const QImage& image, const QMarginsF& insets, ResizingMode mode)
{
    if (image.isNull())
        return image;
    QImage copy = image;
    // Written in the order top, left, bottom, right, which differs from the QMarginsF constructor;
    // capInsets() swaps them back.
    copy.setText(kCapKey, QStringLiteral("%1,%2,%3,%4")
                              .arg(insets.top())
                              .arg(insets.left())
                              .arg(insets.bottom())
                              .arg(insets.right()));
    copy.setText(kModeKey, mode == ResizingMode::Tile ? QStringLiteral("tile") : QStringLiteral("stretch"));
    return copy;
}

QImage stretchable(const QImage& image, int leftCapWidth, int topCapHeight)
{
    const QSizeF s = size(image);
    // Leaves a single point between the caps to stretch: 21 points wide with a left cap of 10
    // gives a right cap of 10. A cap of 0 leaves that axis without caps, so it stretches as a
    // whole.
    const double right = leftCapWidth > 0 ? std::max(0.0, s.width() - leftCapWidth - 1) : 0.0;
    const double bottom = topCapHeight > 0 ? std::max(0.0, s.height() - topCapHeight - 1) : 0.0;
    return resizable(image, QMarginsF(std::max(0, leftCapWidth), std::max(0, topCapHeight), right, bottom));
}

// The entry itself is the mark, so an image made resizable with zero insets still counts.
bool isResizable(const QImage& image)
{
    return !image.isNull() && !image.text(kCapKey).isEmpty();
}

QMarginsF capInsets(const QImage& image)
{
    const QStringList parts = image.text(kCapKey).split(QLatin1Char(','));
    // An image without caps has an empty entry, which splits into one part and so gives zero
    // margins.
    if (parts.size() != 4)
        return {};
    // Stored as top, left, bottom, right.
    return QMarginsF(parts[1].toDouble(), parts[0].toDouble(), parts[3].toDouble(), parts[2].toDouble());
}

void draw(QPainter& painter, const QRectF& target, const QImage& image)
{
    if (image.isNull() || target.isEmpty())
        return;
    painter.save();
    // An image whose pixels land one to one on the device's needs no filtering (and is then
    // copied rather than resampled).
    const QTransform device = painter.deviceTransform();
    const double ratio = image.devicePixelRatio();
    // Holds, for example, for a 2x image drawn at its own size on a 2x device. A rotated or
    // sheared painter fails the type test.
    const bool oneToOne = device.type() <= QTransform::TxScale && qFuzzyCompare(device.m11(), ratio)
        && qFuzzyCompare(device.m22(), ratio) && target.size() == size(image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !oneToOne);
    if (!isResizable(image)) {
        painter.drawImage(target, image, QRectF(image.rect()));
        painter.restore();
        return;
    }
    const double s = image.devicePixelRatio();
    const QSizeF pts = size(image);
    QMarginsF caps = capInsets(image);
    // Caps never overlap: shrink them in proportion when the target is too small.
    double l = caps.left(), r = caps.right(), t = caps.top(), b = caps.bottom();
    // First the caps are made to fit the image itself: 10 and 10 in a 15 point wide image become
    // 7.5 each.
    if (l + r > pts.width()) {
        const double k = pts.width() / (l + r);
        l *= k;
        r *= k;
    }
    if (t + b > pts.height()) {
        const double k = pts.height() / (t + b);
        t *= k;
        b *= k;
    }
    // The target has its own caps, so a small target squeezes the corners instead of cutting them.
    // Caps of 10 and 10 in a 12 point target are drawn 6 wide each, and the middle column
    // vanishes.
    double tl = l, tr = r, tt = t, tb = b;
    if (tl + tr > target.width()) {
        const double k = target.width() / (tl + tr);
        tl *= k;
        tr *= k;
    }
    if (tt + tb > target.height()) {
        const double k = target.height() / (tt + tb);
        tt *= k;
        tb *= k;
    }
    // Source edges are in pixels, target edges in the painter's units. A 21 point image at 2x with
    // caps of 10 is cut at 0, 20, 22 and 42; drawn 100 wide from 0, the parts fall at 0, 10, 90
    // and 100.
    const double sx[4] = {0, l * s, (pts.width() - r) * s, pts.width() * s};
    const double sy[4] = {0, t * s, (pts.height() - b) * s, pts.height() * s};
    const double dx[4] = {target.left(), target.left() + tl, target.right() - tr, target.right()};
    const double dy[4] = {target.top(), target.top() + tt, target.bottom() - tb, target.bottom()};
    const bool tile = image.text(kModeKey) == QLatin1String("tile");
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF src(QPointF(sx[col], sy[row]), QPointF(sx[col + 1], sy[row + 1]));
            const QRectF dst(QPointF(dx[col], dy[row]), QPointF(dx[col + 1], dy[row + 1]));
            if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0)
                continue;
            // Only the centre is tiled; the edges stretch in both modes. The piece needs the
            // image's ratio, or each tile would be drawn s times too large.
            if (tile && row == 1 && col == 1) {
                QImage piece = image.copy(src.toAlignedRect());
                piece.setDevicePixelRatio(s);
                painter.drawTiledPixmap(dst, QPixmap::fromImage(piece));
            } else {
                painter.drawImage(dst, image, src);
            }
        }
    }
    painter.restore();
}

QImage scaled(const QImage& image, const QSizeF& sizePoints)
{
    if (image.isNull())
        return image;
    const double s = image.devicePixelRatio();
    // The size is reached exactly, whatever the image's proportions, and the ratio is kept: 30x20
    // points at 2x makes 60x40 pixels.
    QImage out = image.scaled(QSize(std::max(1, int(std::lround(sizePoints.width() * s))),
                                    std::max(1, int(std::lround(sizePoints.height() * s)))),
                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out.setDevicePixelRatio(s);
    return out;
}

QImage rounded(const QImage& image, double radius)
{
    if (image.isNull())
        return image;
    const double s = image.devicePixelRatio();
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        // The painter must be finished before the image is changed or returned, hence the inner
        // block, here and in the functions below.
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath path;
        // Limited to half the shorter side, so an oversized radius gives fully round ends. A
        // radius of 10 at 2x is 20 pixels.
        const double r = std::clamp(radius * s, 0.0, std::min(out.width(), out.height()) / 2.0);
        path.addRoundedRect(QRectF(out.rect()), r, r);
        p.setClipPath(path);
        QImage source = image;
        // The drawing is done in pixels. With its ratio left on, a 2x source would cover only a
        // quarter of the output.
        source.setDevicePixelRatio(1);
        p.drawImage(0, 0, source);
    }
    out.setDevicePixelRatio(s);
    return out;
}

QImage circular(const QImage& image)
{
    return rounded(image, std::min(size(image).width(), size(image).height()) / 2.0);
}

// The radius serves as the standard deviation, in points. With expand the result is larger than
// the image: radius 4 at 2x gives sigma 8 and a reach of 24 pixels, so 100x100 pixels become
// 148x148, and the caller must place it 12 points further up and left.
QImage blurred(const QImage& image, double radius, bool expand)
{
    if (image.isNull() || radius <= 0)
        return image;
    const double s = image.devicePixelRatio();
    const double sigma = radius * s;
    const int reach = expand ? int(std::ceil(3 * sigma)) : 0;
    // Averaging needs premultiplied colours; otherwise the hidden colour of transparent pixels
    // would bleed into the edges.
    QImage source = premultiplied(image);
    source.setDevicePixelRatio(1);
    QImage padded(source.width() + 2 * reach, source.height() + 2 * reach, QImage::Format_ARGB32_Premultiplied);
    padded.fill(Qt::transparent);
    {
        QPainter p(&padded);
        p.drawImage(reach, reach, source);
    }
    const int w = padded.width();
    const int h = padded.height();
    std::vector<quint32> a(size_t(w) * h), b(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(&a[size_t(y) * w], padded.constScanLine(y), size_t(w) * 4);
    for (int box : boxSizes(sigma)) {
        const int r = (box - 1) / 2;
        // A box of 1 changes nothing. Each box that runs goes from a to b and back, so the result
        // is in a whether or not some were skipped.
        if (r <= 0)
            continue;
        boxPass(a, b, w, h, r, true);
        boxPass(b, a, w, h, r, false);
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.scanLine(y), &a[size_t(y) * w], size_t(w) * 4);
    out.setDevicePixelRatio(s);
    return out;
}

QImage tinted(const QImage& image, const QColor& color)
{
    if (image.isNull())
        return image;
    QImage out = premultiplied(image).copy();
    {
        QPainter p(&out);
        // The image's alpha is kept as the shape and its colours are replaced. A translucent tint
        // thins the result further.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRect(QPoint(0, 0), out.size() / out.devicePixelRatio()), color);
    }
    // Carries the cap entries over, so a resizable image stays resizable after the effect;
    // darkened() and greyed() do the same.
    for (const QString& key : image.textKeys())
        out.setText(key, image.text(key));
    return out;
}

QImage darkened(const QImage& image, double amount)
{
    if (image.isNull())
        return image;
    QImage out = premultiplied(image).copy();
    {
        QPainter p(&out);
        // Lays black over the picture while keeping its alpha, so transparent parts stay clear.
        // The amount must lie between 0 and 1, as it becomes the alpha of the black: 0.5 gives
        // 127.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(QRect(QPoint(0, 0), out.size() / out.devicePixelRatio()), QColor(0, 0, 0, int(255 * amount)));
    }
    for (const QString& key : image.textKeys())
        out.setText(key, image.text(key));
    return out;
}

QImage greyed(const QImage& image)
{
    if (image.isNull())
        return image;
    QImage out = premultiplied(image).copy();
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Premultiplied components: grey and alpha halve together.
            const int grey = qGray(line[x]);
            const int alpha = qAlpha(line[x]);
            // An opaque pixel of grey 200 becomes 100 with alpha 127, which shows as about the
            // same grey at half opacity. Halving only the alpha could leave a component above it,
            // which the premultiplied format does not allow.
            line[x] = qRgba(grey / 2, grey / 2, grey / 2, alpha / 2);
        }
    }
    for (const QString& key : image.textKeys())
        out.setText(key, image.text(key));
    return out;
}

QByteArray jpegData(const QImage& image, double quality)
{
    if (image.isNull())
        return {};
    // JPEG has no alpha channel, so the image is made opaque RGB first.
    QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality runs from 0 to 1 and is clamped, so 0.85 becomes 85 and 3 becomes 100.
    const int q = int(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    if (!rgb.save(&buffer, "JPG", q))
        return {};
    return bytes;
}

QByteArray pngData(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed write returns empty bytes, the same as a null image, so callers need only one test.
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

}  // namespace Images
