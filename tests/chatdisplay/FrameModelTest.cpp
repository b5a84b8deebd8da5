// The layout record of chat bubbles.
#include "ChatTestSupport.h"

#include "app/TOGlobals.h"
#include "chat/MutableAttributedStringEmoji.h"
#include "chatdisplay/TOMessageFrameModel.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Screen.h"

#include <gtest/gtest.h>

using namespace chattest;

namespace {

// Own bubbles are placed from the right edge, so their expected positions are written relative to
// this width.
const double W = Screen::kWidth;

class FrameModel : public testing::Test {
protected:
    // message() marks a message as own through its ids alone, so the signed-in user must be kMe
    // before a record is laid out; otherwise the own cases would land on the left.
    void SetUp() override { signInAsMe(); }
    // The record comes back not yet laid out; its rectangles are worked out when a test first
    // reads one.
    static TOMessageFrameModel layout(const std::shared_ptr<TOMessageModel>& m) { return TOMessageFrameModel(m); }
};

TEST_F(FrameModel, NewRecordIsEmpty)
{
    TOMessageFrameModel record;
    EXPECT_EQ(record.cellHeight(), 0);
    EXPECT_TRUE(record.buttonFrame().isNull());
    EXPECT_TRUE(record.timeFrame().isNull());
    EXPECT_FALSE(record.isShowName());
}

TEST_F(FrameModel, WorkedFigures)
{
    // Own one-line text: bubble = measured text + 40, right edge at W - 59, top 53.
    const auto own = message(2, QStringLiteral("Hi"), true);
    const TOMessageFrameModel r = layout(own);
    // Measures the text as the record should, at most 200 wide and in the emoji font, so the
    // figures below do not depend on the metrics of the installed font.
    const QSizeF text = MutableAttributedStringEmoji::returnEmojiStrWithText(QStringLiteral("Hi"))
                            .boundingSize(200, MutableAttributedStringEmoji::emojiFont());
    // The icon ends 10 from the right edge and its bottom is 61 + 44 = 105, the least height of
    // the cell in the last check of this block.
    EXPECT_EQ(r.iconFrame(), QRectF(W - 54, 61, 44, 44));
    EXPECT_EQ(r.timeFrame().y(), 21.5);
    EXPECT_EQ(r.timeFrame().height(), 18);
    EXPECT_DOUBLE_EQ(r.timeFrame().center().x(), W / 2);
    EXPECT_EQ(r.textFrame(), QRectF(20, 20, text.width(), text.height()));
    EXPECT_EQ(r.buttonFrame(), QRectF(W - 59 - (text.width() + 40), 53, text.width() + 40, text.height() + 40));
    // The name is 100 wide and ends at W - 59, flush with the right edge of the bubble.
    EXPECT_EQ(r.nameFrame(), QRectF(W - 159, 61, 100, 10));
    // The bubble ends at 53 + text height + 40, so it decides the cell height as soon as the text
    // is higher than 12; below that the icon's 105 does.
    EXPECT_DOUBLE_EQ(r.cellHeight(), std::max(105.0, r.buttonFrame().bottom()));

    // Others: top 56 without names, 76 with them (group choice on).
    EXPECT_EQ(layout(message(2, QStringLiteral("Hi"), false)).buttonFrame().topLeft(), QPointF(59, 56));
    EXPECT_TRUE(layout(message(2, QStringLiteral("Hi"), false)).nameFrame().isNull());
    // The choice is kept globally per group, not in the message, so it has to be made before the
    // layout and taken back at the end, or later tests with kGroup would get names too.
    TOGlobals::groupShowNameAddGroupIdWith(kGroup);
    const TOMessageFrameModel named = layout(message(2, QStringLiteral("Hi"), false, true));
    EXPECT_TRUE(named.isShowName());
    EXPECT_EQ(named.buttonFrame().topLeft(), QPointF(59, 76));
    EXPECT_EQ(named.nameFrame(), QRectF(59, 61, 100, 10));
    TOGlobals::groupShowNameDeleteGroupIdWith(kGroup);
}

TEST_F(FrameModel, BubbleSizesByKind)
{
    struct Case {
        int type;
        QString content;
        bool own;
        QRectF bubble;
    };
    // Own bubbles end at W - 59 with top 53, others start at 59 with top 56. Empty text leaves the
    // bare margins, 40 by 40. Kind 34 with codes is 140 square whatever its msgString says. Kinds
    // 8, 32 and 44 span the full width on either side, and kind 12 gets a bubble of no size at the
    // usual corner.
    const Case cases[] = {
        {2, QString(), true, QRectF(W - 59 - 40, 53, 40, 40)},
        {34, QStringLiteral("{\"msgCodes\":[[\"a\"]],\"msgString\":\"[x]\"}"), false, QRectF(59, 56, 140, 140)},
        {3, QStringLiteral("http://x/p.png"), true, QRectF(W - 59 - 100, 53, 100, 120)},
        {30, QStringLiteral("{}"), false, QRectF(59, 56, 100, 120)},
        {46, QString(), false, QRectF(59, 56, 100, 120)},
        {16, QStringLiteral("{}"), true, QRectF(W - 59 - 110, 53, 110, 59)},
        {17, QStringLiteral("{}"), false, QRectF(59, 56, 220, 100)},
        {28, QStringLiteral("{}"), true, QRectF(W - 59 - 220, 53, 220, 100)},
        {8, QStringLiteral("{}"), false, QRectF(0, 56, W, 24)},
        {32, QStringLiteral("{}"), true, QRectF(0, 53, W, 24)},
        {44, QStringLiteral("1"), true, QRectF(0, 53, W, 24)},
        {12, QString(), false, QRectF(59, 56, 0, 0)},
    };
    for (const Case& c : cases) {
        const TOMessageFrameModel r = layout(message(c.type, c.content, c.own));
        EXPECT_EQ(r.buttonFrame(), c.bubble) << "type " << c.type;
        // The cell must hold both icon and bubble. For the own message of kind 3 the bubble ends
        // at 53 + 120 = 173, well below the icon, and so sets the height.
        EXPECT_DOUBLE_EQ(r.cellHeight(), std::max(r.iconFrame().bottom(), r.buttonFrame().bottom())) << c.type;
    }
}

TEST_F(FrameModel, LongTextWrapsAtTwoHundredPoints)
{
    const TOMessageFrameModel r = layout(message(2, QString(80, QLatin1Char('w')), false));
    // 240 is the widest text, 200, plus 20 on each side. The height check asks for more than 40 of
    // text beyond the margins, which a single line would not reach.
    EXPECT_LE(r.buttonFrame().width(), 240);
    EXPECT_GT(r.buttonFrame().height(), 80);
    EXPECT_LE(r.textFrame().width(), 200);
}

TEST_F(FrameModel, TranslationGrowsTheBubble)
{
    auto m = message(2, QStringLiteral("Hi"), false);
    const TOMessageFrameModel plain = layout(m);
    m->isTranslateContentShow = true;
    m->translateContent = QStringLiteral("a longer translated line");
    TOMessageFrameModel shown(m);
    // The text starts at 20 inside the bubble, so its height + 20 is its lower edge: the
    // translation follows directly beneath.
    EXPECT_EQ(shown.textTranslateFrame().y(), plain.textFrame().height() + 20);
    EXPECT_GT(shown.buttonFrame().height(), plain.buttonFrame().height());
    // The translated line is wider than "Hi", so it sets the width of the bubble; the 40 are the
    // side margins.
    EXPECT_DOUBLE_EQ(shown.buttonFrame().width(), shown.textTranslateFrame().width() + 40);
    m->isTranslateContentShow = false;
    // The record holds the message as it was set, so clearing the flag changes nothing until the
    // message is handed over again. The bubble must then shrink back with no trace of the
    // translation.
    shown.updateFrameWith(m);
    EXPECT_EQ(shown.buttonFrame(), plain.buttonFrame());
}

TEST_F(FrameModel, HiddenTimeStartsAtNineteen)
{
    auto m = message(2, QStringLiteral("x"), false);
    m->hideTime = true;
    const TOMessageFrameModel r = layout(m);
    EXPECT_TRUE(r.timeFrame().isNull());
    // With the time shown the icon starts at 61, so hiding it moves the content up by 42.
    EXPECT_EQ(r.iconFrame().y(), 19);
}

TEST_F(FrameModel, VoiceSidesCardsAndGroupRename)
{
    const TOMessageFrameModel own = layout(message(16, QStringLiteral("{}"), true));
    // The bubble is 110 wide. Own: margin 20, seconds to 61, gap 10, picture from 71 to 90, margin
    // 20. For others the two swap sides, with the picture from 20 to 39 and the seconds from 49 to
    // 90.
    EXPECT_EQ(own.secondsFrame(), QRectF(20, 20, 41, 18));
    EXPECT_EQ(own.voiceImageViewFrame(), QRectF(71, 20, 19, 18));
    const TOMessageFrameModel other = layout(message(16, QStringLiteral("{}"), false));
    EXPECT_EQ(other.secondsFrame(), QRectF(49, 20, 41, 18));
    EXPECT_EQ(other.voiceImageViewFrame(), QRectF(20, 20, 19, 18));
    EXPECT_EQ(other.readFrame().size(), QSizeF(12, 12));
    EXPECT_EQ(other.voiceTranslationButtonViewFrame().x(), other.buttonFrame().right() + 18);

    TOGlobals::groupShowNameAddGroupIdWith(kGroup);
    // Room for the name differs by kind: with names on, kind 18 starts at 84 and a sticker at 71,
    // where plain text starts at 76.
    EXPECT_EQ(layout(message(18, QStringLiteral("{}"), false, true)).buttonFrame().y(), 61 + 23);
    const TOMessageFrameModel sticker = layout(message(34, QStringLiteral("{\"msgCodes\":[[\"a\"]]}"), false, true));
    EXPECT_EQ(sticker.buttonFrame().y(), 61 + 10);
    TOGlobals::groupShowNameDeleteGroupIdWith(kGroup);
    // Read after the choice is taken back; 61 - 5 = 56 is the usual top for others without names.
    EXPECT_EQ(layout(message(18, QStringLiteral("{}"), false, true)).buttonFrame().y(), 61 - 5);

    const TOMessageFrameModel renamed = layout(message(25, QStringLiteral("{}"), false));
    // A fixed height, as this kind has no bubble to derive it from.
    EXPECT_EQ(renamed.cellHeight(), 65);
    EXPECT_TRUE(renamed.buttonFrame().isNull());
}

TEST_F(FrameModel, StickerWithoutCodesIsMeasuredByItsText)
{
    // Without msgCodes, kind 34 is laid out like a text message with the content of msgString, so
    // both bubbles must be equal. If msgString is missing too, the text counts as empty and the 40
    // by 40 of the margins remain.
    const TOMessageFrameModel sticker = layout(message(34, QStringLiteral("{\"msgString\":\"[:smile]\"}"), false));
    const TOMessageFrameModel text = layout(message(2, QStringLiteral("[:smile]"), false));
    EXPECT_EQ(sticker.buttonFrame(), text.buttonFrame());
    const TOMessageFrameModel missing = layout(message(34, QStringLiteral("{\"other\":1}"), false));
    EXPECT_EQ(missing.buttonFrame().size(), QSizeF(40, 40));
    const TOMessageFrameModel notJson = layout(message(2, QStringLiteral("{broken"), false));
    EXPECT_GT(notJson.textFrame().width(), 0);
}

TEST_F(FrameModel, ContentShowsTheObjectsTextOrItselfAsItStands)
{
    struct Case {
        QString content;
        QString shown;
        bool codes;
    };
    // Only content that parses as a JSON object is looked into; white space before the brace does
    // no harm. Lists, quoted strings, broken JSON and text with an object further on are shown
    // unchanged. An object without msgString shows nothing, not its source.
    const Case cases[] = {
        {QStringLiteral("{\"msgCodes\":[[\"a\"]],\"msgString\":\"hi\"}"), QStringLiteral("hi"), true},
        {QStringLiteral(" \n\t{\"msgString\":\"spaced\"}"), QStringLiteral("spaced"), false},
        {QStringLiteral("{\"other\":1}"), QString(), false},
        {QStringLiteral("{broken"), QStringLiteral("{broken"), false},
        {QStringLiteral("[\"a list\"]"), QStringLiteral("[\"a list\"]"), false},
        {QStringLiteral("\"a string\""), QStringLiteral("\"a string\""), false},
        {QStringLiteral("plain {\"msgString\":\"x\"}"), QStringLiteral("plain {\"msgString\":\"x\"}"), false},
        {QStringLiteral("  "), QStringLiteral("  "), false},
        {QString(), QString(), false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check below fails if the function
        // leaves the flag unwritten.
        bool codes = !c.codes;
        EXPECT_EQ(TOMessageFrameModel::displayTextOfContent(c.content, &codes), c.shown) << c.content.toStdString();
        EXPECT_EQ(codes, c.codes) << c.content.toStdString();
    }
}

TEST_F(FrameModel, LaysOutAtTheFirstReadTheMessageAsItWasSet)
{
    // Nothing is measured until a rectangle or the height is read; what is laid out then is the
    // message as it was set, whatever became of it since.
    const auto m = message(2, QStringLiteral("Hi"), true);
    TOMessageFrameModel record(m);
    EXPECT_FALSE(record.isLaidOut());
    // Either change would show if the record read the message again at layout time: 300 letters
    // would wrap and enlarge the bubble, and the hidden time would move it up.
    m->content = QString(300, QLatin1Char('w'));
    m->hideTime = true;
    EXPECT_EQ(record.buttonFrame(), layout(message(2, QStringLiteral("Hi"), true)).buttonFrame());
    EXPECT_TRUE(record.isLaidOut());

    // A record set again before it was read keeps what the first message's layout left.
    TOMessageFrameModel again(message(2, QStringLiteral("Hi"), false));
    again.setMessage(message(3, QString(), false));
    // Kind 3 sets no text rectangle of its own, so the one from the first message remains,
    // although that message was never read before it was replaced. The bubble already belongs to
    // the second message.
    EXPECT_EQ(again.textFrame(), layout(message(2, QStringLiteral("Hi"), false)).textFrame());
    EXPECT_EQ(again.buttonFrame().size(), QSizeF(100, 120));
}

TEST_F(FrameModel, GuessesTheHeightWithoutLayingOut)
{
    // Kinds without text are guessed exactly; texts from their length, near the measured height.
    struct Case {
        int type;
        QString content;
        bool own;
        bool hideTime;
        bool exact;
    };
    const QString line = QStringLiteral("第%1条 a line of text that wraps. ");
    // The texts cover a short line, one repeated four times, and emoji tokens mixed with wide
    // characters and a line break, which a plain count of characters would misjudge. Empty text is
    // exact because only the margins remain.
    const Case cases[] = {
        {3, QStringLiteral("https://127.0.0.1:1/p.png"), true, false, true},
        {16, QStringLiteral("{}"), false, true, true},
        {17, QStringLiteral("{}"), false, false, true},
        {28, QStringLiteral("{}"), true, true, true},
        {8, QStringLiteral("{}"), false, false, true},
        {25, QStringLiteral("{}"), false, false, true},
        {34, QStringLiteral("{\"msgCodes\":[[\"a\"]]}"), false, false, true},
        {2, QString(), true, false, true},
        {2, line.arg(1), false, false, false},
        {2, line.arg(7).repeated(4), true, true, false},
        {2, QStringLiteral("[:smile][:joy] 一二三四五六七八九十一二三四五六七八九十\nshort"), false, false, false},
    };
    for (const Case& c : cases) {
        auto m = message(c.type, c.content, c.own);
        m->hideTime = c.hideTime;
        const TOMessageFrameModel r(m);
        // Must be asked before cellHeight, which lays the record out; after that the estimate
        // would simply be the true height and prove nothing.
        const double guess = r.estimatedCellHeight();
        EXPECT_FALSE(r.isLaidOut()) << c.type << " " << c.content.toStdString();
        const double height = r.cellHeight();
        if (c.exact)
            EXPECT_DOUBLE_EQ(guess, height) << c.type << " " << c.content.toStdString();
        else
            EXPECT_NEAR(guess, height, 0.25 * height) << c.content.toStdString();
        // Once laid out, the guess is the height.
        EXPECT_DOUBLE_EQ(r.estimatedCellHeight(), height) << c.type << " " << c.content.toStdString();
    }
}

}  // namespace
