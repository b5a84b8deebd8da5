#pragma once

#include <QColor>
#include <QString>

namespace ColorATColor {

// As ColorRCColor::colorWithHexString at alpha 1, but only blanks and tabs are trimmed:
// a trailing line break makes the text unacceptable (the clear colour).
[[nodiscard]] QColor colorWithHexString(const QString& text);
// Components on the 0–255 scale, not clamped (values above 255 give an extended colour).
[[nodiscard]] QColor colorWithRedValue(double red, double green, double blue);
[[nodiscard]] QColor randomColor();

// The palette.
[[nodiscard]] QColor mainColor();         // ec584e
[[nodiscard]] QColor secondTitleColor();  // 020202
[[nodiscard]] QColor ThirdTitleColor();   // 333333
[[nodiscard]] QColor AtRed();             // ff1400
[[nodiscard]] QColor AtBlue();            // 00a6ff
[[nodiscard]] QColor AtGray_02();         // 020202
[[nodiscard]] QColor AtGray_66();         // 666666
[[nodiscard]] QColor AtGray_99();         // 999999
[[nodiscard]] QColor AtGray_aa();         // aaaaaa
[[nodiscard]] QColor AtGray_cc();         // cccccc
[[nodiscard]] QColor AtGray_e3();         // e3e3e3
[[nodiscard]] QColor AtGray_f4();         // f8f8f8 (sic)

// Five further named colours.
[[nodiscard]] QColor buttonColor_n();  // a0d8ff
[[nodiscard]] QColor buttonColor_d();  // d0ecff
[[nodiscard]] QColor greenGrayColor(); // 5DD874
[[nodiscard]] QColor pinkColor();      // fb6b6b
[[nodiscard]] QColor pinkGrayColor();  // fc9393

}  // namespace ColorATColor
