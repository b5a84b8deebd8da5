#include "chat/MutableAttributedStringEmoji.h"

#include "chat/EmojiTokens.h"
#include "chat/TOEmojiFaceView.h"
#include "chat/TOEmojiTextAttachment.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/images/Images.h"

#include <QFontMetricsF>
#include <QHash>

#include <optional>

namespace MutableAttributedStringEmoji {

namespace {

// Emoji images by name, decoded once.
QImage emojiImage(const QString& name)
{
    static QHash<QString, QImage> images;
    const auto it = images.constFind(name);
    if (it != images.constEnd())
        return *it;
    const QImage image = name.isEmpty() ? QImage() : Images::named(name);
    images.insert(name, image);
    return image;
}

}  // namespace

QFont emojiFont()
{
    return Fonts::systemFont(16);
}

double emojiLineHeight()
{
    static const double height = Fonts::lineHeight(emojiFont());
    return height;
}

AttributedString returnEmojiStrWithText(const QString& text)
{
    if (text.isNull())
        return {};
    static const double descender = -QFontMetricsF(emojiFont()).descent();
    // The Face list is read afresh, but only for a text that holds a token.
    std::optional<QVariantMap> faces;
    AttributedString result(text);
    int shift = 0;
    for (const EmojiTokens::Token& token : EmojiTokens::tokensIn(text)) {
        const int location = int(token.start);
        const int length = int(token.length);
        TOEmojiTextAttachment emoji;
        emoji.descender = descender;
        emoji.faceStr = result.string().mid(location - shift, length);
        if (!faces)
            faces = TOEmojiFaceView::localEmojiDict();
        emoji.image = emojiImage(faces->value(emoji.faceStr).toString());
        result.replaceCharacters(location - shift, length,
                                 AttributedString::fromAttachment(emoji.textAttachment(emojiLineHeight())));
        shift += length - 1;
    }
    result.setLineBreakMode(LineBreakMode::CharWrapping);
    result.setFont(emojiFont());
    return result;
}

QString getPlainStr(const AttributedString& text)
{
    QString plain = text.string();
    int shift = 0;
    for (const AttributedString::Run& run : text.runs()) {
        const auto& attachment = run.attributes.attachment;
        if (!attachment)
            continue;
        const auto emoji = TOEmojiTextAttachment::fromTextAttachment(*attachment);
        if (!emoji)
            continue;
        plain.replace(run.start + shift, run.length, emoji->faceStr);
        shift += int(emoji->faceStr.size()) - run.length;
    }
    return plain;
}

}  // namespace MutableAttributedStringEmoji
