#pragma once

#include <QString>

class QWidget;
class TextField;

namespace TextFieldExtension {
// Placeholder in system font 16 at black 0.3, black text, corners of 20/3, border of 2/3
// in black 0.3.
void setTextFieldWithPlaceholderStr(TextField* field, const QString& placeholder);
}  // namespace TextFieldExtension

namespace ViewOther {
// A new view of (0, 0, height + 10, height): the named image in a height × height square,
// then a 4/3-point line in black 0.1 to its right.
QWidget* createTextFieldLeftViewWithHeight(double height, const QString& imageName);
}  // namespace ViewOther
