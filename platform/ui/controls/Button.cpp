#include "platform/ui/controls/Button.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QRectF inset(const QRectF& rect, const QMarginsF& insets)
{
    return QRectF(rect.x() + insets.left(), rect.y() + insets.top(), rect.width() - insets.left() - insets.right(),
                  rect.height() - insets.top() - insets.bottom());
}

}  // namespace

Button::Button(QWidget* parent) : Button(ButtonType::Custom, parent) {}

Button::Button(ButtonType type, QWidget* parent) : Control(parent), m_type(type)
{
    Decoration::adopt(this);
    m_imageView = new ImageView(this);
    m_imageView->setContentMode(ContentMode::ScaleAspectFit);
    m_titleLabel = new Label(this);
    m_titleLabel->setFont(Fonts::systemFont(15));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setLineBreakMode(LineBreakMode::TruncatingMiddle);
    refresh();
}

Button::~Button() = default;

template <class T>
std::optional<T> Button::lookup(const QHash<int, T>& table, ControlState state) const
{
    const int s = int(state.toInt());
    if (auto it = table.constFind(s); it != table.constEnd())
        return *it;
    if (state.testFlag(ControlStateFlag::Disabled)) {
        if (auto it = table.constFind(int(ControlStateFlag::Disabled)); it != table.constEnd())
            return *it;
    }
    if (state.testFlag(ControlStateFlag::Selected)) {
        if (auto it = table.constFind(int(ControlStateFlag::Selected)); it != table.constEnd())
            return *it;
    }
    if (state.testFlag(ControlStateFlag::Highlighted)) {
        if (auto it = table.constFind(int(ControlStateFlag::Highlighted)); it != table.constEnd())
            return *it;
    }
    if (auto it = table.constFind(0); it != table.constEnd())
        return *it;
    return std::nullopt;
}

void Button::setTitle(const QString& title, ControlState state)
{
    // A null value clears the state's own value, so it falls back again.
    if (title.isNull())
        m_titles.remove(int(state.toInt()));
    else
        m_titles.insert(int(state.toInt()), title);
    refresh();
}

QString Button::title(ControlState state) const
{
    return m_titles.value(int(state.toInt()));
}

QString Button::currentTitle() const
{
    if (auto attributed = lookup(m_attributedTitles, state()))
        return attributed->string();
    return lookup(m_titles, state()).value_or(QString());
}

void Button::setTitleColor(const QColor& color, ControlState state)
{
    if (!color.isValid())
        m_titleColors.remove(int(state.toInt()));
    else
        m_titleColors.insert(int(state.toInt()), color);
    refresh();
}

QColor Button::titleColor(ControlState state) const
{
    return m_titleColors.value(int(state.toInt()));
}

QColor Button::currentTitleColor() const
{
    const ControlState s = state();
    if (auto color = lookup(m_titleColors, s)) {
        // An unset highlighted colour of a system button fades the normal one.
        if (m_type == ButtonType::System && s.testFlag(ControlStateFlag::Highlighted)
            && !m_titleColors.contains(int(ControlStateFlag::Highlighted)) && !m_titleColors.contains(int(s.toInt()))) {
            QColor faded = *color;
            faded.setAlphaF(faded.alphaF() * 0.2);
            return faded;
        }
        return *color;
    }
    if (m_type == ButtonType::System) {
        if (s.testFlag(ControlStateFlag::Disabled))
            return QColor(0, 0, 0, 64);
        QColor tint = Geometry::adjustedTint(this, m_tintColor);
        if (s.testFlag(ControlStateFlag::Highlighted))
            tint.setAlphaF(0.2);
        return tint;
    }
    return Qt::white;
}

void Button::setAttributedTitle(const AttributedString& title, ControlState state)
{
    m_attributedTitles.insert(int(state.toInt()), title);
    refresh();
}

void Button::setImage(const QImage& image, ControlState state)
{
    if (image.isNull())
        m_images.remove(int(state.toInt()));
    else
        m_images.insert(int(state.toInt()), image);
    refresh();
}

QImage Button::image(ControlState state) const
{
    return m_images.value(int(state.toInt()));
}

QImage Button::currentImage() const
{
    const ControlState s = state();
    const int exact = int(s.toInt());
    QImage image = lookup(m_images, s).value_or(QImage());
    if (image.isNull())
        return image;
    if (s.testFlag(ControlStateFlag::Highlighted) && m_adjustsWhenHighlighted && !m_images.contains(exact)
        && !m_images.contains(int(ControlStateFlag::Highlighted)))
        return Images::darkened(image);
    if (s.testFlag(ControlStateFlag::Disabled) && m_adjustsWhenDisabled && !m_images.contains(exact)
        && !m_images.contains(int(ControlStateFlag::Disabled)))
        return Images::greyed(image);
    return image;
}

void Button::setBackgroundImage(const QImage& image, ControlState state)
{
    if (image.isNull())
        m_backgroundImages.remove(int(state.toInt()));
    else
        m_backgroundImages.insert(int(state.toInt()), image);
    refresh();
}

QImage Button::backgroundImage(ControlState state) const
{
    return m_backgroundImages.value(int(state.toInt()));
}

QImage Button::currentBackgroundImage() const
{
    const ControlState s = state();
    const int exact = int(s.toInt());
    QImage image = lookup(m_backgroundImages, s).value_or(QImage());
    if (image.isNull())
        return image;
    if (s.testFlag(ControlStateFlag::Highlighted) && m_adjustsWhenHighlighted && !m_backgroundImages.contains(exact)
        && !m_backgroundImages.contains(int(ControlStateFlag::Highlighted)))
        return Images::darkened(image);
    if (s.testFlag(ControlStateFlag::Disabled) && m_adjustsWhenDisabled && !m_backgroundImages.contains(exact)
        && !m_backgroundImages.contains(int(ControlStateFlag::Disabled)))
        return Images::greyed(image);
    return image;
}

void Button::setContentEdgeInsets(const QMarginsF& insets)
{
    m_contentInsets = insets;
    layoutContent();
}

void Button::setTitleEdgeInsets(const QMarginsF& insets)
{
    m_titleInsets = insets;
    layoutContent();
}

void Button::setImageEdgeInsets(const QMarginsF& insets)
{
    m_imageInsets = insets;
    layoutContent();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts)
{
    m_adjustsWhenHighlighted = adjusts;
    refresh();
}

void Button::setAdjustsImageWhenDisabled(bool adjusts)
{
    m_adjustsWhenDisabled = adjusts;
    refresh();
}

void Button::setTintColor(const QColor& color)
{
    m_tintColor = color;
    refresh();
}

void Button::setCornerRadius(double radius)
{
    m_decoration.cornerRadius = std::max(0.0, radius);
    // The layer clips the button and its content to the rounded shape. It also keeps Qt from
    // taking a button with a filled background for opaque and leaving what lies behind its
    // corners unpainted.
    Geometry::setCornerRadius(this, m_decoration.cornerRadius);
    update();
}

void Button::setBorder(double width, const QColor& color)
{
    m_decoration.borderWidth = width;
    m_decoration.borderColor = color;
    update();
}

void Button::setClipsToBounds(bool clips)
{
    m_clips = clips;
    update();
}

void Button::stateChanged()
{
    refresh();
}

bool Button::event(QEvent* event)
{
    // A system button's title follows the tint as its superviews dim or brighten it.
    if (event->type() == Geometry::tintAdjustmentEventType() && m_type == ButtonType::System)
        refresh();
    return Control::event(event);
}

void Button::refresh()
{
    const ControlState s = state();
    if (auto attributed = lookup(m_attributedTitles, s)) {
        m_titleLabel->setAttributedText(*attributed);
    } else {
        m_titleLabel->setText(lookup(m_titles, s).value_or(QString()));
        m_titleLabel->setTextColor(currentTitleColor());
    }
    m_imageView->setImage(currentImage());
    layoutContent();
    update();
}

QSizeF Button::titleSize() const
{
    if (m_titleLabel->text().isEmpty())
        return {0, 0};
    return m_titleLabel->sizeThatFits(QSizeF());
}

QRectF Button::imageRectForContentRect(const QRectF& contentRect) const
{
    const QImage image = m_imageView->image();
    if (image.isNull())
        return QRectF(contentRect.center(), QSizeF(0, 0));
    QSizeF imageSize = Images::size(image);
    const QSizeF title = titleSize();
    // The image shrinks (keeping its shape) when it does not fit.
    if (imageSize.width() > contentRect.width() || imageSize.height() > contentRect.height()) {
        const double k = std::min(contentRect.width() / imageSize.width(), contentRect.height() / imageSize.height());
        imageSize *= std::max(0.0, k);
    }
    const double total = std::min(contentRect.width(), imageSize.width() + title.width());
    double x = contentRect.x();
    switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Center:
    case ContentHorizontalAlignment::Fill:
        x += (contentRect.width() - total) / 2.0;
        break;
    case ContentHorizontalAlignment::Right:
        x += contentRect.width() - total;
        break;
    case ContentHorizontalAlignment::Left:
        break;
    }
    double y = contentRect.y() + (contentRect.height() - imageSize.height()) / 2.0;
    if (contentVerticalAlignment() == ContentVerticalAlignment::Top)
        y = contentRect.y();
    else if (contentVerticalAlignment() == ContentVerticalAlignment::Bottom)
        y = contentRect.bottom() - imageSize.height();
    return inset(QRectF(x, y, imageSize.width(), imageSize.height()), m_imageInsets);
}

QRectF Button::titleRectForContentRect(const QRectF& contentRect) const
{
    const QSizeF title = titleSize();
    const QImage image = m_imageView->image();
    const double imageWidth = image.isNull() ? 0.0 : std::min(Images::size(image).width(), contentRect.width());
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::Fill)
        return inset(QRectF(contentRect.x() + imageWidth, contentRect.y(), contentRect.width() - imageWidth,
                            contentRect.height()),
                     m_titleInsets);
    // The insets take their room from what the content rectangle leaves the title, before the
    // title is fitted into it: a title with room to spare keeps its whole width.
    const double left = m_titleInsets.left();
    const double right = m_titleInsets.right();
    const double width = std::max(0.0, std::min(title.width(), contentRect.width() - imageWidth - left - right));
    const double total = imageWidth + left + width + right;
    double x = contentRect.x();
    switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Center:
        x += (contentRect.width() - total) / 2.0;
        break;
    case ContentHorizontalAlignment::Right:
        x += contentRect.width() - total;
        break;
    case ContentHorizontalAlignment::Left:
    case ContentHorizontalAlignment::Fill:
        break;
    }
    x += imageWidth + left;
    const double top = m_titleInsets.top();
    const double bottom = m_titleInsets.bottom();
    const double room = contentRect.height() - top - bottom;
    const double height = std::max(0.0, std::min(title.height(), room));
    double y = contentRect.y() + top + (room - height) / 2.0;
    if (contentVerticalAlignment() == ContentVerticalAlignment::Top)
        y = contentRect.y() + top;
    else if (contentVerticalAlignment() == ContentVerticalAlignment::Bottom)
        y = contentRect.bottom() - bottom - height;
    return QRectF(x, y, width, height);
}

void Button::layoutContent()
{
    const QRectF content = inset(QRectF(rect()), m_contentInsets);
    Geometry::setFrame(m_imageView, imageRectForContentRect(content));
    Geometry::setFrame(m_titleLabel, titleRectForContentRect(content));
    m_imageView->setVisible(!m_imageView->image().isNull());
    m_titleLabel->setVisible(!m_titleLabel->text().isEmpty());
}

QSizeF Button::sizeThatFits(const QSizeF&) const
{
    const QSizeF title = titleSize();
    const QImage image = m_imageView->image();
    const QSizeF imageSize = image.isNull() ? QSizeF(0, 0) : Images::size(image);
    QSizeF size(title.width() + imageSize.width(), std::max(title.height(), imageSize.height()));
    const QImage background = lookup(m_backgroundImages, ControlState(ControlStateFlag::Normal)).value_or(QImage());
    if (!background.isNull() && !Images::isResizable(background)) {
        const QSizeF b = Images::size(background);
        size = size.expandedTo(b);
    }
    size += QSizeF(m_contentInsets.left() + m_contentInsets.right(), m_contentInsets.top() + m_contentInsets.bottom());
    if (m_type == ButtonType::System && !title.isEmpty())
        size.setHeight(std::max(size.height(), 30.0));
    return size;
}

void Button::sizeToFit()
{
    Geometry::setSize(this, sizeThatFits(QSizeF()));
}

QSize Button::sizeHint() const
{
    const QSizeF s = sizeThatFits(QSizeF());
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

void Button::resizeEvent(QResizeEvent* event)
{
    Control::resizeEvent(event);
    layoutContent();
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds(rect());
    m_decoration.paintBackground(painter, this);
    const QImage background = currentBackgroundImage();
    if (!background.isNull()) {
        painter.save();
        if (m_decoration.clips(bounds)) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipPath(m_decoration.shape(bounds));
        }
        Images::draw(painter, bounds, background);
        painter.restore();
    }
    m_decoration.paintBorder(painter, this);
}
