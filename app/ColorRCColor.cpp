#include "app/ColorRCColor.h"

#include "app/ColorATColor.h"

#include <QRandomGenerator>

namespace {

enum class Trim { WhitespaceAndNewlines, Whitespace };

bool isTrimmed(QChar c, Trim trim)
{
    if (trim == Trim::Whitespace)
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
    return c.isSpace();
}

QColor parseHex(const QString& input, double alpha, Trim trim)
{
    const QColor clear = QColor::fromRgbF(0, 0, 0, 0);
    qsizetype start = 0;
    qsizetype end = input.size();
    while (start < end && isTrimmed(input.at(start), trim))
        ++start;
    while (end > start && isTrimmed(input.at(end - 1), trim))
        --end;
    QString text = input.mid(start, end - start).toUpper();
    if (text.size() <= 5)
        return clear;
    if (text.startsWith(QLatin1String("0X")))
        text.remove(0, 2);
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    if (text.size() != 6)
        return clear;
    float components[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const uint value = text.mid(i * 2, 2).toUInt(&ok, 16);
        if (!ok)
            return clear;
        components[i] = float(value) / 255.0f;
    }
    return QColor::fromRgbF(components[0], components[1], components[2], float(alpha));
}

}  // namespace

namespace ColorRCColor {

QColor colorWithHexString(const QString& text, double alpha)
{
    return parseHex(text, alpha, Trim::WhitespaceAndNewlines);
}

QImage imageWithColor(const QColor& color)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

}  // namespace ColorRCColor

namespace ColorATColor {

QColor colorWithHexString(const QString& text)
{
    return parseHex(text, 1.0, Trim::Whitespace);
}

QColor colorWithRedValue(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red / 255.0), float(green / 255.0), float(blue / 255.0), 1.0f);
}

QColor randomColor()
{
    auto byte = [] { return float(QRandomGenerator::global()->generate() & 0xFF) / 255.0f; };
    const float r = byte();
    const float g = byte();
    const float b = byte();
    return QColor::fromRgbF(r, g, b, 1.0f);
}

QColor mainColor() { return colorWithHexString(QStringLiteral("ec584e")); }
QColor secondTitleColor() { return colorWithHexString(QStringLiteral("020202")); }
QColor ThirdTitleColor() { return colorWithHexString(QStringLiteral("333333")); }
QColor AtRed() { return colorWithHexString(QStringLiteral("ff1400")); }
QColor AtBlue() { return colorWithHexString(QStringLiteral("00a6ff")); }
QColor AtGray_02() { return colorWithHexString(QStringLiteral("020202")); }
QColor AtGray_66() { return colorWithHexString(QStringLiteral("666666")); }
QColor AtGray_99() { return colorWithHexString(QStringLiteral("999999")); }
QColor AtGray_aa() { return colorWithHexString(QStringLiteral("aaaaaa")); }
QColor AtGray_cc() { return colorWithHexString(QStringLiteral("cccccc")); }
QColor AtGray_e3() { return colorWithHexString(QStringLiteral("e3e3e3")); }
QColor AtGray_f4() { return colorWithHexString(QStringLiteral("f8f8f8")); }

QColor buttonColor_n() { return colorWithHexString(QStringLiteral("a0d8ff")); }
QColor buttonColor_d() { return colorWithHexString(QStringLiteral("d0ecff")); }
QColor greenGrayColor() { return colorWithHexString(QStringLiteral("5DD874")); }
QColor pinkColor() { return colorWithHexString(QStringLiteral("fb6b6b")); }
QColor pinkGrayColor() { return colorWithHexString(QStringLiteral("fc9393")); }

}  // namespace ColorATColor
