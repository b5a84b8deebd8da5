#pragma once

#include <QString>

// ICU regular expressions, as the validators use them. A null text never matches.
namespace IcuRegex {

// True when the pattern matches the whole text.
[[nodiscard]] bool matches(const QString& pattern, const QString& text);
// True when the pattern matches anywhere in the text.
[[nodiscard]] bool contains(const QString& pattern, const QString& text);

}  // namespace IcuRegex
