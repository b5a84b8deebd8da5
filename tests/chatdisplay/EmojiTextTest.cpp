// Emoji tokens in text and back.
#include "chat/EmojiTokens.h"
#include "chat/MutableAttributedStringEmoji.h"
#include "chat/TOEmojiFaceView.h"
#include "chat/TOEmojiTextAttachment.h"
#include "chat/TOTextView.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/UiIntegration.h"
#include "platform/ui/text/EditMenu.h"
#include "platform/ui/text/Pasteboard.h"
#include "UiDriver.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

QString ch(QChar c)
{
    return QString(c);
}

// Counts runs, not characters, so it equals the number of attachments only while neighbouring
// attachments keep separate runs. "[:smile][:joy]x" must give 2 here, which fails if the two ever
// share one run.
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
    // localEmojiDict returns the list by value and is compared by content; the next line compares
    // addresses, so emojiDict has to hand out a reference to one lasting object and not build a
    // map per call.
    EXPECT_EQ(faces, TOEmojiFaceView::emojiDict());
    EXPECT_EQ(&TOEmojiFaceView::emojiDict(), &TOEmojiFaceView::emojiDict());
    EXPECT_EQ(faces.value(QStringLiteral("[:smile]")).toString(), QStringLiteral("emoji_smile"));
    const AttributedString text = MutableAttributedStringEmoji::returnEmojiStrWithText(QStringLiteral("[:smile]"));
    // ASSERT, not EXPECT, because the next line takes the first run and dereferences its
    // attachment; going on with no runs would crash the test program.
    ASSERT_EQ(text.runs().size(), 1u);
    const auto& attachment = *text.runs().front().attributes.attachment;
    const auto emoji = TOEmojiTextAttachment::fromTextAttachment(attachment);
    ASSERT_TRUE(emoji.has_value());
    EXPECT_EQ(emoji->faceStr, QStringLiteral("[:smile]"));
    EXPECT_FALSE(emoji->image.isNull());
    // A square as high as the line, lowered to the descender.
    EXPECT_LT(attachment.bounds.y(), 0);
    // The size is tied to emojiLineHeight and not to a number, so the check holds with whatever
    // font the platform supplies.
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
    // A name needs at least one character and no space: "[:]" and "[: abc]" stay text, while
    // digits, underscores, capitals and Chinese characters are accepted. An accepted token shrinks
    // to one object replacement character, so the 13 characters of "hi[:abc]there" are shown as 8.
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
        // The way back has to restore the exact token from the attachment, since the shown string
        // holds just a placeholder character for it.
        EXPECT_EQ(MutableAttributedStringEmoji::getPlainStr(emoji), c.text.isNull() ? QString() : c.text)
            << c.text.toStdString();
        if (!emoji.isEmpty()) {
            EXPECT_EQ(emoji.lineBreakMode(), LineBreakMode::CharWrapping);
        }
    }
}

TEST(EmojiText, BuiltInOnePassAsTokenByTokenReplacementBuildsIt)
{
    // Replacing each token in turn in the whole text, as the conversion is described, gives the
    // same emoji text, also for a long text of tokens side by side.
    QString many;
    // The three pieces cover the awkward joints: a token directly after another, a token followed
    // by a letter, and an unlisted token between spaces. Each piece holds exactly one token, which
    // is why the last check of this test expects 300 attachments.
    for (int i = 0; i < 300; ++i)
        many += i % 3 == 0 ? QStringLiteral("[:smile]") : (i % 3 == 1 ? QStringLiteral("[:joy]x") : QStringLiteral(" [:nosuch] "));
    const QString texts[] = {QStringLiteral("hi[:abc]there"), QStringLiteral("[:smile][:joy]"),
                             QStringLiteral("no tokens at all"), QStringLiteral("[:微笑]!"), QString(), many};
    for (const QString& text : texts) {
        const AttributedString built = MutableAttributedStringEmoji::returnEmojiStrWithText(text);
        AttributedString replaced(text);
        // Sums up how far the text has shrunk. Token positions refer to the original text, but a
        // replaced token of length n leaves one character, so later ones move left by n - 1. For
        // "[:smile][:joy]" the first replacement (length 8) makes shift 7, and the second token,
        // at 8, is replaced at 1.
        int shift = 0;
        int at = 0;
        for (const auto& token : EmojiTokens::tokensIn(text)) {
            // Steps over the plain text runs to the next attachment. Tokens and attachments are
            // paired purely by order, so built must hold an attachment run for each token that
            // tokensIn finds.
            while (!built.runs()[size_t(at)].attributes.attachment)
                ++at;
            // Reuses the attachment of the built text, so the comparison below judges positions
            // and attributes, not whether two separately made attachments are equal. The increment
            // makes the next token start its search after this run.
            AttributedString one = AttributedString::fromAttachment(*built.runs()[size_t(at++)].attributes.attachment);
            replaced.replaceCharacters(int(token.start) - shift, int(token.length), one);
            shift += int(token.length) - 1;
        }
        // A null text is expected back without any attributes. For other texts the mode and font
        // are set after the replacements, so that they cover the inserted attachment characters as
        // well as the letters around them.
        if (!text.isNull()) {
            replaced.setLineBreakMode(LineBreakMode::CharWrapping);
            replaced.setFont(MutableAttributedStringEmoji::emojiFont());
        }
        EXPECT_TRUE(built == replaced) << text.left(40).toStdString();
        EXPECT_EQ(MutableAttributedStringEmoji::getPlainStr(built), text.isNull() ? QString() : text);
    }
    EXPECT_EQ(attachmentCount(MutableAttributedStringEmoji::returnEmojiStrWithText(many)), 300);
}

TEST(EmojiText, UnlistedTokenHasNoPictureAndOtherAttachmentsStay)
{
    // An unlisted name still becomes an attachment that carries its token; it merely has no image.
    // The token can therefore be restored even though there is nothing to draw.
    const AttributedString unknown = MutableAttributedStringEmoji::returnEmojiStrWithText(QStringLiteral("[:nosuch]"));
    ASSERT_EQ(attachmentCount(unknown), 1);
    const auto emoji = TOEmojiTextAttachment::fromTextAttachment(*unknown.runs().front().attributes.attachment);
    ASSERT_TRUE(emoji.has_value());
    EXPECT_TRUE(emoji->image.isNull());

    AttributedString mixed = MutableAttributedStringEmoji::returnEmojiStrWithText(QStringLiteral("a[:smile]"));
    mixed.append(AttributedString::fromImage(QImage(4, 4, QImage::Format_ARGB32)));
    mixed.appendString(QStringLiteral("b"));
    // getPlainStr must tell the two attachments apart: the emoji turns back into its token, while
    // the ordinary image, which has no token, stays an object replacement character.
    EXPECT_EQ(MutableAttributedStringEmoji::getPlainStr(mixed),
              QStringLiteral("a[:smile]") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("b"));
}

TEST(EmojiText, AttachmentBoundsFollowTheLine)
{
    TOEmojiTextAttachment emoji;
    emoji.descender = -4;
    // The side of the square is the line height, 22, and y is the descender, -4; the container's
    // width of 200 plays no part.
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
    // "a", one picture, "b", the nine characters of "[:nosuch]" and "hi" make 14 positions.
    EXPECT_EQ(view.length(), 1 + 1 + 1 + 9 + 2);
    // Two, although the editor itself holds one picture: the text given by mutableAttrString has
    // an attachment for the unknown token too, as returnEmojiStrWithText makes one.
    EXPECT_EQ(attachmentCount(view.mutableAttrString()), 2);

    // A desktop paste (the clipboard's text as the editor hands it over) goes the same way.
    view.setText(QString());
    Pasteboard::general().setString(QStringLiteral("[:smile][:smile]"));
    // Calls the base class by name to get past TOTextView's own paste. QTextEdit::paste passes the
    // clipboard to the virtual insertFromMimeData, so tokens have to be converted on that path as
    // well.
    view.QTextEdit::paste();
    EXPECT_EQ(view.text(), QStringLiteral("[:smile][:smile]"));
    EXPECT_EQ(view.length(), 2);
}

TEST(EmojiText, TextViewOffersNoActionWhileAResponderIsSet)
{
    QWidget parent;
    TOTextView view(QRectF(0, 0, 250, 36), &parent);
    view.setText(QStringLiteral("hello"));
    // With just a caret there is nothing to copy, so "copy:" is refused until the selection below
    // covers three characters.
    view.setSelectedRange(0, 0);
    EXPECT_EQ(view.nextResponder(), &parent);
    EXPECT_TRUE(view.canPerformAction(QStringLiteral("paste:")));
    EXPECT_FALSE(view.canPerformAction(QStringLiteral("copy:")));
    view.setSelectedRange(0, 3);
    EXPECT_TRUE(view.canPerformAction(QStringLiteral("copy:")));
    // A bare QObject implements no actions, so neither the input nor the responder can answer for
    // the five actions that follow.
    QObject cell;
    view.setResponder(&cell);
    EXPECT_EQ(view.nextResponder(), &cell);
    for (const char* action : {"paste:", "copy:", "cut:", "select:", "selectAll:"})
        EXPECT_FALSE(view.canPerformAction(QString::fromLatin1(action))) << action;
    // Gives the input its own actions back. It also drops the pointer while cell is alive; cell is
    // declared after view and is destroyed before it.
    view.setResponder(nullptr);
    EXPECT_TRUE(view.canPerformAction(QStringLiteral("paste:")));
}

namespace {

// A link after the input in the responder chain that copies by itself.
class CopyingResponder final : public QObject, public EditActionResponder {
public:
    bool canPerformAction(const QString& action) const override { return action == QLatin1String("copy:"); }
    // Records the action and leaves the pasteboard alone, which lets the test below tell the
    // responder's copy from the input's.
    void performAction(const QString& action) override { performed.append(action); }
    QStringList performed;
};

// Gives an empty list when no menu is visible, so a case without titles passes only if nothing is
// shown.
QStringList menuTitles()
{
    QStringList titles;
    if (EditMenu::shared().isMenuVisible())
        for (const auto& item : EditMenu::shared().menuItems())
            titles.append(item.title);
    return titles;
}

// Translates the keys before they are compared, so the cases hold in whatever language
// UiIntegration::tr delivers.
QStringList localized(const QStringList& keys)
{
    QStringList out;
    for (const QString& key : keys)
        out.append(UiIntegration::tr(key));
    return out;
}

}  // namespace

TEST(EmojiText, InputEditMenuAlwaysOffersPasteAndNothingOfItsOwnWhileAResponderIsSet)
{
    using namespace testsupport;
    auto* screen = new ViewController;
    showInWindow(screen);
    auto* view = new TOTextView(QRectF(20, 120, 250, 36), screen->view());
    view->show();
    settle();
    CopyingResponder copier;
    QObject silent;
    struct Case {
        const char* what;
        QString text;
        int selected;  // characters selected from the start
        QObject* responder;
        QStringList titles;  // keys, in menu order; empty: no menu
    };
    // A caret in text offers selecting, a selection offers cut and copy, and paste is there even
    // with an empty clipboard. Once a responder is set, the input's items are gone, paste
    // included: what remains is what the responder can perform, and if that is nothing, no menu
    // opens.
    const Case cases[] = {
        {"empty, nothing to paste", QString(), 0, nullptr, {QStringLiteral("粘贴")}},
        {"text, caret", QStringLiteral("hello"), 0, nullptr, {QStringLiteral("选择"), QStringLiteral("全选"), QStringLiteral("粘贴")}},
        {"text, selection", QStringLiteral("hello"), 5, nullptr, {QStringLiteral("剪切"), QStringLiteral("复制"), QStringLiteral("粘贴")}},
        {"responder without actions", QStringLiteral("hello"), 5, &silent, {}},
        {"responder that copies", QStringLiteral("hello"), 5, &copier, {QStringLiteral("复制")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied in each round, so that the paste item cannot be owed to text left on the
        // clipboard.
        QGuiApplication::clipboard()->clear();
        view->setResponder(c.responder);
        view->setText(c.text);
        // Comes after setText because the range refers to the new text; 5 covers the whole of
        // "hello".
        view->setSelectedRange(0, c.selected);
        // The menu that a long press shows for this selection.
        (void)view->showEditMenu();
        EXPECT_EQ(menuTitles(), localized(c.titles));
        // The menu is shared by all cases. Left open, the one from "text, selection" would still
        // be read in the next case, which expects none.
        if (EditMenu::shared().isMenuVisible())
            EditMenu::shared().setMenuVisible(false);
    }
    // The responder's item runs on the responder, not on the input.
    view->setResponder(&copier);
    view->setText(QStringLiteral("hello"));
    view->setSelectedRange(0, 5);
    ASSERT_TRUE(view->showEditMenu());
    tap(EditMenu::shared().itemButton(UiIntegration::tr(QStringLiteral("复制"))));
    EXPECT_EQ(copier.performed, QStringList{QStringLiteral("copy:")});
    // The last round of the loop cleared the clipboard and copier merely records, so any string
    // here would mean that the input had copied too.
    EXPECT_FALSE(Pasteboard::general().hasStrings());

    // Without a responder: a long press on the empty input, then "粘贴", pastes tokens as pictures.
    view->setResponder(nullptr);
    view->setText(QString());
    Pasteboard::general().setString(QStringLiteral("a[:smile]"));
    longPress(view);
    ASSERT_TRUE(EditMenu::shared().isMenuVisible());
    tap(EditMenu::shared().itemButton(UiIntegration::tr(QStringLiteral("粘贴"))));
    EXPECT_EQ(view->text(), QStringLiteral("a[:smile]"));
    EXPECT_EQ(attachmentCount(view->mutableAttrString()), 1);
    // "全选" then "复制" puts the text with its token back on the pasteboard.
    Pasteboard::general().setString(QString());
    // Puts a bare caret at the end, since select all is offered for a caret and not for a
    // selection.
    view->setSelectedRange(view->length(), 0);
    ASSERT_TRUE(view->showEditMenu());
    tap(EditMenu::shared().itemButton(UiIntegration::tr(QStringLiteral("全选"))));
    // The menu has to be opened again: the first one was made for the caret and has no copy item,
    // the new one is made for the selection.
    ASSERT_TRUE(view->showEditMenu());
    tap(EditMenu::shared().itemButton(UiIntegration::tr(QStringLiteral("复制"))));
    EXPECT_EQ(Pasteboard::general().string(), QStringLiteral("a[:smile]"));
}

