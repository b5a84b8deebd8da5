#pragma once

#include "platform/ui/text/AttributedString.h"
#include "platform/ui/kernel/Control.h"
#include "platform/ui/kernel/Decoration.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QString>

#include <optional>

class ImageView;
class Label;

enum class ButtonType {
    Custom,  // white titles, images darkened while pressed
    System,  // tint-coloured titles that fade while pressed
};

// The phone's button: title, title colour, attributed title, image and background image
// per state (normal, highlighted, selected, disabled, and combinations; an unset state
// falls back to selected, then highlighted, then normal), insets for content, title and
// image, and the control events of Control (touch down, up inside, up outside, cancel).
// The image sits left of the title and both are centred as one in the content rect.
// Setting a null title, colour or image for a state clears it (the state falls back).
class Button : public Control {
    Q_OBJECT
public:
    explicit Button(QWidget* parent = nullptr);
    explicit Button(ButtonType type, QWidget* parent = nullptr);
    ~Button() override;

    [[nodiscard]] static Button* buttonWithType(ButtonType type) { return new Button(type); }
    [[nodiscard]] ButtonType buttonType() const { return m_type; }

    void setTitle(const QString& title, ControlState state = ControlStateFlag::Normal);
    [[nodiscard]] QString title(ControlState state = ControlStateFlag::Normal) const;
    [[nodiscard]] QString currentTitle() const;
    void setTitleColor(const QColor& color, ControlState state = ControlStateFlag::Normal);
    [[nodiscard]] QColor titleColor(ControlState state = ControlStateFlag::Normal) const;
    [[nodiscard]] QColor currentTitleColor() const;
    void setAttributedTitle(const AttributedString& title, ControlState state = ControlStateFlag::Normal);
    void setImage(const QImage& image, ControlState state = ControlStateFlag::Normal);
    [[nodiscard]] QImage image(ControlState state = ControlStateFlag::Normal) const;
    [[nodiscard]] QImage currentImage() const;
    void setBackgroundImage(const QImage& image, ControlState state = ControlStateFlag::Normal);
    [[nodiscard]] QImage backgroundImage(ControlState state = ControlStateFlag::Normal) const;
    [[nodiscard]] QImage currentBackgroundImage() const;

    // The title's label (set its font, alignment, line count here) and the image's view.
    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    [[nodiscard]] ImageView* imageView() const { return m_imageView; }

    [[nodiscard]] QMarginsF contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const QMarginsF& insets);
    [[nodiscard]] QMarginsF titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const QMarginsF& insets);
    [[nodiscard]] QMarginsF imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const QMarginsF& insets);

    [[nodiscard]] bool adjustsImageWhenHighlighted() const { return m_adjustsWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool adjusts);
    [[nodiscard]] bool adjustsImageWhenDisabled() const { return m_adjustsWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool adjusts);
    [[nodiscard]] QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor& color);

    [[nodiscard]] double cornerRadius() const { return m_decoration.cornerRadius; }
    // Rounds the background (colour and image) and clips the content to the rounded shape;
    // what lies behind shows in the corners.
    void setCornerRadius(double radius);
    void setBorder(double width, const QColor& color);
    [[nodiscard]] bool clipsToBounds() const { return m_clips; }
    void setClipsToBounds(bool clips);

    [[nodiscard]] QSizeF sizeThatFits(const QSizeF& size) const;
    void sizeToFit();
    // Places the title and the image now (a hidden button does so when it is shown).
    void layoutIfNeeded() { layoutContent(); }
    [[nodiscard]] QSize sizeHint() const override;

    // Where the title and the image go within the content rect (bounds less content insets).
    [[nodiscard]] virtual QRectF titleRectForContentRect(const QRectF& contentRect) const;
    [[nodiscard]] virtual QRectF imageRectForContentRect(const QRectF& contentRect) const;

protected:
    bool event(QEvent* event) override;
    void stateChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    template <class T>
    [[nodiscard]] std::optional<T> lookup(const QHash<int, T>& table, ControlState state) const;
    [[nodiscard]] QSizeF titleSize() const;
    void refresh();
    void layoutContent();

    ButtonType m_type;
    Label* m_titleLabel = nullptr;
    ImageView* m_imageView = nullptr;
    QHash<int, QString> m_titles;
    QHash<int, QColor> m_titleColors;
    QHash<int, AttributedString> m_attributedTitles;
    QHash<int, QImage> m_images;
    QHash<int, QImage> m_backgroundImages;
    QMarginsF m_contentInsets;
    QMarginsF m_titleInsets;
    QMarginsF m_imageInsets;
    bool m_adjustsWhenHighlighted = true;
    bool m_adjustsWhenDisabled = true;
    bool m_clips = false;
    QColor m_tintColor = QColor(0x00, 0x7a, 0xff);
    Decoration m_decoration;
};
