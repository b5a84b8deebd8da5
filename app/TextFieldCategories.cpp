/*
 * Gives text fields a common look and builds the icon with a divider that can stand at their left.
 */
#include "app/TextFieldCategories.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/kernel/View.h"

namespace TextFieldExtension {

void setTextFieldWithPlaceholderStr(TextField* field, const QString& placeholder)
{
    const QColor faint = QColor::fromRgbF(0, 0, 0, 0.3f);
    field->setPlaceholder(placeholder);
    field->setPlaceholderFont(Fonts::systemFont(16));
    field->setPlaceholderColor(faint);
    field->setTextColor(Qt::black);
    Geometry::setCornerRadius(field, 20.0 / 3.0);
    Geometry::setBorder(field, 2.0 / 3.0, faint);
}

}  // namespace TextFieldExtension

namespace ViewOther {

QWidget* createTextFieldLeftViewWithHeight(double height, const QString& imageName)
{
    // The 10 extra points hold the line and a gap after it. With a height of 30 the view is 40
    // wide, the image covers 0 to 30, the line runs to about 31.3, and some 8.7 points stay empty.
    auto* view = new View(QRectF(0, 0, height + 10, height));
    auto* image = new ImageView(Images::named(imageName), view);
    Geometry::setFrame(image, QRectF(0, 0, height, height));
    image->show();
    auto* line = new View(QRectF(height, 0, 4.0 / 3.0, height), view);
    line->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.1f));
    line->show();
    // No parent is given here, so the caller has to place the view in one or delete it.
    return view;
}

}  // namespace ViewOther
