#pragma once

#include <QList>
#include <QString>

// The emoji tokens of a text: "[:name]", a colon and one or more word characters of any
// script in square brackets. Outside input of any size; the scan is total.
namespace EmojiTokens {

struct Token {
    qsizetype start = 0;
    qsizetype length = 0;
};

// The tokens of text in order, none overlapping, each within text.
[[nodiscard]] QList<Token> tokensIn(const QString& text);

}  // namespace EmojiTokens
