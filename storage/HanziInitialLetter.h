#pragma once

// The initial of a name's first character for the A–Z index: for a CJK ideograph from
// U+4E00 to U+9FA5 the lower-case first letter of its Mandarin reading in pinyin (a table
// made from ICU's Han-Latin transliteration, with fixed readings for a few characters that have
// several); any other code unit comes back unchanged. Safe from any thread.
[[nodiscard]] char16_t hanziInitialLetter(char16_t codeUnit);

class QString;

// The section key of a name: "A" to "Z" by the initial of its first UTF-16 code unit, "#"
// for an empty name or any other first character.
[[nodiscard]] QString indexKeyForName(const QString& name);
