// The popover menu and the comment box on their own: geometry, carried values, the send block,
// the 500-character cut and the box's growth cap.
#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppLocalizedString.h"
#include "app/WBPopOverView.h"
#include "moments/BRPopupView.h"
#include "moments/CirclePhotoView.h"
#include "moments/FeedScreens.h"
#include "moments/FriendFieldDetailPraiseIconCell.h"
#include "platform/foundation/UserDefaults.h"
#include "translation/ZLPhotoPickerBrowserViewController.h"
#include "moments/XHInputView.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextView.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The tests put one piece of the moments interface at a time into a test window, drive it with
// taps or typed text, and read back frames, texts or recorded callbacks. The popup tests collect
// choices through a recording delegate, while the input box tests share a fixture that supplies
// the window and opens the box with a send callback. The remaining tests cover the photo grid, the
// placeholder wording and the praise avatars. The appLanguage default outlives a single test, so
// those that set it remove it at their end.
struct Choice {
    int index = -1;
    QString userName, text, feedId, commentId;
};

// Keeps the arguments of each callback in order and dismisses the menu from inside the callback,
// so a test can check both the values handed over and the menu's state afterwards.
class RecordingPopupDelegate final : public BRPopupDelegate {
public:
    void popupView(BRPopupView* view, int index, const QString& userName, const QString& text, const QString& feedId,
                   const QString& commentId) override
    {
        // The strings arrive as references, so they are copied into a Choice before dismiss() runs
        // on the view that passed them.
        choices.append({index, userName, text, feedId, commentId});
        view->dismiss();
    }
    QList<Choice> choices;
};

TEST(FieldPopupTest, ItemsShareTheWidthWithSeparatorsBetween)
{
    showInWindow(new ViewController);
    struct Case {
        QStringList items;
        double width;
        int separators;
    };
    // Each item takes width / count: 120 over two items puts the buttons at x 0 and 60, and 180
    // over three puts them at 0, 60 and 120. There are as many separators as items, except that a
    // single item has none.
    for (const Case& c : {Case{{"复制", "删除"}, 120, 2}, Case{{"复制"}, 60, 0}, Case{{"赞", "评论", "x"}, 180, 3}}) {
        SCOPED_TRACE(c.items.join(',').toStdString());
        BRPopupView menu(QRectF(50, 200, c.width, 30), c.items, 10);
        const QList<Control*> buttons = menu.itemButtons();
        ASSERT_EQ(buttons.size(), c.items.size());
        for (int i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(Geometry::frame(buttons.at(i)), QRectF(i * c.width / c.items.size(), 0, c.width / c.items.size(), 30));
            EXPECT_EQ(static_cast<Button*>(buttons.at(i))->title(), c.items.at(i));
        }
        const QList<QWidget*> lines = menu.popView()->backView()->findChildren<QWidget*>(QStringLiteral("popupSeparator"));
        EXPECT_EQ(lines.size(), c.separators);
        // The first separator lies just outside the left edge: one fewer shows.
        int visible = 0;
        for (QWidget* line : lines)
            visible += Geometry::frame(line).x() >= 0 ? 1 : 0;
        // Two items leave one separator in view and three leave two. std::max keeps the single
        // item, with no separators at all, at 0 instead of -1.
        EXPECT_EQ(visible, std::max(0, c.separators - 1));
    }
    // An empty item list must still construct, with no buttons.
    BRPopupView none(QRectF(0, 0, 60, 30), {}, 10);
    EXPECT_TRUE(none.itemButtons().isEmpty());
}

TEST(FieldPopupTest, HandsBackTheIndexAndValuesSetAfterCreation)
{
    showInWindow(new ViewController);
    RecordingPopupDelegate delegate;
    auto* menu = new BRPopupView(QRectF(100, 300, 120, 30), {"复制", "删除"}, 10, Window::keyWindow());
    menu->setDelegate(&delegate);
    // text is set before popup(), feedId and commentId after it. All three must reach the
    // delegate, so the menu has to read its fields when an item is tapped, not when it is built or
    // shown. userName is never set and must arrive as a null string.
    menu->text = "评论内容";
    menu->popup();
    menu->feedId = "7";
    menu->commentId = "9";
    settle();
    screenshot(QStringLiteral("moments_popover_menu"));
    tap(menu->itemButtons().at(1));
    settle();
    ASSERT_EQ(delegate.choices.size(), 1);
    const Choice& c = delegate.choices.first();
    EXPECT_EQ(c.index, 1);
    EXPECT_EQ(c.text, "评论内容");
    EXPECT_EQ(c.feedId, "7");
    EXPECT_EQ(c.commentId, "9");
    EXPECT_TRUE(c.userName.isNull());
    EXPECT_TRUE(menu->itemButtons().isEmpty());  // dismissed: the buttons are gone
}

// The screens build the praise and comment menu without showing it and dismiss it all the same:
// its buttons go then, so showing that menu later shows none of them.
TEST(FieldPopupTest, AMenuDismissedBeforeShowingShowsNoButtonsLater)
{
    showInWindow(new ViewController);
    auto* menu = new BRPopupView(QRectF(100, 300, 120, 30), {"赞", "评论"}, 5, Window::keyWindow());
    // The buttons exist as soon as the menu is constructed, before any popup(), which is why an
    // early dismiss() has something to remove.
    ASSERT_EQ(menu->itemButtons().size(), 2);
    menu->dismiss();
    settle();
    EXPECT_TRUE(menu->itemButtons().isEmpty());
    // dismiss() leaves popView() and its back view in place; just the buttons inside are gone.
    ASSERT_NE(menu->popView(), nullptr);
    EXPECT_TRUE(menu->popView()->backView()->findChildren<Button*>().isEmpty());
    menu->popup();
    // Running out of time is the expected result here: for a whole second neither item may turn up
    // on screen.
    EXPECT_FALSE(waitUntil([] { return findByText(QStringLiteral("赞")) || findByText(QStringLiteral("评论")); }, 1000));
    // Nor its box: the screen stays blank where the menu would be.
    EXPECT_FALSE(isShown(menu->popView()));
    // The menu was placed at y 300 with a height of 30, so the strip from y 240 to 360 across the
    // full width covers its place with room on both sides.
    EXPECT_EQ(checkPixels(QRectF(0, 240, Screen::bounds().width(), 120)).differing, 0) << "an empty menu box is drawn";
    screenshot(QStringLiteral("moments_popover_dismissed_before_showing"));
}

// Puts a new ViewController into the window before each test, so that the box has a screen to open
// over and no test starts on another's.
class FieldInputBoxTest : public testing::Test {
protected:
    void SetUp() override { showInWindow(new ViewController); }

    // The 500 set here is the limit that the warning and counter tests rely on. send returns true
    // to let the box close and false to keep it open. Settling before the return lets callers
    // measure the box in its final place.
    XHInputView* open(std::function<bool(const QString&)> send, int style = 0)
    {
        XHInputView* box = XHInputView::showWithStyle(style, [](XHInputView* b) { b->setMaxCount(500); }, std::move(send));
        settle();
        return box;
    }
};

TEST_F(FieldInputBoxTest, RidesOnTheKeyboardAndGrowsUpwardUpToTheTop)
{
    XHInputView* box = open([](const QString&) { return true; });
    // The keyboard is taken to be 258 high, so on a screen 667 high the bottom of the box belongs
    // at 409.
    const double keyboardTop = Screen::bounds().height() - 258;
    EXPECT_DOUBLE_EQ(box->frame().height(), 45);
    EXPECT_NEAR(box->frame().bottom(), keyboardTop, 1);
    EXPECT_TRUE(isShown(box->placeholderLab()));
    screenshot(QStringLiteral("moments_input_box"));

    box->textView()->insertText(QStringLiteral("一行"));
    settle();
    EXPECT_DOUBLE_EQ(box->frame().height(), 45);
    EXPECT_FALSE(isShown(box->placeholderLab()));

    // Six line breaks after the first line make seven lines in all. The test asks just for growth,
    // with the bottom edge unmoved, not for an exact height.
    box->textView()->insertText(QString(6, QLatin1Char('\n')) + QStringLiteral("多行"));
    settle();
    EXPECT_GT(box->frame().height(), 45);
    EXPECT_NEAR(box->frame().bottom(), keyboardTop, 1);

    // However long, the box stops below the status bar and scrolls inside.
    box->textView()->insertText(QString(60, QLatin1Char('\n')));
    settle();
    EXPECT_GE(box->frame().top(), Screen::kStatusBarHeight - 0.5);
    EXPECT_NEAR(box->frame().bottom(), keyboardTop, 1);
    screenshot(QStringLiteral("moments_input_box_tall"));

    // Deleting the lines shrinks it back.
    box->textView()->setSelectedRange(0, box->textView()->length());
    // With the whole text selected, a single backward delete empties the box.
    box->textView()->deleteBackward();
    settle();
    EXPECT_DOUBLE_EQ(box->frame().height(), 45);
    EXPECT_NEAR(box->frame().bottom(), keyboardTop, 1);
}

// Above 500 characters the box warns with the information HUD, in the text it always has, and
// leaves the text as typed; nothing else changes.
TEST_F(FieldInputBoxTest, WarnsAbove500AndLeavesTheTextAsTyped)
{
    // The language is English although the warning expected below is Chinese: this text must not
    // follow the UI language.
    UserDefaults::standard().setObject(QStringLiteral("en"), QStringLiteral("appLanguage"));
    XHInputView* box = open([](const QString&) { return true; });
    box->textView()->insertText(QString(500, QLatin1Char('a')));
    settle();
    EXPECT_EQ(box->textView()->text().size(), 500);
    // Exactly 500 characters are still within the limit, so no HUD may show yet.
    EXPECT_TRUE(ProgressHUD::allIn(Window::keyWindow()).isEmpty());
    const QRectF before = box->frame();
    // Three more make 503. All of them stay in the text, and the frame must equal the one taken
    // before.
    box->textView()->insertText(QStringLiteral("bcd"));
    settle();
    EXPECT_EQ(box->textView()->text(), QString(500, QLatin1Char('a')) + QStringLiteral("bcd"));
    EXPECT_EQ(box->frame(), before);
    const QList<ProgressHUD*> huds = ProgressHUD::allIn(Window::keyWindow());
    ASSERT_FALSE(huds.isEmpty());
    EXPECT_EQ(huds.first()->labelText(), QStringLiteral("不能超过500个字符"));
    EXPECT_EQ(huds.first()->mode(), ProgressHUD::Mode::Info);
    screenshot(QStringLiteral("moments_input_box_over_500"));
    UserDefaults::standard().removeObjectForKey(QStringLiteral("appLanguage"));
}

TEST_F(FieldInputBoxTest, SendBlockDecidesAndShowingClearsTheText)
{
    QStringList sent;
    bool accept = false;
    XHInputView* box = open([&](const QString& text) {
        sent << text;
        return accept;
    });
    box->textView()->insertText(QStringLiteral("第一条"));
    tap(box->sendButton());
    settle();
    EXPECT_EQ(sent, QStringList{"第一条"});
    EXPECT_TRUE(isShown(box));
    EXPECT_EQ(box->textView()->text(), QStringLiteral("第一条"));
    // The callback holds accept by reference, so the box that is already open gets true on the
    // next tap and closes.
    accept = true;
    tap(box->sendButton());
    settle();
    EXPECT_FALSE(isShown(box));

    // The box was last used to send a text; opening it again must bring neither that text back nor
    // leave the placeholder hidden.
    XHInputView* again = open([](const QString&) { return true; });
    EXPECT_TRUE(again->textView()->text().isEmpty());
    EXPECT_TRUE(isShown(again->placeholderLab()));
}

TEST_F(FieldInputBoxTest, LargeStyleHeightAndCounter)
{
    XHInputView* box = open([](const QString&) { return true; }, 1);
    // Style 1 takes its height from the screen: 90 up to a screen height of 320, 140 up to 375 and
    // 170 above that, so a screen 667 high gives 170.
    EXPECT_DOUBLE_EQ(box->frame().height(), Screen::bounds().height() <= 320 ? 90 : Screen::bounds().height() <= 375 ? 140 : 170);
    ASSERT_NE(box->countLab(), nullptr);
    // The counter shows the length of the text over the limit that open() passed to setMaxCount().
    EXPECT_EQ(box->countLab()->text(), "0/500");
    box->textView()->insertText(QString(500, QLatin1Char('x')));
    settle();
    EXPECT_EQ(box->countLab()->text(), "500/500");
}

// A photo grid that showed nine photos, filled again with two: two photos shown, seven hidden,
// and a tap on the second opens the browser at index 1 over those two.
TEST(FieldPhotoGrid, AReusedGridShowsOnlyItsNewPhotos)
{
    auto* host = new ViewController;
    testsupport::showInWindow(host);
    auto* grid = new CirclePhotoView(host->view());
    // The browser is presented from this controller, so the test later finds it through
    // host->presentedViewController().
    grid->setFromController(host);
    QStringList nine;
    for (int i = 0; i < 9; ++i)
        nine << QStringLiteral("http://127.0.0.1:9/p%1.jpg").arg(i);
    // The pictures need not load: the checks look at which image views are visible and how many
    // photos the browser holds, not at pixels.
    grid->setImages(nine);
    Geometry::setFrame(grid, QRectF(QPointF(10, 80), CirclePhotoView::sizeWithImageCount(9)));
    grid->show();
    testsupport::settle();
    ASSERT_EQ(grid->imageViews().size(), 9);
    grid->setImages({QStringLiteral("http://127.0.0.1:9/a.jpg"), QStringLiteral("http://127.0.0.1:9/b.jpg")});
    // The size depends on the number of pictures, so the frame is set again together with the new
    // list.
    Geometry::setFrame(grid, QRectF(QPointF(10, 80), CirclePhotoView::sizeWithImageCount(2)));
    testsupport::settle();
    // Visibility is counted instead of the length of imageViews(), since the grid may keep its
    // nine views for later use.
    int shown = 0;
    for (ImageView* photo : grid->imageViews())
        shown += photo->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(grid->imageViews().at(0)->isVisible() && grid->imageViews().at(1)->isVisible());
    testsupport::tap(grid->imageViews().at(1));
    testsupport::settle();
    auto* browser = dynamic_cast<ZLPhotoPickerBrowserViewController*>(host->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentIndex(), 1);
    EXPECT_EQ(browser->photos().size(), 2);
    host->dismissViewController(false);
    testsupport::settle();
}

// The comment box's placeholders: the word looked up in the UI language followed by the name, a
// blank between them where the language spaces its words.
TEST(FieldReplyPlaceholder, TheWordInTheLanguageFollowedByTheName)
{
    // The blank depends on the name as well as on the language: in English, Anna gives "replied to
    // Anna", but a name in Chinese characters follows the word directly, as in "replied to安娜".
    const struct {
        const char* language;
        const char* name;
        const char* reply;
        const char* comment;
    } cases[] = {{"zh-Hans", "安娜", "回复安娜", "评论安娜"},  {"en", "安娜", "replied to安娜", "Comment安娜"},
                 {"en", "Anna", "replied to Anna", "Comment Anna"}, {"ja", "安娜", "返信安娜", "コメント安娜"},
                 {"zh-Hant", "安娜", "回覆安娜", "評論安娜"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.name);
        // The language changes on each pass within one process, so the lookup must follow the
        // current setting and not one remembered from an earlier call.
        UserDefaults::standard().setObject(QString::fromLatin1(c.language), QStringLiteral("appLanguage"));
        EXPECT_EQ(FeedScreens::replyPlaceholder(QString::fromUtf8(c.name)), QString::fromUtf8(c.reply));
        EXPECT_EQ(FeedScreens::commentPlaceholder(QString::fromUtf8(c.name)), QString::fromUtf8(c.comment));
    }
    UserDefaults::standard().removeObjectForKey(QStringLiteral("appLanguage"));
}

}  // namespace

// A praiser's avatar in the post detail opens the person named by the integer value of the
// praise's user id.
TEST(FieldPraiseStrip, APraisersAvatarOpensTheIdsIntegerValue)
{
    struct Opened final : gotoDetailVcDelegate {
        QStringList ids;
        void gotoPersonalDetailVcWithFieldMessageUserId(const QString& userId) override { ids << userId; }
    } opened;
    auto* host = new ViewController;
    testsupport::showInWindow(host);
    auto* cell = new FriendFieldDetailPraiseIconCell(QStringLiteral("praise"), host->view());
    Geometry::setFrame(cell, QRectF(0, 100, Geometry::bounds(host->view()).width(), 79));
    cell->setDelegate(&opened);
    auto field = std::make_shared<BRFieldMessageModel>();
    // The first id has trailing letters: its integer value is 12, and that is what the delegate
    // must receive. The second is a plain number and comes through unchanged.
    for (const char* id : {"12abc", "10003"}) {
        BRFeedPraiseModel praise;
        praise.userId = QString::fromLatin1(id);
        field->imFeedPraises << praise;
    }
    cell->setField(field);
    cell->show();
    testsupport::settle();
    for (int i : {0, 1}) {
        // Avatars are named by their position in the praise list, so detailPraiseAvatar0 belongs
        // to 12abc and detailPraiseAvatar1 to 10003.
        QWidget* avatar = testsupport::findByName(QStringLiteral("detailPraiseAvatar%1").arg(i), cell);
        ASSERT_TRUE(avatar);
        testsupport::tap(avatar);
    }
    EXPECT_EQ(opened.ids, (QStringList{"12", "10003"}));
}
