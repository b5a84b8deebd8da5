#include "wallet/ChangeArt.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <QPainterPath>

namespace ChangeArt {

namespace {

QImage canvas(int size)
{
    QImage img(size * 2, size * 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    img.setDevicePixelRatio(2);
    return img;
}

QImage drawnChangeArt(const QString& name)
{
    const QString base = name.endsWith(QStringLiteral(".png")) ? name.chopped(4) : name;
    if (base == QStringLiteral("checkbox_partial") || base == QStringLiteral("checkbox_unchecked")) {
        QImage img = canvas(22);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = base == QStringLiteral("checkbox_partial");
        p.setPen(QPen(on ? kBlue : QColor(180, 180, 180), 1.5));
        p.setBrush(on ? kBlue : Qt::white);
        p.drawEllipse(QRectF(2, 2, 18, 18));
        if (on) {
            p.setPen(QPen(Qt::white, 2));
            p.drawPolyline(QPolygonF({QPointF(6.5, 11), QPointF(10, 14.5), QPointF(15.5, 7.5)}));
        }
        return img;
    }
    if (base == QStringLiteral("CellGraySelected")) {
        QImage img = canvas(20);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(150, 150, 150), 2));
        p.drawPolyline(QPolygonF({QPointF(4, 10), QPointF(8.5, 14.5), QPointF(16, 5.5)}));
        return img;
    }
    // Round service icons with a sign inside.
    QImage img = canvas(30);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = kBlue;
    QString glyph;
    if (base == QStringLiteral("check_button_select")) {
        fill = QColor(24, 173, 24);
    } else if (base == QStringLiteral("充值")) {
        fill = QColor(250, 160, 40);
        glyph = QStringLiteral("¥");
    } else if (base == QStringLiteral("fukuan") || base == QStringLiteral("shoukaun")) {
        fill = base == QStringLiteral("fukuan") ? QColor(0, 150, 220) : QColor(24, 173, 24);
    } else if (base == QStringLiteral("bank_card")) {
        fill = QColor(213, 80, 71);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(1, 1, 28, 28));
    p.setPen(QPen(Qt::white, 2));
    if (base == QStringLiteral("check_button_select")) {
        p.drawPolyline(QPolygonF({QPointF(8, 15), QPointF(13, 20), QPointF(22, 10)}));
    } else if (base == QStringLiteral("fukuan") || base == QStringLiteral("shoukaun")) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(8, 8, 6, 6));
        p.drawRect(QRectF(16, 8, 6, 6));
        p.drawRect(QRectF(8, 16, 6, 6));
        p.drawRect(QRectF(17, 17, 4, 4));
    } else if (base == QStringLiteral("bank_card")) {
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(7, 9, 16, 12), 2, 2);
        p.drawLine(QPointF(7, 13), QPointF(23, 13));
    } else if (!glyph.isEmpty()) {
        QFont font = p.font();
        font.setPixelSize(16);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 30, 30), Qt::AlignCenter, glyph);
    }
    return img;
}

}  // namespace

double leadingDecimal(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    const double value = std::strtod(bytes.constData(), nullptr);
    return std::isfinite(value) ? value : 0;
}

float leadingFloat(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    const float value = std::strtof(bytes.constData(), nullptr);
    return std::isfinite(value) ? value : 0;
}

bool lacksPayPassword()
{
    // The stored profile first; without one, the state the login wrote beside it.
    UserDefaults& defaults = UserDefaults::standard();
    const QVariantMap info = defaults.dictionaryForKey(QStringLiteral("myInfo"));
    const QString key = QStringLiteral("payInfo");
    if (info.contains(key))
        return Values::string(info.value(key)).isEmpty();
    const QVariant state = defaults.objectForKey(key);
    return state.isValid() && Values::string(state).isEmpty();
}

QImage image(const QString& name)
{
    QImage named = Images::named(name);
    if (named.isNull() && name.endsWith(QStringLiteral(".png")))
        named = Images::named(name.chopped(4));
    return named.isNull() ? drawnChangeArt(name) : named;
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
