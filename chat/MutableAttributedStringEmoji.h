#pragma once

#include "platform/ui/text/AttributedString.h"

#include <QFont>
#include <QString>

// Emoji tokens in text: "[:name]" (a colon and one or more word characters of any script
// in square brackets). Messages travel with the tokens; shown or edited text carries one
// TOEmojiTextAttachment character in place of each token.
namespace MutableAttributedStringEmoji {

// Text to emoji text: each token becomes one attachment with the Face list's image (none
// when the token is not listed); the whole text gets character wrapping and the system
// font of 16 points. A null text gives an empty result.
[[nodiscard]] AttributedString returnEmojiStrWithText(const QString& text);

// Emoji text back to plain text: each emoji attachment becomes its token again; other
// attachments stay as the object-replacement character.
[[nodiscard]] QString getPlainStr(const AttributedString& text);

// The font emoji text is set in, and the height of one of its lines.
[[nodiscard]] QFont emojiFont();
[[nodiscard]] double emojiLineHeight();

}  // namespace MutableAttributedStringEmoji
