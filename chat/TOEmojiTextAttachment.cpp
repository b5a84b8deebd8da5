#include "chat/TOEmojiTextAttachment.h"

#include <QHash>

namespace {

const QString kTokenKey = QStringLiteral("TOEmojiTextAttachment.faceStr");
const QString kBlankKey = QStringLiteral("TOEmojiTextAttachment.blank");

// One tagged image a token and picture, shared by every occurrence.
QImage taggedImage(const QString& token, const QImage& image)
{
    static QHash<QString, QImage> tagged;
    const QString key = token + QLatin1Char('\n') + QString::number(image.cacheKey());
    const auto it = tagged.constFind(key);
    if (it != tagged.constEnd())
        return *it;
    QImage result = image;
    if (result.isNull()) {
        result = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::transparent);
        result.setText(kBlankKey, QStringLiteral("1"));
    }
    result.setText(kTokenKey, token);
    tagged.insert(key, result);
    return result;
}

}  // namespace

QRectF TOEmojiTextAttachment::attachmentBoundsForTextContainer(const QRectF& proposedLineFragment) const
{
    const double h = proposedLineFragment.height();
    return QRectF(0, descender, h, h);
}

TextAttachment TOEmojiTextAttachment::textAttachment(double lineHeight) const
{
    TextAttachment attachment;
    attachment.image = taggedImage(faceStr, image);
    attachment.bounds = attachmentBoundsForTextContainer(QRectF(0, 0, 0, lineHeight));
    return attachment;
}

std::optional<TOEmojiTextAttachment> TOEmojiTextAttachment::fromTextAttachment(const TextAttachment& attachment)
{
    const QString token = attachment.image.text(kTokenKey);
    if (token.isEmpty())
        return std::nullopt;
    TOEmojiTextAttachment emoji;
    emoji.faceStr = token;
    emoji.descender = attachment.bounds.y();
    if (attachment.image.text(kBlankKey).isEmpty())
        emoji.image = attachment.image;
    return emoji;
}
