/*
 * Shows the translation popup over a plain screen and checks its layout, its replacement by a
 * later card, its scrolling, its closing and its hold on touches. The popup is one shared object,
 * so TearDown closes it and a card left by one test can't be found by the next. Most steps follow
 * one path: hand the popup a model or an error text, let the event loop settle, then look widgets
 * up by name or text and compare their geometry. Settling must come before the lookup, since the
 * checks read what is on screen at that moment.
 */
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "translation/ToShowTextTranslit.h"

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class TranslitPopupTest : public testing::Test {
protected:
    // A fresh root controller goes in for each test, and its view is named so that a test can put
    // its own widgets below the popup.
    void SetUp() override
    {
        Window* window = AppDelegate::sharedInstance().ensureWindow();
        auto* root = new ViewController;
        root->view()->setObjectName("behind");
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
    }
    void TearDown() override { ToShowTextTranslit::defaultProcessor().close(); }

    // Looks the list up afresh on each call, because showing another model replaces the card.
    // Gives null when no card is up or the named object isn't a TableView.
    static TableView* table() { return qobject_cast<TableView*>(findByName("translitTable")); }
};

TEST_F(TranslitPopupTest, ResultCardShowsBothTextsInRowsOfAtLeastHalfTheArea)
{
    struct Case {
        const char* name;
        QString src;
        QString dst;
    };
    const Case cases[] = {
        {"translit-result", QString::fromUtf8("今天下午三点开会"), "We have a meeting at three this afternoon"},
        {"translit-empty", QString(), QString()},
        {"translit-long", "Hello", QString("A long translated line that wraps. ").repeated(12)},
    };
    ToShowTextTranslit& popup = ToShowTextTranslit::defaultProcessor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popup.toShowTextTranslitWithTranslationModel(TKTranslationModel{c.src, "zh", c.dst, "en"});
        settle();
        ASSERT_TRUE(findByText(AppLocalizedString("语音转文字")));
        ASSERT_TRUE(table());
        EXPECT_EQ(table()->numberOfRowsInSection(0), 2);
        // The popup is asked directly for the heights. 110 is half of the list's 220 points, so
        // two short rows fill the area exactly.
        const double row0 = popup.tableViewHeightForRowAtIndexPath(table(), IndexPath::forRow(0, 0));
        const double row1 = popup.tableViewHeightForRowAtIndexPath(table(), IndexPath::forRow(1, 0));
        EXPECT_GE(row0, 110);
        // Of the three cases only the last passes 200 characters: 35 times 12 is 420, against 41
        // and 0.
        if (c.dst.size() > 200) {
            EXPECT_GT(row1, 110);
        } else {
            EXPECT_EQ(row1, 110);
        }
        if (!c.src.isEmpty()) {
            EXPECT_TRUE(findByText(c.src));
        }
        EXPECT_EQ(Geometry::frame(popup.card()).size(), QSizeF(375 - 120, 260));
        screenshot(c.name);
    }
    // Each show replaced the one before: one background is up.
    EXPECT_EQ(findAllByText(AppLocalizedString("语音转文字")).size(), 1);
    tap(findByName("translitClose"));
    settle();
    EXPECT_FALSE(findByText(AppLocalizedString("语音转文字")));
    // Closing takes the card down but keeps the model last shown, here that of the third case.
    EXPECT_EQ(popup.model().dstText, cases[2].dst);
}

// A translation longer than the card scrolls inside the 220-point list: a drag brings its last
// line into view.
TEST_F(TranslitPopupTest, ALongTranslationScrollsToItsEndInsideTheCard)
{
    ToShowTextTranslit& popup = ToShowTextTranslit::defaultProcessor();
    const QString ending = "THE LAST WORDS";
    popup.toShowTextTranslitWithTranslationModel(
        TKTranslationModel{"Hello", "zh", QString("A long translated line that wraps. ").repeated(12) + ending, "en"});
    settle();
    TableView* list = table();
    ASSERT_TRUE(list);
    const double shownHeight = Geometry::bounds(list).height();
    EXPECT_EQ(shownHeight, 220);
    // Without content taller than the list the drags below would prove nothing, so the test stops
    // here.
    ASSERT_GT(list->contentSize().height(), shownHeight);
    const QRectF onScreen = Geometry::convertRect(Geometry::bounds(list), list, nullptr);
    // A drag runs from 10 points above the bottom edge to 10 below the top, 200 points of the 220.
    // Four give up to 800 points of travel, and the offset must then rest at the end.
    for (int drags = 0; drags < 4; ++drags) {
        dragOnClock(QPointF(onScreen.center().x(), onScreen.bottom() - 10), QPointF(onScreen.center().x(), onScreen.top() + 10),
                    8, 16, 200);
        settle();
    }
    EXPECT_NEAR(list->contentOffset().y(), list->contentSize().height() - shownHeight, 1);
    // The row with the translation ends inside the card, its last words drawn there.
    Label* translation = nullptr;
    for (Label* label : findAllByType<Label>())
        if (label->text().endsWith(ending))
            translation = label;
    ASSERT_TRUE(translation);
    const QRectF lastLine = Geometry::convertRect(Geometry::bounds(translation), translation, nullptr);
    EXPECT_LE(lastLine.bottom(), onScreen.bottom() + 0.5);
    screenshot("translit-long-scrolled");
}

TEST_F(TranslitPopupTest, ErrorCardWrapsItsTextAndClosesOnItsButton)
{
    ToShowTextTranslit& popup = ToShowTextTranslit::defaultProcessor();
    // A result goes up first, so that the error has a card to replace and a model it could have
    // overwritten.
    popup.toShowTextTranslitWithTranslationModel(TKTranslationModel{"kept", "zh", "kept too", "en"});
    settle();
    const QString reason = QString::fromUtf8("语音消息超过一分钟，暂不支持转换为文字");
    popup.toShowErrorWithText(reason);
    settle();
    screenshot("translit-error");
    // The result card went; the model stays.
    EXPECT_FALSE(findByText(AppLocalizedString("语音转文字")));
    EXPECT_EQ(popup.model().srcText, "kept");
    auto* label = qobject_cast<Label*>(findByName("translitError"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), reason);
    // The label's 260 points plus 20 on either side make up the card's width of 300.
    EXPECT_EQ(Geometry::frame(label), QRectF(20, 70, 260, 80));
    EXPECT_EQ(Geometry::frame(popup.card()).size(), QSizeF(300, 200));
    tap(findByText(AppLocalizedString("我知道了")));
    settle();
    EXPECT_FALSE(findByName("translitError"));
    EXPECT_FALSE(popup.background());
}

TEST_F(TranslitPopupTest, NoTouchReachesTheScreenBelowWhileACardIsUp)
{
    auto* behind = new Button(ButtonType::Custom, findByName("behind"));
    Geometry::setFrame(behind, QRectF(10, 80, 100, 40));
    behind->show();
    int taps = 0;
    behind->addTarget(ControlEventFlag::TouchUpInside, [&](Control*) { ++taps; });
    settle();
    // A first tap at the button's centre, x 10 + 50 and y 80 + 20, proves that it reacts while
    // nothing covers it.
    tapAt(QPointF(60, 100));
    ASSERT_EQ(taps, 1);

    ToShowTextTranslit& popup = ToShowTextTranslit::defaultProcessor();
    popup.toShowTextTranslitWithTranslationModel(TKTranslationModel{"a", "zh", "b", "en"});
    settle();
    tapAt(QPointF(60, 100));
    popup.toShowErrorWithText("x");
    settle();
    tapAt(QPointF(60, 100));
    EXPECT_EQ(taps, 1);

    // After closing, the same point must count again; this shows that the card had held the
    // earlier taps back, not a button that had stopped working.
    popup.close();
    settle();
    tapAt(QPointF(60, 100));
    EXPECT_EQ(taps, 2);
}

}  // namespace
