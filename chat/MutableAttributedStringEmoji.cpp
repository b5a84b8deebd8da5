/*
 * Converts between message text with "[:name]" tokens and display text with attachments. On the
 * way in, EmojiTokens finds the tokens, the Face list maps each to an image name and emojiImage
 * loads the picture. Each attachment keeps its token in faceStr, which getPlainStr puts back, so a
 * text survives the round trip even where a token has no picture.
 */
#include "chat/MutableAttributedStringEmoji.h"

#include "chat/EmojiTokens.h"
#include "chat/TOEmojiFaceView.h"
#include "chat/TOEmojiTextAttachment.h"
#include "platform/foundation/Resources.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Fonts.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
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
    // The result is stored even when it is a null image, so a name without a picture is not looked
    // up again.
    const QImage image = name.isEmpty() ? QImage() : Images::named(name);
    images.insert(name, image);
    return image;
}

// The Face list, read again when its file has changed since it was last read; whether it has
// is looked at once a second at most.
const QVariantMap& faceList()
{
    struct Read {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        QVariantMap faces;
        QElapsedTimer checked;
    };
    // One copy for each thread, so no lock is needed. The returned reference holds until the same
    // thread reads the list again.
    thread_local std::optional<Read> read;
    if (read && read->checked.isValid() && read->checked.elapsed() < 1000)
        return read->faces;
    const QString path = Resources::path(QStringLiteral("Face.plist"));
    const QFileInfo file(path);
    const QDateTime modified = path.isEmpty() ? QDateTime() : file.lastModified();
    const qint64 size = path.isEmpty() ? -1 : file.size();
    // A change of path, time or size counts as a new file; otherwise the old list stays and only
    // the one-second clock restarts.
    if (!read || read->path != path || read->modified != modified || read->size != size)
        read = Read{path, modified, size, TOEmojiFaceView::localEmojiDict(), {}};
    read->checked.start();
    return read->faces;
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
    // Null only: an empty but non-null text goes on and still gets its font and line breaking.
    if (text.isNull())
        return {};
    static const double descender = -QFontMetricsF(emojiFont()).descent();
    // The Face list is looked up only for a text that holds a token.
    const QVariantMap* faces = nullptr;
    // Built in one pass, the text between tokens and one attachment a token, in order.
    AttributedString result;
    // The first character not yet copied. For "a[:hi]b" the loop appends "a" and an attachment and
    // sets this to 6, leaving "b" for the tail.
    qsizetype from = 0;
    for (const EmojiTokens::Token& token : EmojiTokens::tokensIn(text)) {
        if (token.start > from)
            result.appendString(text.mid(from, token.start - from));
        TOEmojiTextAttachment emoji;
        emoji.descender = descender;
        emoji.faceStr = text.mid(token.start, token.length);
        if (!faces)
            faces = &faceList();
        // A token that is not listed gives an empty name and so a null image, but still becomes an
        // attachment.
        emoji.image = emojiImage(faces->value(emoji.faceStr).toString());
        result.append(AttributedString::fromAttachment(emoji.textAttachment(emojiLineHeight())));
        from = token.start + token.length;
    }
    if (from < text.size())
        result.appendString(text.mid(from));
    // Set after the last piece is appended, so that both cover the whole text.
    result.setLineBreakMode(LineBreakMode::CharWrapping);
    result.setFont(emojiFont());
    return result;
}

QString getPlainStr(const AttributedString& text)
{
    QString plain = text.string();
    // Runs give positions in the unchanged string, so replacements must be moved by the growth so
    // far. With two "[:hi]" emoji at 0 and 1, the first replacement adds 4 characters and the
    // second goes in at 5.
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
