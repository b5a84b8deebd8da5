#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class Button;

// Chainable set-up of buttons: each returns the button.
namespace ButtonButtonCreat {
Button* creatButtonWithfillet(Button* button, double radius);
Button* creatButtonWithfilletBorderColorBorderWidth(Button* button, double radius, const QColor& borderColor,
                                                    double borderWidth);
Button* creatButtonWithTitle(Button* button, const QString& title);
Button* creatButtonWithTitleBackgroundColorTintColorTitleFont(Button* button, const QString& title,
                                                              const QColor& backgroundColor, const QColor& tintColor,
                                                              const QFont& titleFont);
}  // namespace ButtonButtonCreat

namespace ButtonExtension {
// A new custom button with the named images (untinted) for normal, highlighted and selected.
Button* createButtonWithNormalImageName(const QString& normal, const QString& highlighted, const QString& selected);
// A new custom button of (0, 0, 0.9 × height, height) with the named image.
Button* createTextFieldRightViewWithHeight(double height, const QString& imageName);
// Images and title colours for normal and selected, image and title 8 points further apart,
// then the selected flag.
void setButtonWithNormalImageNameStr(Button* button, const QString& normalImage, const QString& selectedImage,
                                     const QColor& normalTitleColor, const QColor& selectedTitleColor, bool selected);
}  // namespace ButtonExtension
