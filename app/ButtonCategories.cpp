#include "app/ButtonCategories.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"

namespace ButtonButtonCreat {

Button* creatButtonWithfillet(Button* button, double radius)
{
    button->setCornerRadius(radius);
    button->setClipsToBounds(true);
    return button;
}

Button* creatButtonWithfilletBorderColorBorderWidth(Button* button, double radius, const QColor& borderColor,
                                                    double borderWidth)
{
    button->setCornerRadius(radius);
    button->setBorder(borderWidth, borderColor);
    button->setClipsToBounds(true);
    return button;
}

Button* creatButtonWithTitle(Button* button, const QString& title)
{
    button->setTitle(title, ControlStateFlag::Normal);
    return button;
}

Button* creatButtonWithTitleBackgroundColorTintColorTitleFont(Button* button, const QString& title,
                                                              const QColor& backgroundColor, const QColor& tintColor,
                                                              const QFont& titleFont)
{
    button->setTitle(title, ControlStateFlag::Normal);
    Geometry::setBackgroundColor(button, backgroundColor);
    button->setTitleColor(tintColor, ControlStateFlag::Normal);
    button->titleLabel()->setFont(titleFont);
    return button;
}

}  // namespace ButtonButtonCreat

namespace ButtonExtension {

Button* createButtonWithNormalImageName(const QString& normal, const QString& highlighted, const QString& selected)
{
    auto* button = new Button(ButtonType::Custom);
    button->setImage(Images::named(normal), ControlStateFlag::Normal);
    button->setImage(Images::named(highlighted), ControlStateFlag::Highlighted);
    button->setImage(Images::named(selected), ControlStateFlag::Selected);
    return button;
}

Button* createTextFieldRightViewWithHeight(double height, const QString& imageName)
{
    auto* button = new Button(ButtonType::Custom);
    Geometry::setFrame(button, QRectF(0, 0, 0.9 * height, height));
    button->setImage(Images::named(imageName), ControlStateFlag::Normal);
    return button;
}

void setButtonWithNormalImageNameStr(Button* button, const QString& normalImage, const QString& selectedImage,
                                     const QColor& normalTitleColor, const QColor& selectedTitleColor, bool selected)
{
    button->setImage(Images::named(normalImage), ControlStateFlag::Normal);
    button->setTitleColor(normalTitleColor, ControlStateFlag::Normal);
    button->setImage(Images::named(selectedImage), ControlStateFlag::Selected);
    button->setTitleColor(selectedTitleColor, ControlStateFlag::Selected);
    // QMarginsF(left, top, right, bottom).
    button->setImageEdgeInsets(QMarginsF(-4, 0, 4, 0));
    button->setTitleEdgeInsets(QMarginsF(4, 0, -4, 0));
    button->setSelected(selected);
}

}  // namespace ButtonExtension
