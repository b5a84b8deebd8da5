/*
 * Builds, colours, lays out and paints a navigation bar for one current item. A change to that
 * item leads to a rebuild, which remakes the text and image buttons, adopts custom views, then
 * hands over to the colour refresh, which ends in the layout pass. The bar's fill and shadow are
 * painted by a separate sibling widget that has to be moved, shown and removed along with the bar.
 * Colours that would vanish on the bar are replaced, while the originals stay with the items or in
 * dynamic properties, so each refresh works from the originals and not from an earlier
 * replacement.
 */
#include "platform/ui/controllers/NavigationBar.h"

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Contrast.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/UiIntegration.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Inset of the first item from either edge; the back button ignores it and starts at 8.
constexpr double kMargin = 16;
constexpr double kSpacing = 8;
const QColor kStandardTint(0, 122, 255);
const QColor kStandardBar(247, 247, 247);

// image as it is when it reads on bar, otherwise tinted in a colour that does.
QImage readableImage(const QImage& image, const QColor& bar, const QColor& tint)
{
    // An invalid bar colour means a clear bar, so there is nothing to compare against. Returning
    // the same image also keeps its cache key, which tells makeReadable that no change is needed.
    if (image.isNull() || !bar.isValid())
        return image;
    const QColor own = Contrast::averageColor(image);
    // An image without a usable average colour is left alone, as is one with enough contrast.
    if (!own.isValid() || Contrast::ratio(own, bar) >= Contrast::kUnreadable)
        return image;
    return Images::tinted(image, Contrast::readableOn(bar, tint));
}

// A custom button on the bar: a title or picture in colours that vanish on the bar takes
// the bar's tint instead, and a title wider than the button widens it. The button's own
// settings are kept aside, so a later bar colour starts from them again.
void makeReadable(Button* button, const QColor& bar, const QColor& tint)
{
    // Two dynamic properties per setting: the "own" one holds what the button's user chose, the
    // "given" one what the bar last put in its place. Comparing the current value with the given
    // one shows whether someone else has changed it since.
    static const char* const kOwnColor = "barOwnTitleColor";
    static const char* const kOwnImage = "barOwnImage";
    static const char* const kOwnBackground = "barOwnBackgroundImage";
    static const char* const kGiven = "barGivenTitleColor";
    static const char* const kGivenImage = "barGivenImage";
    static const char* const kGivenBackground = "barGivenBackgroundImage";
    // An unset value is stored as an empty string, because setting an invalid QVariant would
    // remove the property and look like "never recorded". It later reads back as an invalid
    // colour, meaning no title colour was set.
    const auto keep = [button](const char* key, const char* given, const QVariant& now) {
        // Set from outside since we last changed it (or never changed): that is the own value.
        if (!button->property(key).isValid() || button->property(given) != now)
            button->setProperty(key, now.isValid() ? now : QVariant(QString()));
    };
    if (!button->title().isEmpty()) {
        QColor shown = button->titleColor();
        keep(kOwnColor, kGiven, shown.isValid() ? QVariant(shown) : QVariant());
        const QVariant own = button->property(kOwnColor);
        // With no title colour of its own, a system button is judged by its tint and other types
        // by white.
        shown = own.canConvert<QColor>() && own.value<QColor>().isValid()
                    ? own.value<QColor>()
                    : (button->buttonType() == ButtonType::System ? button->tintColor() : QColor(Qt::white));
        // A title over the button's own background picture is read against that picture.
        const bool onPicture = !button->backgroundImage().isNull();
        // An invalid result means the button's own colour may stand, and leads to the restoring
        // branch below.
        const QColor readable = !onPicture && bar.isValid() && Contrast::ratio(shown, bar) < Contrast::kUnreadable
                                    ? Contrast::readableOn(bar, tint)
                                    : QColor();
        if (readable.isValid()) {
            button->setTitleColor(readable);
            // Remembering the replacement lets the next pass see that this colour came from the
            // bar and is not the user's choice.
            button->setProperty(kGiven, QVariant(readable));
        } else if (button->property(kGiven).isValid()) {
            // Only a colour the bar put there is undone; a button that was never recoloured is not
            // touched.
            button->setTitleColor(own.canConvert<QColor>() ? own.value<QColor>() : QColor());
            button->setProperty(kGiven, QVariant());
        }
        const QRectF frame = Geometry::frame(button);
        // Measured with ample width so the title is not squeezed. The frame only grows: at 40 wide
        // with a title needing 52.3 it becomes 53, while a button already 60 wide stays as it is.
        // layoutItems then takes the new size from the frame.
        const double need = std::ceil(button->sizeThatFits(QSizeF(1000, frame.height())).width());
        if (need > frame.width())
            Geometry::setFrame(button, QRectF(frame.x(), frame.y(), need, frame.height()));
    }
    // Same scheme for the two pictures. A button that has no picture and never had one is skipped,
    // so no properties are added to it.
    const auto fixImage = [&](const char* key, const char* given, QImage current, auto set) {
        if (current.isNull() && !button->property(key).isValid())
            return;
        keep(key, given, QVariant(current));
        // Starting from the own picture, not the current one, keeps tints from piling up over
        // successive bar colours.
        const QImage own = button->property(key).value<QImage>();
        const QImage shown = readableImage(own, bar, tint);
        // Cache keys tell cheaply whether the button already holds the picture to be shown, which
        // avoids a needless set.
        if (shown.cacheKey() != current.cacheKey()) {
            set(shown);
            button->setProperty(given, QVariant(shown));
        } else {
            button->setProperty(given, QVariant(current));
        }
    };
    fixImage(kOwnImage, kGivenImage, button->image(),
             [button](const QImage& image) { button->setImage(image); });
    fixImage(kOwnBackground, kGivenBackground, button->backgroundImage(),
             [button](const QImage& image) { button->setBackgroundImage(image); });
}

// A label in a title or custom view whose colour vanishes on the bar takes one that reads;
// its own colour comes back when the bar changes to one it reads on.
void makeReadable(Label* label, const QColor& bar, const QColor& tint)
{
    static const char* const kOwn = "barOwnTextColor";
    static const char* const kGiven = "barGivenTextColor";
    // A text colour that differs from the one the bar last gave was set from outside, so it
    // becomes the new own colour.
    if (!label->property(kOwn).isValid() || label->property(kGiven).value<QColor>() != label->textColor())
        label->setProperty(kOwn, label->textColor());
    const QColor own = label->property(kOwn).value<QColor>();
    // On a clear bar this test fails, so the label falls back to its own colour below.
    if (bar.isValid() && own.isValid() && Contrast::ratio(own, bar) < Contrast::kUnreadable) {
        const QColor readable = Contrast::readableOn(bar, tint);
        label->setTextColor(readable);
        label->setProperty(kGiven, readable);
    } else if (label->textColor() != own) {
        label->setTextColor(own);
        // Recording the restored colour as given keeps the next pass from taking it for an outside
        // change.
        label->setProperty(kGiven, own);
    }
}

// The colour behind widget on the bar: the nearest background colour of its own views, or
// the bar's.
QColor backdropOf(const QWidget* widget, const QWidget* barWidget, const QColor& bar)
{
    // The search starts at the widget itself, so a label with its own fill is read against that
    // fill. Backgrounds at half opacity or less are passed over: one with alpha 0.3 lets the
    // search go on to its parent.
    for (const QWidget* w = widget; w && w != barWidget; w = w->parentWidget()) {
        const QColor own = Geometry::backgroundColor(w);
        if (own.isValid() && own.alphaF() > 0.5f)
            return own;
    }
    return bar;
}

// A custom or title view and everything in it.
void makeTreeReadable(QWidget* view, const QWidget* barWidget, const QColor& bar, const QColor& tint)
{
    // findChildren leaves out the view itself, so it is put in first.
    QList<QWidget*> all{view};
    all += view->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // A hidden widget keeps its colours for now; once shown, it is handled by the next
        // refresh.
        if (w->isHidden())
            continue;
        // A label directly inside a Button is left out, because the button branch already decides
        // that title's colour and two passes would compete.
        if (auto* button = qobject_cast<Button*>(w))
            makeReadable(button, backdropOf(button, barWidget, bar), tint);
        else if (auto* label = dynamic_cast<Label*>(w); label && !label->text().isEmpty()
                                                        && !qobject_cast<Button*>(label->parentWidget()))
            makeReadable(label, backdropOf(label, barWidget, bar), tint);
    }
}

// A text or image item, or the back button.
class BarButton final : public QAbstractButton {
public:
    // The back button has no item, so item is null there and users of item() have to check.
    BarButton(QWidget* parent, BarButtonItem* item, bool back) : QAbstractButton(parent), m_item(item), m_back(back)
    {
        setFocusPolicy(Qt::NoFocus);
        setObjectName(back ? QStringLiteral("backButton") : QStringLiteral("barButtonItem"));
    }

    // Plain fields filled in by rebuild and refreshColors. Writing them does not repaint, so a
    // later change needs an update() call.
    QColor tint;
    QFont font;
    QImage image;

    [[nodiscard]] BarButtonItem* item() const { return m_item; }

    // Adds up the same pieces that paintEvent draws, so the numbers in both must match: 18 for the
    // back arrow and a gap of 4 between picture and text. A picture 40 pixels wide at ratio 2 with
    // text 30.4 wide gives 20 + 30.4 + 4 = 54.4, rounded up to 55. The item's width is a minimum,
    // not a fixed size.
    [[nodiscard]] QSizeF fitSize() const
    {
        double w = 0;
        if (!image.isNull())
            w = image.width() / std::max(1.0, image.devicePixelRatio());
        if (!text().isEmpty())
            w += QFontMetricsF(font).horizontalAdvance(text()) + (w > 0 ? 4 : 0);
        if (m_back)
            w += 18;
        if (m_item && m_item->width() > w)
            w = m_item->width();
        return QSizeF(std::ceil(std::max(w, 10.0)), NavigationBar::kHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QColor ink = Geometry::adjustedTint(this, tint);
        // Compared before the alpha changes below, so being disabled or pressed does not by itself
        // recolour the picture.
        const bool dimmed = ink != tint;
        if (!isEnabled())
            ink.setAlphaF(0.35f);
        else if (isDown())
            ink.setAlphaF(0.2f);
        // Fades the arrow and the picture while pressed. The text resets the opacity further down
        // and fades through its ink alone, at 0.2.
        p.setOpacity(isDown() ? 0.4 : 1.0);
        double x = 0;
        if (m_back) {
            QPen pen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.setPen(pen);
            const double cy = height() / 2.0;
            // The arrow spans x from 2 to 11, inside the 18 that fitSize reserves.
            p.drawPolyline(QPolygonF({QPointF(11, cy - 10), QPointF(2, cy), QPointF(11, cy + 10)}));
            x = 18;
        }
        if (!image.isNull()) {
            const QSizeF size(image.width() / std::max(1.0, image.devicePixelRatio()),
                              image.height() / std::max(1.0, image.devicePixelRatio()));
            p.drawImage(QRectF(QPointF(x, (height() - size.height()) / 2), size),
                        dimmed ? Images::tinted(image, ink) : image);
            x += size.width() + 4;
        }
        if (!text().isEmpty()) {
            p.setOpacity(1.0);
            p.setPen(ink);
            p.setFont(font);
            // Read at paint time and applied to the drawn text only; the button's size and place
            // do not change with it.
            const QPointF shift = m_back ? NavigationBar::appearance().backButtonTitlePositionAdjustment : QPointF();
            p.drawText(QRectF(x, 0, width() - x, height()).translated(shift), Qt::AlignVCenter | Qt::AlignLeft,
                       QFontMetricsF(font).elidedText(text(), Qt::ElideRight, width() - x));
        }
    }

private:
    // Guarded because the item may be destroyed while its button is still on the bar.
    QPointer<BarButtonItem> m_item;
    bool m_back;
};

// The title text, elided in the middle when it does not fit.
class BarTitle final : public QWidget {
public:
    explicit BarTitle(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("navigationTitle"));
        // Clicks on the title go through to the bar beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void set(const QString& text, const QFont& font, const QColor& color)
    {
        m_text = text;
        m_font = font;
        m_color = color;
        // The text is painted by hand, so the property and the accessible name are what make it
        // readable from outside.
        setProperty("text", text);
        setAccessibleName(text);
        update();
    }
    void setColor(const QColor& color)
    {
        m_color = color;
        update();
    }
    [[nodiscard]] double textWidth() const { return std::ceil(QFontMetricsF(m_font).horizontalAdvance(m_text)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(m_color);
        p.setFont(m_font);
        p.drawText(rect(), Qt::AlignCenter, QFontMetricsF(m_font).elidedText(m_text, Qt::ElideMiddle, width()));
    }

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
};

}  // namespace

// A sibling of the bar, not a child, so it can reach above the bar's own top edge and lie beneath
// it. Being nested gives it access to the bar's private state.
class NavigationBar::Background final : public QWidget {
public:
    // The colour items sit on: the bar tint, or the mean of the background image (invalid
    // when the bar is clear). Items whose colours vanish on it are drawn in ones that read.
    static QColor barColor(const NavigationBar* self);
    static void refreshColors(NavigationBar* self);

    Background(NavigationBar* bar, QWidget* parent) : QWidget(parent), m_bar(bar)
    {
        setObjectName(QStringLiteral("navigationBarBackground"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Deleted with deleteLater, this widget can outlive the bar for a moment.
        if (!m_bar)
            return;
        QPainter p(this);
        const QRectF r(0, 0, width(), height());
        // An image that is set but null means a clear bar, where no fill is painted; an unset one
        // means the tinted fill below.
        if (m_bar->m_backgroundImage) {
            if (!m_bar->m_backgroundImage->isNull())
                p.drawImage(r, *m_bar->m_backgroundImage);
        } else {
            const QColor background = Geometry::backgroundColor(m_bar);
            if (background.isValid())
                p.fillRect(r, background);
            QColor tint = m_bar->m_barTint.isValid() ? m_bar->m_barTint : kStandardBar;
            // Only the standard colour is made slightly see-through; a bar tint that was set keeps
            // its own alpha.
            if (m_bar->m_translucent && !m_bar->m_barTint.isValid())
                tint.setAlphaF(0.96f);
            p.fillRect(r, tint);
        }
        // Three cases: a null image removes the line, a real one is stretched along the bottom
        // edge at its logical height (6 pixels at ratio 2 gives 3), and with none set a hairline
        // appears, unless a background image is in use.
        if (m_bar->m_shadowImage) {
            const QImage& shadow = *m_bar->m_shadowImage;
            if (!shadow.isNull()) {
                const double h = shadow.height() / std::max(1.0, shadow.devicePixelRatio());
                p.drawImage(QRectF(0, height() - h, width(), h), shadow);
            }
        } else if (!m_bar->m_backgroundImage) {
            p.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(0, 0, 0, 77));
        }
    }

private:
    QPointer<NavigationBar> m_bar;
};

QColor NavigationBar::Background::barColor(const NavigationBar* self)
{
    if (self->m_backgroundImage)
        return Contrast::averageColor(*self->m_backgroundImage);
    QColor bar = self->m_barTint.isValid() ? self->m_barTint : kStandardBar;
    // A tint less than half opaque counts as clear. Above that the alpha is dropped, so contrast
    // is measured against the solid colour.
    if (bar.alphaF() < 0.5f)
        return {};
    bar.setAlpha(255);
    return bar;
}

// Recomputes the item colours from the items themselves and can be run repeatedly, after any
// change to the bar's look. It does not create or remove widgets.
void NavigationBar::Background::refreshColors(NavigationBar* self)
{
    const QColor bar = barColor(self);
    for (const auto& widget : self->m_itemWidgets) {
        auto* button = dynamic_cast<BarButton*>(widget.data());
        if (!button)
            continue;
        BarButtonItem* item = button->item();
        const QColor tint = item && item->tintColor().isValid() ? item->tintColor() : self->tintColor();
        button->tint = Contrast::readableOn(bar, tint);
        // Taken from the item again, since button->image may hold a tinted copy made for an
        // earlier bar colour.
        if (item)
            button->image = readableImage(item->image(), bar, tint);
        button->update();
    }
    for (const auto& view : self->m_shownCustom)
        if (view)
            makeTreeReadable(view, self, bar, self->tintColor());
    auto* title = static_cast<BarTitle*>(self->m_title);
    title->setColor(Contrast::readableOn(bar, self->m_titleAttributes.color.isValid() ? self->m_titleAttributes.color
                                                                                 : QColor(Qt::black)));
    // Comes last because makeReadable may have widened custom buttons.
    self->layoutItems();
}

NavigationBar::Appearance& NavigationBar::appearance()
{
    // One shared set of defaults, made on first use. The constructor copies the colours, title
    // attributes and translucency, so changing those affects only bars made afterwards; the back
    // title adjustment is read at each paint.
    static Appearance look{QColor(), QColor(), {Fonts::boldSystemFont(17), QColor(Qt::black)}, true, QPointF()};
    return look;
}

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationBar"));
    setFocusPolicy(Qt::NoFocus);
    const Appearance& look = appearance();
    m_barTint = look.barTintColor;
    m_tint = look.tintColor;
    m_titleAttributes = look.titleTextAttributes;
    m_translucent = look.translucent;
    m_background = new Background(this, parent);
    m_title = new BarTitle(this);
}

NavigationBar::~NavigationBar()
{
    // Custom views belong to their items; leave them unparented rather than deleting them.
    for (const auto& view : m_shownCustom) {
        // A view that has since moved to another parent is no longer this bar's to hide or
        // release.
        if (view && view->parentWidget() == this) {
            view->hide();
            view->setParent(nullptr);
        }
    }
    // A sibling: when the parent is going, it goes with it; otherwise soon after.
    if (m_background) {
        // Hidden at once, since the deletion waits for the event loop.
        m_background->hide();
        m_background->deleteLater();
    }
}

NavigationItem* NavigationBar::topItem() const
{
    return m_item;
}

QWidget* NavigationBar::backgroundView() const
{
    return m_background.data();
}

QColor NavigationBar::tintColor() const
{
    return m_tint.isValid() ? m_tint : kStandardTint;
}

void NavigationBar::setBarTintColor(const QColor& color)
{
    m_barTint = color;
    if (m_background)
        m_background->update();
    // Item widgets can stay; only their colours and the layout depend on the bar colour.
    Background::refreshColors(this);
}

void NavigationBar::setTintColor(const QColor& color)
{
    m_tint = color;
    rebuild();
}

void NavigationBar::setTitleTextAttributes(const TitleTextAttributes& attributes)
{
    m_titleAttributes = attributes;
    rebuild();
}

void NavigationBar::setTranslucent(bool translucent)
{
    // Needs a repaint only, as barColor does not take translucency into account.
    m_translucent = translucent;
    if (m_background)
        m_background->update();
}

void NavigationBar::setBackgroundImage(const QImage& image)
{
    // A null image is kept as a set value and makes the bar clear; resetBackgroundImage is the way
    // back to the standard fill.
    m_backgroundImage = image;
    if (m_background)
        m_background->update();
    Background::refreshColors(this);
}

void NavigationBar::resetBackgroundImage()
{
    m_backgroundImage.reset();
    if (m_background)
        m_background->update();
    Background::refreshColors(this);
}

void NavigationBar::setShadowImage(const QImage& image)
{
    m_shadowImage = image;
    if (m_background)
        m_background->update();
}

void NavigationBar::resetShadowImage()
{
    m_shadowImage.reset();
    if (m_background)
        m_background->update();
}

void NavigationBar::setVisible(bool visible)
{
    // The background is a sibling and would not follow the bar's visibility by itself.
    QWidget::setVisible(visible);
    if (m_background)
        m_background->setVisible(visible);
}

void NavigationBar::placeBackground()
{
    if (!m_background)
        return;
    // Must come before stacking, because stackUnder works only between widgets with the same
    // parent.
    if (m_background->parentWidget() != parentWidget())
        m_background->setParent(parentWidget());
    const QRectF f = Geometry::frame(this);
    // Runs from the parent's top to the bar's bottom: for a bar at y 20 with height 50 the
    // background covers 0 to 70.
    Geometry::setFrame(m_background, QRectF(f.x(), 0, f.width(), f.bottom()));
    m_background->stackUnder(this);
    // Changing the parent hides a widget, so visibility is set again here.
    m_background->setVisible(!isHidden());
}

void NavigationBar::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placeBackground();
}

void NavigationBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBackground();
    layoutItems();
}

void NavigationBar::showItem(NavigationItem* item, NavigationItem* previous)
{
    // Showing the same item again must not connect its signal twice, yet the rebuild below still
    // runs because the previous item may differ.
    if (m_item != item) {
        if (m_item)
            disconnect(m_item, nullptr, this, nullptr);
        m_item = item;
        if (item)
            connect(item, &NavigationItem::changed, this, &NavigationBar::rebuild);
    }
    // The previous item is not watched, so a change to its title shows at the next rebuild.
    m_previous = previous;
    rebuild();
}

// An empty result means no back button, and rebuild relies on that. It occurs without a previous
// item, when the item hides the button, or when it has left items of its own.
QString NavigationBar::backButtonTitle() const
{
    if (!m_previous || !m_item || m_item->hidesBackButton() || !m_item->leftBarButtonItems().isEmpty())
        return {};
    QString title = m_previous->backBarButtonItem() ? m_previous->backBarButtonItem()->title() : m_previous->title();
    // Titles over 10 characters give way to the general word: "Settings" (8) stays, "Photo
    // Library" (13) becomes "Back".
    if (title.isEmpty() || title.size() > 10)
        title = UiIntegration::tr(QStringLiteral("Back"));
    return title;
}

void NavigationBar::rebuild()
{
    // Holds only buttons made here. Custom views are tracked apart in m_shownCustom, so they
    // survive.
    for (const auto& w : m_itemWidgets)
        delete w.data();
    m_itemWidgets.clear();
    m_widgetFor.clear();
    m_back = nullptr;
    QList<QPointer<QWidget>> nowShown;
    if (m_item) {
        const auto makeButton = [this](BarButtonItem* item) -> QWidget* {
            if (QWidget* custom = item->customView()) {
                if (custom->parentWidget() != this)
                    custom->setParent(this);
                // Needed even for a view shown before, since changing the parent hides it.
                custom->show();
                return custom;
            }
            auto* button = new BarButton(this, item, false);
            button->setText(item->title());
            button->font = item->font();
            button->tint = item->tintColor().isValid() ? item->tintColor() : tintColor();
            button->image = item->image();
            button->setEnabled(item->isEnabled());
            // The item can be gone by the time of the click, so the handler holds a guarded
            // pointer.
            QPointer<BarButtonItem> guard(item);
            connect(button, &QAbstractButton::clicked, this, [guard] {
                if (guard)
                    guard->trigger();
            });
            button->show();
            m_itemWidgets.append(button);
            return button;
        };
        for (BarButtonItem* item : m_item->leftBarButtonItems() + m_item->rightBarButtonItems()) {
            // A fixed space gets no widget; layoutItems accounts for its width.
            if (item->isFixedSpace())
                continue;
            QWidget* w = makeButton(item);
            m_widgetFor.insert(item, w);
            if (item->customView())
                nowShown.append(w);
        }
        const QString back = backButtonTitle();
        if (!back.isEmpty()) {
            auto* button = new BarButton(this, nullptr, true);
            button->setText(back);
            button->font = Fonts::systemFont(17);
            button->tint = tintColor();
            connect(button, &QAbstractButton::clicked, this, [this] {
                // Looked up at the click, so the action may be set or replaced after the button is
                // made.
                if (m_backAction)
                    m_backAction();
            });
            button->show();
            m_back = button;
            m_itemWidgets.append(button);
        }
        if (QWidget* titleView = m_item->titleView()) {
            if (titleView->parentWidget() != this)
                titleView->setParent(this);
            titleView->show();
            nowShown.append(titleView);
        }
    }
    // Views from the last round that are no longer used are hidden, not deleted. Doing this after
    // the new set is known leaves views that stay on the bar visible throughout.
    for (const auto& view : m_shownCustom)
        if (view && view->parentWidget() == this && !nowShown.contains(view))
            view->hide();
    m_shownCustom = nowShown;
    auto* title = static_cast<BarTitle*>(m_title);
    // With a title view the text is emptied as well as hidden.
    title->set(m_item && !m_item->titleView() ? m_item->title() : QString(), m_titleAttributes.font,
               m_titleAttributes.color.isValid() ? m_titleAttributes.color : QColor(Qt::black));
    title->setVisible(m_item && !m_item->titleView());
    Background::refreshColors(this);
}

// Works inwards from both edges, then gives the title what is left between. In a bar 375 wide, a
// back button of 60 moves left from 16 to 8 + 60 + 8 = 76, while right starts at 359.
void NavigationBar::layoutItems()
{
    const double w = width();
    const double h = kHeight;
    const auto sizeOf = [](QWidget* widget) {
        if (auto* button = dynamic_cast<BarButton*>(widget))
            return button->fitSize();
        // A custom view keeps the size its owner gave it; the size hint serves only when its frame
        // is empty.
        QSizeF size = Geometry::frame(widget).size();
        if (size.isEmpty())
            size = widget->sizeHint();
        return size;
    };
    const auto widgetOf = [this](BarButtonItem* item) -> QWidget* { return m_widgetFor.value(item); };
    double left = kMargin;
    double right = w - kMargin;
    if (m_item) {
        if (m_back) {
            const QSizeF s = static_cast<BarButton*>(m_back)->fitSize();
            // A long back title gets at most a third of the bar and is elided when painted.
            const double width = std::min(s.width(), w / 3);
            Geometry::setFrame(m_back, QRectF(8, 0, width, h));
            left = 8 + width + kSpacing;
        }
        for (BarButtonItem* item : m_item->leftBarButtonItems()) {
            if (item->isFixedSpace()) {
                // Added without the usual spacing, so a negative width pulls the next item towards
                // the edge.
                left += item->width();
                continue;
            }
            QWidget* widget = widgetOf(item);
            // An item may have no widget yet if the item lists changed after the last rebuild.
            if (!widget)
                continue;
            const QSizeF s = sizeOf(widget);
            Geometry::setFrame(widget, QRectF(left, (h - s.height()) / 2, s.width(), s.height()));
            left += s.width() + kSpacing;
        }
        // The first right item ends up outermost, with later ones to its left.
        for (BarButtonItem* item : m_item->rightBarButtonItems()) {
            if (item->isFixedSpace()) {
                right -= item->width();
                continue;
            }
            QWidget* widget = widgetOf(item);
            if (!widget)
                continue;
            const QSizeF s = sizeOf(widget);
            right -= s.width();
            Geometry::setFrame(widget, QRectF(right, (h - s.height()) / 2, s.width(), s.height()));
            right -= kSpacing;
        }
    }
    // Never negative, even when the two sides' items meet or overlap.
    const double available = std::max(0.0, right - left);
    // Centres on the whole bar and shifts only when the sides are in the way. With w 375, left 16
    // and right 250, a width of 200 starts at 87.5, would end at 287.5, and so moves to 50. If
    // neither side fits, left wins.
    const auto centre = [w, left, right](double width) {
        double x = (w - width) / 2;
        if (x < left)
            x = left;
        if (x + width > right)
            x = std::max(left, right - width);
        return x;
    };
    if (m_item && m_item->titleView()) {
        QWidget* view = m_item->titleView();
        QSizeF s = Geometry::frame(view).size();
        if (s.isEmpty())
            s = view->sizeHint();
        // A title view never reaches under the bar's buttons.
        double width = std::min(s.width() > 0 ? s.width() : available, available);
        double height = std::min(s.height() > 0 ? s.height() : h, h);
        // A picture shrinks as a whole, keeping its proportions.
        if (qobject_cast<ImageView*>(view) && s.width() > 0 && s.height() > 0) {
            // The tighter of the two limits sets the scale, and 1.0 prevents enlarging. A picture
            // 200 by 60 with 100 available is halved to 100 by 30 if the bar's height allows it.
            const double scale = std::min({1.0, available / s.width(), h / s.height()});
            width = s.width() * scale;
            height = s.height() * scale;
        }
        Geometry::setFrame(view, QRectF(centre(width), (h - height) / 2, width, height));
    }
    auto* title = static_cast<BarTitle*>(m_title);
    // The 2 extra leave some slack, so a title that fits is not elided over a rounding difference.
    const double titleWidth = std::min(title->textWidth() + 2, available);
    Geometry::setFrame(title, QRectF(centre(titleWidth), 0, titleWidth, h));
}
