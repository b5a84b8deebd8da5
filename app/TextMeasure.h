#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

#include "platform/ui/text/Fonts.h"

// Text measurement for the size helpers: the same layout as Label draws, without any
// rounding, so callers round as their rules say.
namespace TextMeasure {

// Lays the text out within maxWidth (<= 0: unbounded lines), keeping only the lines whose
// bottom lies within maxHeight (at least one) and at most maxLines lines (0: all). Width is
// the widest kept line, capped at maxWidth.
[[nodiscard]] QSizeF measure(const QString& text, const QFont& font, double maxWidth, double maxHeight,
                             double lineSpacing = 0, Fonts::WrapMode wrap = Fonts::WrapMode::Word,
                             int maxLines = 0);

}  // namespace TextMeasure
