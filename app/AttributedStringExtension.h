#pragma once

#include "platform/ui/text/AttributedString.h"

// Styled texts (nothing in the app calls them at present).
namespace AttributedStringExtension {

// Black at 0.6, system font 16; the first line (before the first "\n") black.
[[nodiscard]] AttributedString returnAttributedStrToChangeTextColorWithText(const QString& text);
// Black at 0.6, system font 16; the count between "今日你已经完成签到" and the first "次"
// after it in red, bold italic Times of 40 points.
[[nodiscard]] AttributedString changeTextColorWithText(const QString& text);
// Black, system font 20; from the first "（" through the first "）" after it in 14 points.
[[nodiscard]] AttributedString returnAttributedStrToChangeTextFontWithText(const QString& text);

}  // namespace AttributedStringExtension
