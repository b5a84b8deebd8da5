#include "wallet/ChangeArt.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

namespace ChangeArt {

// The decimal number the text starts with (after blanks), or 0: hexadecimal, "inf" and "nan"
// are no decimal numbers.
QByteArray decimalPrefix(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    const QRegularExpressionMatch match = decimal.match(text);
    return match.hasMatch() ? match.captured(0).toLatin1() : QByteArray("0");
}

double leadingDecimal(const QString& text)
{
    const double value = std::strtod(decimalPrefix(text).constData(), nullptr);
    return std::isfinite(value) ? value : 0;
}

float leadingFloat(const QString& text)
{
    const float value = std::strtof(decimalPrefix(text).constData(), nullptr);
    return std::isfinite(value) ? value : 0;
}

QImage image(const QString& name)
{
    QImage named = Images::named(name);
    if (named.isNull() && name.endsWith(QStringLiteral(".png")))
        named = Images::named(name.chopped(4));
    return named;
}

void setFormButtonOn(Button* button, bool on, const QColor& offColor)
{
    if (!button)
        return;
    Geometry::setBackgroundColor(button, on ? kFormGreen : offColor);
    Geometry::setUserInteractionEnabled(button, on);
}

Label* makeFormLabel(QWidget* parent, const QRectF& frame, const QString& text)
{
    auto* label = new Label(parent);
    label->setFont(Fonts::systemFont(15));
    label->setTextColor(QColor(51, 51, 51));
    label->setText(text);
    Geometry::setFrame(label, frame);
    return label;
}

TextField* makeFormField(QWidget* parent, const QRectF& frame, const QString& name)
{
    auto* field = new TextField(parent);
    field->setObjectName(name);
    field->setFont(Fonts::systemFont(16));
    Geometry::setFrame(field, frame);
    return field;
}

Button* makeMainButton(QWidget* parent, const QRectF& frame, const QString& name, const QString& title,
                       const QColor& offColor)
{
    auto* button = new Button(ButtonType::Custom, parent);
    button->setObjectName(name);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->titleLabel()->setFont(Fonts::systemFont(15));
    button->setCornerRadius(5);
    Geometry::setFrame(button, frame);
    setFormButtonOn(button, false, offColor);
    return button;
}

QWidget* makeFormPanel(QWidget* parent, double y, double width, int rows, double rowHeight)
{
    auto* panel = new QWidget(parent);
    Geometry::setBackgroundColor(panel, Qt::white);
    Geometry::setFrame(panel, QRectF(0, y, width, rows * rowHeight));
    for (int i = 1; i < rows; ++i) {
        auto* line = new QWidget(panel);
        Geometry::setBackgroundColor(line, kLineGrey);
        Geometry::setFrame(line, QRectF(15, i * rowHeight, width - 15, 1));
    }
    return panel;
}

}  // namespace ChangeArt
