#include "platform/ui/kernel/VisualEffectView.h"

#include "platform/ui/kernel/Screen.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// One box pass over count pixels that lie stride pixels apart: each becomes the mean of the
// 2 radius + 1 around it, the ends repeated beyond the edge. line holds count pixels.
void boxPass(QRgb* pixels, int count, qsizetype stride, int radius, std::vector<QRgb>& line)
{
    for (int i = 0; i < count; ++i)
        line[size_t(i)] = pixels[i * stride];
    const auto at = [&](int i) { return line[size_t(std::clamp(i, 0, count - 1))]; };
    const int window = 2 * radius + 1;
    int r = 0, g = 0, b = 0, a = 0;
    for (int i = -radius; i <= radius; ++i) {
        const QRgb p = at(i);
        r += qRed(p), g += qGreen(p), b += qBlue(p), a += qAlpha(p);
    }
    for (int i = 0; i < count; ++i) {
        pixels[i * stride] = qRgba(r / window, g / window, b / window, a / window);
        const QRgb out = at(i - radius);
        const QRgb in = at(i + radius + 1);
        r += qRed(in) - qRed(out), g += qGreen(in) - qGreen(out);
        b += qBlue(in) - qBlue(out), a += qAlpha(in) - qAlpha(out);
    }
}

// Draws the part of widget that lies under the rectangle of size at origin (in widget's own
// coordinates) into painter, whose origin is that rectangle's top-left.
void drawUnder(QPainter& painter, QWidget* widget, QPoint origin, QSize size, QWidget::RenderFlags flags)
{
    const QRect source = QRect(origin, size) & widget->rect();
    if (!source.isEmpty())
        widget->render(&painter, source.topLeft() - origin, QRegion(source), flags);
}

// A view drawn on its own fills its background only when it fills it on screen: a window, or a
// view with a background colour; render() would otherwise paint any view's palette background.
QWidget::RenderFlags backgroundOf(const QWidget* view)
{
    return view->isWindow() || view->autoFillBackground() ? QWidget::RenderFlags(QWidget::DrawWindowBackground)
                                                          : QWidget::RenderFlags();
}

}  // namespace

VisualEffectView::VisualEffectView(BlurStyle style, QWidget* parent) : QWidget(parent), m_style(style)
{
    setObjectName(QStringLiteral("visualEffectView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor VisualEffectView::tintFor(BlurStyle style)
{
    switch (style) {
    case BlurStyle::ExtraLight: return QColor(250, 250, 250, 224);
    case BlurStyle::Light: return QColor(240, 240, 240, 180);
    case BlurStyle::Dark: return QColor(30, 30, 30, 190);
    }
    return Qt::transparent;
}

QImage VisualEffectView::backdrop() const
{
    const qreal scale = std::max<qreal>(devicePixelRatioF(), Screen::kScale);
    QImage image(size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    if (image.isNull())
        return image;
    // From the top-most ancestor down: each ancestor's own drawing, then its children stacked
    // below the next one on the way to this view.
    QList<QWidget*> chain;
    for (QWidget* w = const_cast<VisualEffectView*>(this); w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.prepend(w);
    m_drawingBackdrop = true;
    QPainter painter(&image);
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
        QWidget* ancestor = chain.at(i);
        const QPoint origin = mapTo(ancestor, QPoint(0, 0));
        drawUnder(painter, ancestor, origin, size(), backgroundOf(ancestor));
        for (QObject* child : ancestor->children()) {
            if (child == chain.at(i + 1))
                break;
            auto* view = qobject_cast<QWidget*>(child);
            if (view && !view->isWindow() && !view->isHidden())
                drawUnder(painter, view, origin - view->pos(), size(), backgroundOf(view) | QWidget::DrawChildren);
        }
    }
    painter.end();
    m_drawingBackdrop = false;
    return image;
}

void VisualEffectView::blur(QImage& image, int radius)
{
    if (radius <= 0 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    std::vector<QRgb> line(size_t(std::max(width, height)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxPass(pixels + y * stride, width, 1, radius, line);
        for (int x = 0; x < width; ++x)
            boxPass(pixels + x, height, stride, radius, line);
    }
}

void VisualEffectView::paintEvent(QPaintEvent*)
{
    // Drawn into its own backdrop (an ancestor drawn with its children): nothing.
    if (m_drawingBackdrop)
        return;
    QImage under = backdrop();
    blur(under, int(kBlurRadius / 3 * under.devicePixelRatio()));
    QPainter painter(this);
    painter.drawImage(QRectF(rect()), under);
    painter.fillRect(rect(), tintFor(m_style));
}
