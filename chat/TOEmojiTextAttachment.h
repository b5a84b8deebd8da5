#pragma once

#include "platform/ui/text/AttributedString.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

// An emoji inside text: the image of one [:name] token, drawn as a square as high as the
// line and lowered to the font's descender line. faceStr is the token it stands for, so the
// text can be turned back into plain text with its tokens. Inside an AttributedString the
// token rides on the attachment's image (its text key), so no other attachment is taken
// for an emoji.
class TOEmojiTextAttachment final {
public:
    double descender = 0;  // negative: below the baseline
    QString faceStr;
    QImage image;  // null when the token is not in the Face list

    // (0, descender, h, h), h being the height of the line the attachment sits on.
    [[nodiscard]] QRectF attachmentBoundsForTextContainer(const QRectF& proposedLineFragment) const;

    // The kit's attachment for a line of lineHeight points.
    [[nodiscard]] TextAttachment textAttachment(double lineHeight) const;
    // The emoji a kit attachment stands for; nothing for attachments of other kinds.
    [[nodiscard]] static std::optional<TOEmojiTextAttachment> fromTextAttachment(const TextAttachment& attachment);
};
