// Emoji tokens in text and back.
#include "chat/MutableAttributedStringEmoji.h"
#include "chat/TOEmojiFaceView.h"
#include "chat/TOEmojiTextAttachment.h"
#include "chat/TOTextView.h"
#include "platform/ui/text/Pasteboard.h"

#include <gtest/gtest.h>

namespace {

QString ch(QChar c)
{
    return QString(c);
}

int attachmentCount(const AttributedString& text)
{
    int n = 0;
    for (const auto& run : text.runs())
        if (run.attributes.attachment)
            ++n;
    return n;
}

TEST(EmojiText, FaceListIsReadAfreshTheCachedCopyOnceAndHasPictures)
{
    const QVariantMap faces = TOEmojiFaceView::localEmojiDict();
    ASSERT_GE(faces.size(), 40);
    EXPECT_EQ(faces, TOEmojiFaceView::emojiDict());
    EXPECT_EQ(&TOEmojiFaceView::emojiDict(), &TOEmojiFaceView::emojiDict());
    EXPECT_EQ(faces.value(QStringLiteral("[:smile]")).toString(), QStringLiteral("emoji_smile"));
    const AttributedString text = MutableAttributedStringEmoji::returnEmojiStrWithText(QStringLiteral("[:smile]"));
    ASSERT_EQ(text.runs().size(), 1u);
    const auto& attachment = *text.runs().front().attributes.attachment;
    const auto emoji = TOEmojiTextAttachment::fromTextAttachment(attachment);
    ASSERT_TRUE(emoji.has_value());
    EXPECT_EQ(emoji->faceStr, QStringLiteral("[:smile]"));
    EXPECT_FALSE(emoji->image.isNull());
    // A square as high as the line, lowered to the descender.
    EXPECT_LT(attachment.bounds.y(), 0);
    EXPECT_DOUBLE_EQ(attachment.bounds.width(), attachment.bounds.height());
    EXPECT_DOUBLE_EQ(attachment.bounds.height(), MutableAttributedStringEmoji::emojiLineHeight());
}

TEST(EmojiText, TokensBecomeAttachmentsAndComeBack)
{
    const QChar obj = QChar::ObjectReplacementCharacter;
    struct Case {
        QString text;
        QString shown;
        int attachments;
    };
    const Case cases[] = {
        {QStringLiteral("hi[:abc]there"), QStringLiteral("hi") + ch(obj) + QStringLiteral("there"), 1},
        {QStringLiteral("[: abc]"), QStringLiteral("[: abc]"), 0},
        {QStringLiteral("[:]"), QStringLiteral("[:]"), 0},
        {QStringLiteral("a[:a_1]"), QStringLiteral("a") + ch(obj), 1},
        {QStringLiteral("[:微笑]!"), ch(obj) + QStringLiteral("!"), 1},
        {QStringLiteral("[:smile][:joy]x"), ch(obj) + ch(obj) + QStringLiteral("x"), 2},
        {QStringLiteral("[:SMILE] [:fire]"), ch(obj) + QStringLiteral(" ") + ch(obj), 2},
        {QString(), QString(), 0},
    };
    for (const Case& c : cases) {
        const AttributedString emoji = MutableAttributedStringEmoji::returnEmojiStrWithText(c.text);
        EXPECT_EQ(emoji.string(), c.shown) << c.text.toStdString();
        EXPECT_EQ(attachmentCount(emoji), c.attachments) << c.text.toStdString();
        EXPECT_EQ(MutableAttributedStringEmoji::getPlainStr(emoji), c.text.isNull() ? QString() : c.text)
            << c.text.toStdString();
        if (!emoji.isEmpty()) {
            EXPECT_EQ(emoji.lineBreakMode(), LineBreakMode::CharWrapping);
        }
    }
}

TEST(EmojiText, UnlistedTokenHasNoPictureAndOtherAttachmentsStay)
{
    const AttributedString unknown = MutableAttributedStringEmoji::returnEmojiStrWithText(QStringLiteral("[:nosuch]"));
    ASSERT_EQ(attachmentCount(unknown), 1);
    const auto emoji = TOEmojiTextAttachment::fromTextAttachment(*unknown.runs().front().attributes.attachment);
    ASSERT_TRUE(emoji.has_value());
    EXPECT_TRUE(emoji->image.isNull());

    AttributedString mixed = MutableAttributedStringEmoji::returnEmojiStrWithText(QStringLiteral("a[:smile]"));
    mixed.append(AttributedString::fromImage(QImage(4, 4, QImage::Format_ARGB32)));
    mixed.appendString(QStringLiteral("b"));
    EXPECT_EQ(MutableAttributedStringEmoji::getPlainStr(mixed),
              QStringLiteral("a[:smile]") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("b"));
}

TEST(EmojiText, AttachmentBoundsFollowTheLine)
{
    TOEmojiTextAttachment emoji;
    emoji.descender = -4;
    EXPECT_EQ(emoji.attachmentBoundsForTextContainer(QRectF(0, 0, 200, 22)), QRectF(0, -4, 22, 22));
}

}  // namespace

TEST(EmojiText, PastedTokensBecomePicturesAtTheStartOfTheSelection)
{
    TOTextView view(QRectF(0, 0, 250, 36));
    view.setText(QStringLiteral("hi"));
    view.setSelectedRange(0, 2);
    Pasteboard::general().setString(QStringLiteral("a[:smile]b[:nosuch]"));
    view.paste();
    // Nothing selected is removed; a listed token is one picture, an unknown one stays text.
    EXPECT_EQ(view.text(), QStringLiteral("a[:smile]b[:nosuch]hi"));
    EXPECT_EQ(view.length(), 1 + 1 + 1 + 9 + 2);
    EXPECT_EQ(attachmentCount(view.mutableAttrString()), 2);

    // A desktop paste (the clipboard's text as the editor hands it over) goes the same way.
    view.setText(QString());
    Pasteboard::general().setString(QStringLiteral("[:smile][:smile]"));
    view.QTextEdit::paste();
    EXPECT_EQ(view.text(), QStringLiteral("[:smile][:smile]"));
    EXPECT_EQ(view.length(), 2);
}

TEST(EmojiText, TextViewOffersNoActionWhileAResponderIsSet)
{
    QWidget parent;
    TOTextView view(QRectF(0, 0, 250, 36), &parent);
    view.setText(QStringLiteral("hello"));
    view.setSelectedRange(0, 0);
    EXPECT_EQ(view.nextResponder(), &parent);
    EXPECT_TRUE(view.canPerformAction(QStringLiteral("paste:")));
    EXPECT_FALSE(view.canPerformAction(QStringLiteral("copy:")));
    view.setSelectedRange(0, 3);
    EXPECT_TRUE(view.canPerformAction(QStringLiteral("copy:")));
    QObject cell;
    view.setResponder(&cell);
    EXPECT_EQ(view.nextResponder(), &cell);
    for (const char* action : {"paste:", "copy:", "cut:", "select:", "selectAll:"})
        EXPECT_FALSE(view.canPerformAction(QString::fromLatin1(action))) << action;
    view.setResponder(nullptr);
    EXPECT_TRUE(view.canPerformAction(QStringLiteral("paste:")));
}
