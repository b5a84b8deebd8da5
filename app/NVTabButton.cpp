#include "app/NVTabButton.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

NVTabButton::NVTabButton(QWidget* parent) : Button(ButtonType::Custom, parent)
{
    setTitleColor(QColor::fromRgbF(0.88f, 0.88f, 0.88f, 1.0f), ControlStateFlag::Normal);
    setTitleColor(Qt::white, ControlStateFlag::Selected);
    titleLabel()->setFont(Fonts::systemFont(18));
}

void NVTabButton::setHighlighted(bool)
{
}
