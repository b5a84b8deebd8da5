#include "platform/ui/kernel/Geometry.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Control.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <cmath>

namespace {

constexpr const char* kFrame = "tavrendo.frame";             // exact frame in points
constexpr const char* kModelFrame = "tavrendo.modelFrame";   // target while animating
constexpr const char* kModelAlpha = "tavrendo.modelAlpha";
constexpr const char* kModelTransform = "tavrendo.modelTransform";
constexpr const char* kMouseWasTransparent = "tavrendo.mouseWasTransparent";
constexpr const char* kTag = "tavrendo.tag";
constexpr const char* kInteractionOff = "tavrendo.interactionOff";
constexpr const char* kControl = "tavrendo.control";
constexpr const char* kTintAdjustment = "tavrendo.tintAdjustment";

// Draws a view with an opacity and an affine transform about its centre.
class LayerEffect final : public QGraphicsEffect {
public:
    explicit LayerEffect(QObject* parent) : QGraphicsEffect(parent) {}

    double alpha = 1.0;
    QTransform transform;
    double cornerRadius = 0.0;
    double borderWidth = 0.0;
    QColor borderColor = Qt::black;

    void setTransform(const QTransform& t)
    {
        transform = t;
        updateBoundingRect();
        update();
    }

    [[nodiscard]] bool isIdentity() const
    {
        return alpha >= 1.0 && transform.isIdentity() && cornerRadius <= 0.0 && borderWidth <= 0.0;
    }

    QRectF boundingRectFor(const QRectF& rect) const override
    {
        if (transform.isIdentity())
            return rect;
        return centred(rect).mapRect(rect);
    }

private:
    [[nodiscard]] QTransform centred(const QRectF& rect) const
    {
        const QPointF c = rect.center();
        return QTransform::fromTranslate(-c.x(), -c.y()) * transform * QTransform::fromTranslate(c.x(), c.y());
    }

    void draw(QPainter* painter) override
    {
        if (alpha <= 0.0)
            return;
        if (isIdentity()) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull())
            return;
        const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setOpacity(painter->opacity() * alpha);
        painter->setTransform(centred(bounds), true);
        if (cornerRadius > 0.0) {
            QPainterPath clip;
            clip.addRoundedRect(bounds, cornerRadius, cornerRadius);
            painter->setClipPath(clip, Qt::IntersectClip);
        }
        painter->drawPixmap(offset, pixmap);
        if (borderWidth > 0.0 && borderColor.alpha() > 0) {
            painter->setClipping(false);
            painter->setPen(QPen(borderColor, borderWidth));
            painter->setBrush(Qt::NoBrush);
            const double inset = borderWidth / 2;
            const QRectF edge = bounds.adjusted(inset, inset, -inset, -inset);
            const double r = std::max(0.0, cornerRadius - inset);
            painter->drawRoundedRect(edge, r, r);
        }
        painter->restore();
    }
};

LayerEffect* layerEffect(const QWidget* view)
{
    return dynamic_cast<LayerEffect*>(view->graphicsEffect());
}

LayerEffect* ensureLayerEffect(QWidget* view)
{
    if (auto* effect = layerEffect(view))
        return effect;
    auto* effect = new LayerEffect(view);
    view->setGraphicsEffect(effect);  // the view owns it
    return effect;
}

void dropLayerEffectIfIdentity(QWidget* view)
{
    if (auto* effect = layerEffect(view); effect && effect->isIdentity())
        view->setGraphicsEffect(nullptr);
}

void applyFrame(QWidget* view, const QRectF& frame)
{
    view->setProperty(kFrame, frame);
    view->setGeometry(Geometry::pixelRect(frame));
}

void applyAlpha(QWidget* view, double alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha < 1.0 || layerEffect(view)) {
        auto* effect = ensureLayerEffect(view);
        if (effect->alpha != alpha) {
            effect->alpha = alpha;
            effect->update();
        }
        dropLayerEffectIfIdentity(view);
    }
    // Nearly transparent views let touches through, as on the phone.
    const bool invisible = alpha < 0.01;
    if (invisible != view->property(kMouseWasTransparent).toBool()) {
        view->setProperty(kMouseWasTransparent, invisible);
        view->setAttribute(Qt::WA_TransparentForMouseEvents,
                           invisible || view->property(kInteractionOff).toBool());
    }
}

double presentationAlpha(const QWidget* view)
{
    const auto* effect = layerEffect(view);
    return effect ? effect->alpha : 1.0;
}

void applyTransform(QWidget* view, const QTransform& transform)
{
    if (transform.isIdentity() && !layerEffect(view))
        return;
    auto* effect = ensureLayerEffect(view);
    effect->setTransform(transform);
    dropLayerEffectIfIdentity(view);
}

QTransform presentationTransform(const QWidget* view)
{
    const auto* effect = layerEffect(view);
    return effect ? effect->transform : QTransform();
}

// Affine transform without shear as translation, scale and rotation, for interpolation.
struct Decomposed {
    double tx = 0, ty = 0, sx = 1, sy = 1, angle = 0;
};

Decomposed decompose(const QTransform& t)
{
    Decomposed d;
    d.tx = t.dx();
    d.ty = t.dy();
    d.sx = std::hypot(t.m11(), t.m12());
    d.angle = std::atan2(t.m12(), t.m11());
    d.sy = d.sx != 0.0 ? (t.m11() * t.m22() - t.m12() * t.m21()) / d.sx : std::hypot(t.m21(), t.m22());
    return d;
}

QTransform compose(const Decomposed& d)
{
    QTransform t;
    t.translate(d.tx, d.ty);
    t.rotateRadians(d.angle);
    t.scale(d.sx, d.sy);
    return t;
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

QRectF lerp(const QRectF& a, const QRectF& b, double t)
{
    return QRectF(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t), lerp(a.width(), b.width(), t),
                  lerp(a.height(), b.height(), t));
}

QRectF presentationFrame(const QWidget* view)
{
    const QVariant exact = view->property(kFrame);
    if (exact.isValid() && Geometry::pixelRect(exact.toRectF()) == view->geometry())
        return exact.toRectF();
    return QRectF(view->geometry());
}

}  // namespace

namespace Geometry {

QRect pixelRect(const QRectF& frame)
{
    int left = int(std::lround(frame.left()));
    int top = int(std::lround(frame.top()));
    const int right = int(std::lround(frame.right()));
    const int bottom = int(std::lround(frame.bottom()));
    // Both edges of a thin line can round to one grid line: a frame with a size keeps the
    // pixel its middle lies in (a half-point rule at a view's bottom edge stays inside it).
    int width = std::max(0, right - left);
    int height = std::max(0, bottom - top);
    if (frame.width() > 0 && width == 0) {
        left = int(std::floor(frame.center().x()));
        width = 1;
    }
    if (frame.height() > 0 && height == 0) {
        top = int(std::floor(frame.center().y()));
        height = 1;
    }
    return QRect(left, top, width, height);
}

QRectF frame(const QWidget* view)
{
    Q_ASSERT(view);
    const QVariant model = view->property(kModelFrame);
    if (model.isValid())
        return model.toRectF();
    return presentationFrame(view);
}

bool isUnsized(const QWidget* view)
{
    Q_ASSERT(view);
    return !view->testAttribute(Qt::WA_Resized) && !view->property(kFrame).isValid()
           && !view->property(kModelFrame).isValid() && !view->sizeHint().isValid();
}

void setFrame(QWidget* view, const QRectF& target)
{
    Q_ASSERT(view);
    if (!Animation::isCollecting()) {
        view->setProperty(kModelFrame, QVariant());
        Animation::removeAnimation(view, "frame");
        applyFrame(view, target);
        return;
    }
    const QRectF from = presentationFrame(view);
    view->setProperty(kModelFrame, target);
    QPointer<QWidget> guard(view);
    Animation::animatable(view, "frame", [guard, from, target](double t) {
        if (!guard)
            return;
        if (t == 1.0) {
            guard->setProperty(kModelFrame, QVariant());
            applyFrame(guard, target);
        } else {
            applyFrame(guard, lerp(from, target, t));
        }
    });
}

QRectF bounds(const QWidget* view)
{
    return QRectF(QPointF(0, 0), frame(view).size());
}

QPointF center(const QWidget* view)
{
    return frame(view).center();
}

void setCenter(QWidget* view, const QPointF& c)
{
    QRectF f = frame(view);
    f.moveCenter(c);
    setFrame(view, f);
}

void setSize(QWidget* view, const QSizeF& size)
{
    QRectF f = frame(view);
    f.setSize(size);
    setFrame(view, f);
}

void setOrigin(QWidget* view, const QPointF& origin)
{
    QRectF f = frame(view);
    f.moveTopLeft(origin);
    setFrame(view, f);
}

double alpha(const QWidget* view)
{
    Q_ASSERT(view);
    const QVariant model = view->property(kModelAlpha);
    return model.isValid() ? model.toDouble() : presentationAlpha(view);
}

void setAlpha(QWidget* view, double target)
{
    Q_ASSERT(view);
    target = std::clamp(target, 0.0, 1.0);
    if (!Animation::isCollecting()) {
        view->setProperty(kModelAlpha, QVariant());
        Animation::removeAnimation(view, "alpha");
        applyAlpha(view, target);
        return;
    }
    const double from = presentationAlpha(view);
    view->setProperty(kModelAlpha, target);
    QPointer<QWidget> guard(view);
    Animation::animatable(view, "alpha", [guard, from, target](double t) {
        if (!guard)
            return;
        if (t == 1.0)
            guard->setProperty(kModelAlpha, QVariant());
        applyAlpha(guard, lerp(from, target, t));
    });
}

QTransform transform(const QWidget* view)
{
    Q_ASSERT(view);
    const QVariant model = view->property(kModelTransform);
    return model.isValid() ? model.value<QTransform>() : presentationTransform(view);
}

void setTransform(QWidget* view, const QTransform& target)
{
    Q_ASSERT(view);
    if (!Animation::isCollecting()) {
        view->setProperty(kModelTransform, QVariant());
        Animation::removeAnimation(view, "transform");
        applyTransform(view, target);
        return;
    }
    const Decomposed from = decompose(presentationTransform(view));
    const Decomposed to = decompose(target);
    view->setProperty(kModelTransform, QVariant::fromValue(target));
    QPointer<QWidget> guard(view);
    Animation::animatable(view, "transform", [guard, from, to, target](double t) {
        if (!guard)
            return;
        if (t == 1.0) {
            guard->setProperty(kModelTransform, QVariant());
            applyTransform(guard, target);
            return;
        }
        Decomposed d;
        d.tx = lerp(from.tx, to.tx, t);
        d.ty = lerp(from.ty, to.ty, t);
        d.sx = lerp(from.sx, to.sx, t);
        d.sy = lerp(from.sy, to.sy, t);
        d.angle = lerp(from.angle, to.angle, t);
        applyTransform(guard, compose(d));
    });
}

void setBackgroundColor(QWidget* view, const QColor& color)
{
    Q_ASSERT(view);
    const auto apply = [](QWidget* w, const QColor& c) {
        if (!c.isValid()) {
            w->setAutoFillBackground(false);
            return;
        }
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, c);
        w->setPalette(palette);
        w->setAutoFillBackground(true);
        // A plain container (a cell's or header's content view) draws nothing itself: Qt must
        // fill it, or it counts as opaque yet stays unpainted (black).
        if (w->metaObject() == &QWidget::staticMetaObject)
            w->setAttribute(Qt::WA_NoSystemBackground, false);
    };
    if (!Animation::isCollecting() || !color.isValid()) {
        Animation::removeAnimation(view, "backgroundColor");
        apply(view, color);
        return;
    }
    const QColor from = view->autoFillBackground() ? view->palette().color(QPalette::Window) : QColor(0, 0, 0, 0);
    QPointer<QWidget> guard(view);
    Animation::animatable(view, "backgroundColor", [guard, from, color, apply](double t) {
        if (!guard)
            return;
        const double c = std::clamp(t, 0.0, 1.0);
        apply(guard, QColor::fromRgbF(float(lerp(from.redF(), color.redF(), c)),
                                      float(lerp(from.greenF(), color.greenF(), c)),
                                      float(lerp(from.blueF(), color.blueF(), c)),
                                      float(lerp(from.alphaF(), color.alphaF(), c))));
    });
}

void setCornerRadius(QWidget* view, double radius)
{
    Q_ASSERT(view);
    radius = std::max(0.0, radius);
    if (radius <= 0.0 && !layerEffect(view))
        return;
    auto* effect = ensureLayerEffect(view);
    effect->cornerRadius = radius;
    effect->update();
    dropLayerEffectIfIdentity(view);
}

double cornerRadius(const QWidget* view)
{
    const auto* effect = layerEffect(view);
    return effect ? effect->cornerRadius : 0.0;
}

void setBorder(QWidget* view, double width, const QColor& color)
{
    Q_ASSERT(view);
    width = std::max(0.0, width);
    if (width <= 0.0 && !layerEffect(view))
        return;
    auto* effect = ensureLayerEffect(view);
    effect->borderWidth = width;
    effect->borderColor = color;
    effect->update();
    dropLayerEffectIfIdentity(view);
}

double borderWidth(const QWidget* view)
{
    const auto* effect = layerEffect(view);
    return effect ? effect->borderWidth : 0.0;
}

QColor borderColor(const QWidget* view)
{
    const auto* effect = layerEffect(view);
    return effect ? effect->borderColor : QColor(Qt::black);
}

void setTag(QWidget* view, int value)
{
    view->setProperty(kTag, value);
}

int tag(const QWidget* view)
{
    return view->property(kTag).toInt();
}

QWidget* viewWithTag(QWidget* root, int value)
{
    if (!root)
        return nullptr;
    if (tag(root) == value)
        return root;
    for (QObject* child : root->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            if (QWidget* found = viewWithTag(widget, value))
                return found;
    }
    return nullptr;
}

void setUserInteractionEnabled(QWidget* view, bool enabled)
{
    view->setProperty(kInteractionOff, !enabled);
    view->setAttribute(Qt::WA_TransparentForMouseEvents,
                       !enabled || view->property(kMouseWasTransparent).toBool());
}

bool isUserInteractionEnabled(const QWidget* view)
{
    return !view->property(kInteractionOff).toBool();
}

void setTintAdjustmentMode(QWidget* view, TintAdjustmentMode mode)
{
    if (!view || tintAdjustmentMode(view) == mode)
        return;
    view->setProperty(kTintAdjustment, int(mode));
    QList<QWidget*> affected{view};
    affected += view->findChildren<QWidget*>();
    for (QWidget* widget : affected) {
        QEvent changed{QEvent::Type(tintAdjustmentEventType())};
        QCoreApplication::sendEvent(widget, &changed);
        widget->update();
    }
}

TintAdjustmentMode tintAdjustmentMode(const QWidget* view)
{
    return view ? TintAdjustmentMode(view->property(kTintAdjustment).toInt()) : TintAdjustmentMode::Automatic;
}

TintAdjustmentMode effectiveTintAdjustmentMode(const QWidget* view)
{
    for (const QWidget* w = view; w; w = w->parentWidget()) {
        const TintAdjustmentMode mode = tintAdjustmentMode(w);
        if (mode != TintAdjustmentMode::Automatic)
            return mode;
    }
    return TintAdjustmentMode::Normal;
}

QColor adjustedTint(const QWidget* view, const QColor& tint)
{
    if (!tint.isValid() || effectiveTintAdjustmentMode(view) != TintAdjustmentMode::Dimmed)
        return tint;
    QColor grey(128, 128, 128);
    grey.setAlphaF(tint.alphaF());
    return grey;
}

int tintAdjustmentEventType()
{
    static const int type = QEvent::registerEventType();
    return type;
}

void setControl(QWidget* view, bool control)
{
    view->setProperty(kControl, control);
}

bool isControl(const QWidget* view)
{
    if (!view)
        return false;
    const QVariant marked = view->property(kControl);
    if (marked.isValid())
        return marked.toBool();
    return qobject_cast<const QAbstractButton*>(view) != nullptr || dynamic_cast<const Control*>(view) != nullptr;
}

QColor backgroundColor(const QWidget* view)
{
    if (!view->autoFillBackground())
        return QColor();
    return view->palette().color(QPalette::Window);
}

QPointF convertPoint(const QPointF& point, const QWidget* from, const QWidget* to)
{
    const QWidget* any = from ? from : to;
    if (!any)
        return point;
    const QWidget* window = any->window();
    const QPointF inWindow = from ? QPointF(from->mapTo(window, QPoint(0, 0))) + point : point;
    if (!to)
        return inWindow;
    return inWindow - QPointF(to->mapTo(to->window(), QPoint(0, 0)));
}

QRectF convertRect(const QRectF& rect, const QWidget* from, const QWidget* to)
{
    return QRectF(convertPoint(rect.topLeft(), from, to), rect.size());
}

}  // namespace Geometry

namespace Color {

QColor hex(quint32 rgbValue, double alpha)
{
    QColor c(int((rgbValue >> 16) & 0xff), int((rgbValue >> 8) & 0xff), int(rgbValue & 0xff));
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QColor rgb(int r, int g, int b, double alpha)
{
    QColor c(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

}  // namespace Color
