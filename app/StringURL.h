#pragma once

#include <QString>

namespace StringURL {

// UTF-8 percent-escaping of the characters not legal in a URL; the characters
// !$&'()*+,-./:;=?@_~%#[] are left as they are, so an existing escape stays.
[[nodiscard]] QString URLEncodedString(const QString& text);

}  // namespace StringURL
