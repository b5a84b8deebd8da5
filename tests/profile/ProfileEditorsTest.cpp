// The name and signature editor and the sex chooser, alone on a navigation stack.

#include "PixelCheck.h"
#include "ProfileStackFixture.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/images/ImageCache.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "profile/BRSettingCell.h"
#include "profile/TOAboutUsCell.h"
#include "profile/TOSafeCenterCell.h"
#include "profile/TONameViewController.h"
#include "profile/TOSelectSexViewController.h"
#include "profile/TOGeneralViewController.h"
#include "profile/TOGiveAdviceViewController.h"
#include "profile/TOMessageSetViewController.h"
#include "profile/TOPhoneNoticeViewController.h"
#include "profile/TOPrivacyViewController.h"
#include "profile/TOSendMessageTableViewCell.h"
#include "profile/TOSendMessageViewController.h"
#include "chat/TOChatFileTableViewCell.h"
#include "groups/TOGroupTableViewCell.h"
#include "app/TOLanguageViewController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <gtest/gtest.h>

#include <optional>

using testsupport::settle;

namespace {

// Drives the name and signature editor, the sex chooser and several settings screens on a
// navigation stack above a root screen, and checks a few table cells as free-standing objects. The
// stack tests follow one path: create a controller, give it its inputs and block, push it, act on
// it, let the event loop settle, then look at what the block received and which screen is on top.
// Inputs go in before the push, because the checks right after it read titles, selections and
// texts derived from them. A case must return to root before the next one pushes its own screen.
class ProfileEditors : public ProfileStackTest {};

TEST_F(ProfileEditors, NameEditorAcceptsOneToTenCharacters)
{
    struct Case {
        const char* type;
        QString text;
        const char* notice;  // nullptr: accepted
    };
    // The limit of ten counts UTF-16 units, as QString::size() does: five emoji take two units
    // each, make ten and pass, and one more letter makes eleven and is refused. Three blanks are
    // accepted, so the text is not trimmed before it is judged. The signature row has eleven
    // characters and gets its own wording for the same limit.
    const QList<Case> cases{
        {"name", "", "请输入内容"},
        {"name", "一二三四五六七八九十", nullptr},
        {"name", "一二三四五六七八九十一", "昵称不能超过10个字符"},
        {"name", "   ", nullptr},
        {"name", QString::fromUtf8("😀😀😀😀😀"), nullptr},     // ten UTF-16 units
        {"name", QString::fromUtf8("😀😀😀😀😀a"), "昵称不能超过10个字符"},
        {"sign", "0123456789a", "个性签名不能超过10个字符"},
        {"other", "", "请输入内容"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.text.toStdString());
        auto* editor = new TONameViewController;
        editor->viewType = QString::fromLatin1(c.type);
        // The old text differs from the text of every case, so a value handed on that equals the
        // case's text must have come from the field and not from what the editor opened with.
        editor->name = QStringLiteral("旧");
        // An optional tells "block not called" apart from "called with some text", which a plain
        // QString could not. The block below writes to this loop-local by reference, so it must
        // not run after the iteration has ended.
        std::optional<QString> handed;
        editor->changeNameBlock = [&](const QString& text) { handed = text; };
        push(editor);
        // Just the type "name" takes the nickname title. "sign" and the unknown type "other" both
        // fall to the signature title.
        EXPECT_EQ(editor->title(), QString::fromLatin1(c.type) == QLatin1String("name") ? QStringLiteral("昵称")
                                                                                       : QStringLiteral("修改个性签名"));
        editor->textField()->setText(c.text);
        editor->confirm();
        settle();
        // A refusal leaves the editor on top under its notice, so this branch has to pop it by
        // hand. An accepted text closes the editor from within confirm(). Both ways meet at the
        // check below that root is on top again.
        if (c.notice) {
            EXPECT_FALSE(handed.has_value());
            EXPECT_TRUE(shows(QString::fromUtf8(c.notice)));
            EXPECT_EQ(navigation->topViewController(), editor);
            testsupport::screenshot(QStringLiteral("profile-name-editor-notice"));
            navigation->popViewController(false);
        } else {
            ASSERT_TRUE(handed.has_value());
            EXPECT_EQ(*handed, c.text);
        }
        // Gives the notice time to go before the next round. One still on the screen could answer
        // a later shows() check: the third and the sixth case expect the same words.
        testsupport::pump(900);
        settle();
        EXPECT_EQ(navigation->topViewController(), root);
    }
    // Without a block a valid text still closes the editor.
    auto* editor = new TONameViewController;
    // A signature's opening text also goes in through name. Nothing edits it here, so confirm()
    // sees these two characters, well inside the limit.
    editor->viewType = QStringLiteral("sign");
    editor->name = QStringLiteral("签名");
    push(editor);
    EXPECT_EQ(editor->textField()->text(), QStringLiteral("签名"));
    testsupport::screenshot(QStringLiteral("profile-sign-editor"));
    editor->confirm();
    settle();
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(ProfileEditors, SexChooserPreselectsAndHandsBackOneOrZero)
{
    // shown goes into setSexString(), male and female are the selection expected from it, tapMale
    // picks the button to press, and handed is the code the block should receive.
    struct Case {
        QString shown;
        bool male;
        bool female;
        bool tapMale;
        const char* handed;
    };
    // The male button hands back "1" and the female one "0". The first row taps the button that is
    // selected already and still expects its code, so a tap chooses and does not toggle. The
    // prompt "请设置" selects neither button.
    const QList<Case> cases{
        {"女", false, true, false, "0"},
        {"男", true, false, false, "0"},
        {"请设置", false, false, true, "1"},
        {"", false, false, true, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        auto* chooser = new TOSelectSexViewController;
        chooser->setSexString(c.shown);
        // A list rather than one string, so that a block called twice for a single tap fails the
        // comparison with a one-element list.
        QStringList handed;
        chooser->setSexBlock([&](const QString& code) { handed << code; });
        push(chooser);
        EXPECT_EQ(chooser->nanBtn()->isSelected(), c.male);
        EXPECT_EQ(chooser->nvBtn()->isSelected(), c.female);
        // The sex shown wears its filled picture; the other keeps its ring.
        EXPECT_EQ(chooser->nanBtn()->image(), Images::named(c.male ? "my_Sex_nan_select" : "my_Sex_nan"));
        EXPECT_EQ(chooser->nvBtn()->image(), Images::named(c.female ? "my_Sex_nv_select" : "my_Sex_nv"));
        // Two pictures that failed to load would both be null and compare equal, so the
        // comparisons above prove something only together with these two checks.
        EXPECT_FALSE(chooser->nanBtn()->image().isNull());
        EXPECT_FALSE(chooser->nvBtn()->image().isNull());
        testsupport::tap(c.tapMale ? chooser->nanBtn() : chooser->nvBtn());
        settle();
        EXPECT_EQ(handed, QStringList{QString::fromLatin1(c.handed)});
        EXPECT_EQ(navigation->topViewController(), root);
    }
    // Without a block a tap only closes the chooser.
    auto* chooser = new TOSelectSexViewController;
    chooser->setSexString(QStringLiteral("女"));
    push(chooser);
    testsupport::screenshot(QStringLiteral("profile-sex-chooser-female"));
    testsupport::tap(chooser->nvBtn());
    settle();
    EXPECT_EQ(navigation->topViewController(), root);
}

// A row shows either its switch or its subtitle with the indicator. Changing the mode changes
// visibility alone: the texts set beforehand pass through switch mode and are still there
// afterwards. isHidden() reads the widget's own state, so it works for a cell that is in no
// window, where isVisible() would be false for each part.
TEST(ProfileCells, SettingCellSwitchesModeAndKeepsItsTexts)
{
    BRSettingCell cell;
    cell.setTitle(QStringLiteral("清除缓存"));
    cell.setSubTitle(QStringLiteral("1.0KB"));
    cell.setIsSwitch(true);
    EXPECT_TRUE(cell.isSwitch());
    EXPECT_TRUE(cell.subTitleLabel()->isHidden());
    EXPECT_TRUE(cell.indicator()->isHidden());
    EXPECT_FALSE(cell.aswitch()->isHidden());
    cell.setIsSwitch(false);
    EXPECT_FALSE(cell.subTitleLabel()->isHidden());
    EXPECT_FALSE(cell.indicator()->isHidden());
    EXPECT_TRUE(cell.aswitch()->isHidden());
    EXPECT_EQ(cell.subTitleLabel()->text(), QStringLiteral("1.0KB"));
    EXPECT_EQ(cell.titleLabel()->text(), QStringLiteral("清除缓存"));
}

namespace {

// Three settings rows of 60 points on the table background, as the settings list shows them.
class SettingRows final : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        // The table is made with view() as its parent and the member keeps a plain pointer to it.
        // That pointer is null until the view has loaded, so a test reads it after push().
        table = new TableView(Geometry::bounds(view()), TableViewStyle::Plain, view());
        Geometry::setBackgroundColor(table, QColor(240, 240, 240));
        table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        // The height is given here and again by the delegate method below. The gap test's
        // arithmetic rests on 60, so both have to change together.
        table->setRowHeight(60);
        table->setDataSource(this);
        table->setDelegate(this);
    }
    int tableViewNumberOfRowsInSection(TableView*, int) override { return 3; }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override
    {
        BRSettingCell* cell = BRSettingCell::cellWithTableView(tableView);
        // Title and mode are both set on each request, so a cell that is handed out again for
        // another row would not carry over the earlier row's state.
        cell->setTitle(QStringLiteral("第%1行").arg(indexPath.row));
        cell->setIsSwitch(false);
        return cell;
    }
    double tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&) override { return 60; }
    void tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath) override { chosen << indexPath.row; }

    TableView* table = nullptr;
    // Selected rows in the order of the taps. The test compares the whole list, so a selection too
    // many fails it as well as a wrong one.
    QList<int> chosen;
};

}  // namespace

// The table places each row 10 points below its slot and the white panel fills the row less
// 10 points: the grey gap under a panel belongs to the row above it.
TEST_F(ProfileEditors, SettingRowGapBelongsToTheRowAbove)
{
    auto* rows = new SettingRows;
    push(rows);
    TableView* table = rows->table;
    // This rectangle is in content coordinates. Counted from the top of row 0's slot, row 1's slot
    // runs from 60 to 120 and its panel from 70 to 120. The strip from 60 to 70 lies in row 1's
    // slot and yet has to answer for row 0.
    const QRectF slot1 = table->rectForRowAtIndexPath(IndexPath::forRow(1, 0));
    auto* upper = qobject_cast<BRSettingCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    auto* lower = qobject_cast<BRSettingCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(upper && lower);
    // Each panel starts 10 points below its slot's top and is 50 points high.
    const QPointF panelTop = lower->backView()->mapTo(table, QPoint(0, 0));
    // mapTo() gives a position in the visible table while slot1 is measured in the scrolled
    // content. Adding the scroll offset brings both into one system.
    EXPECT_NEAR(panelTop.y() + table->contentOffset().y(), slot1.top() + 10, 0.5);
    EXPECT_DOUBLE_EQ(Geometry::bounds(lower->backView()).height(), 50);
    testsupport::screenshot(QStringLiteral("profile-setting-rows"));

    // A tap in the gap between row 0's panel and row 1's panel chooses row 0.
    const QPointF inGap = table->mapTo(&Screen::main(), QPoint(100, int(slot1.top() - table->contentOffset().y() + 5)));
    testsupport::tapAt(inGap);
    testsupport::settle();
    EXPECT_EQ(rows->chosen, QList<int>{0});
    // A tap on row 1's panel chooses row 1.
    testsupport::tap(lower->backView(), QPointF(100, 25));
    testsupport::settle();
    EXPECT_EQ(rows->chosen, (QList<int>{0, 1}));
}

// Walks through five screens in one run on the same stack, so each of the first four is popped
// before the next is pushed. The language screen opened at the end stays on the stack.
TEST_F(ProfileEditors, SettingsScreensNothingOpensShowTheirControls)
{
    auto* who = new TOSendMessageViewController;
    push(who);
    // Two taps in a row: the tick has to move from row 0 to row 1 and not gather on both.
    who->tableView()->tapRow(IndexPath::forRow(0, 0));
    who->tableView()->tapRow(IndexPath::forRow(1, 0));
    settle();
    EXPECT_EQ(who->tickedRow(), 1);
    // The tick is on the chosen row only, each row showing its shipped picture.
    struct Tick {
        int row;
        const char* picture;
    };
    for (const Tick& t : {Tick{0, "未选中"}, Tick{1, "选中"}}) {
        SCOPED_TRACE(t.row);
        auto* cell = qobject_cast<TOSendMessageTableViewCell*>(who->tableView()->cellForRowAtIndexPath(IndexPath::forRow(t.row, 0)));
        ASSERT_TRUE(cell);
        EXPECT_FALSE(Images::named(QString::fromUtf8(t.picture)).isNull());
        EXPECT_EQ(cell->selectedImageview()->image(), Images::named(QString::fromUtf8(t.picture)));
        EXPECT_TRUE(testsupport::standsOut(cell->selectedImageview()));
    }
    testsupport::screenshot(QStringLiteral("profile-who-may-send"));
    // "确定" has no action: the screen stays, with its tick, and nothing is stored.
    QWidget* confirm = testsupport::findByText(QStringLiteral("确定"), navigation->navigationBar());
    ASSERT_TRUE(confirm);
    // Taken after the row taps and just before the button, so the comparison covers what the
    // button does and nothing earlier.
    const QVariantMap storedBefore = UserDefaults::standard().dictionaryRepresentation();
    testsupport::tap(confirm);
    testsupport::settle();
    EXPECT_EQ(navigation->topViewController(), who);
    EXPECT_EQ(who->tickedRow(), 1);
    EXPECT_EQ(UserDefaults::standard().dictionaryRepresentation(), storedBefore);
    navigation->popViewController(false);
    settle();

    auto* privacy = new TOPrivacyViewController;
    push(privacy);
    QList<bool> states;
    for (int section = 0; section < 3; ++section) {
        auto* cell = qobject_cast<TOChatFileTableViewCell*>(privacy->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, section)));
        ASSERT_TRUE(cell);
        states << cell->switchBtn()->isOn();
    }
    EXPECT_EQ(states, (QList<bool>{true, false, false}));
    testsupport::screenshot(QStringLiteral("profile-privacy"));
    navigation->popViewController(false);
    settle();

    auto* messages = new TOMessageSetViewController;
    push(messages);
    int rows = 0;
    for (int section = 0; section < messages->tableView()->numberOfSections(); ++section)
        rows += messages->tableView()->numberOfRowsInSection(section);
    EXPECT_EQ(messages->tableView()->numberOfSections(), 6);
    EXPECT_EQ(rows, 7);
    EXPECT_TRUE(TOMessageSetViewController::footerText(2).isEmpty());
    testsupport::screenshot(QStringLiteral("profile-message-settings"));
    // Row 0 of section 0 opens nothing, while section 2's row opens the phone notice. Settling
    // before the check gives a screen pushed by mistake the time to turn up.
    messages->tableView()->tapRow(IndexPath::forRow(0, 0));
    settle();
    EXPECT_EQ(navigation->topViewController(), messages);
    messages->tableView()->tapRow(IndexPath::forRow(0, 2));
    settle();
    // The result of the wait is not used: when the screen does not come, the cast and the
    // assertion below report it.
    testsupport::waitUntil([&] { return dynamic_cast<TOPhoneNoticeViewController*>(navigation->topViewController()) != nullptr; });
    settle();
    auto* phone = dynamic_cast<TOPhoneNoticeViewController*>(navigation->topViewController());
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->mainTableView()->numberOfRowsInSection(0), 3);
    testsupport::screenshot(QStringLiteral("profile-phone-notice"));
    // Two screens lie above root at this point, so a single pop would leave the message settings
    // open.
    navigation->popToRootViewController(false);
    settle();

    auto* general = new TOGeneralViewController;
    push(general);
    auto* cacheRow = qobject_cast<TOGroupTableViewCell*>(general->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cacheRow);
    EXPECT_EQ(cacheRow->nameLable()->text(), QStringLiteral("清除缓存"));
    // Shown with no separator inset and no layout margins.
    EXPECT_EQ(cacheRow->separatorInset().value_or(QMarginsF(-1, -1, -1, -1)), QMarginsF());
    EXPECT_EQ(cacheRow->layoutMargins(), QMarginsF());
    testsupport::screenshot(QStringLiteral("profile-general"));
    ImageCache::sharedInstance().storeImage(QImage(4, 4, QImage::Format_RGB32), QStringLiteral("http://127.0.0.1/a.png"));
    // The write to disk finishes later than the call. Tapping before the count rises could let a
    // late write follow the clearing and leave the cache filled.
    ASSERT_TRUE(testsupport::waitUntil([] { return ImageCache::sharedInstance().diskCount() > 0; }));
    general->tableView()->tapRow(IndexPath::forRow(0, 0));
    settle();
    EXPECT_TRUE(shows(QStringLiteral("缓存清除完毕")));
    EXPECT_TRUE(testsupport::waitUntil([] { return ImageCache::sharedInstance().diskCount() == 0; }));
    testsupport::pump(600);
    general->tableView()->tapRow(IndexPath::forRow(0, 1));
    testsupport::waitUntil([&] { return dynamic_cast<TOLanguageViewController*>(navigation->topViewController()) != nullptr; });
    EXPECT_NE(dynamic_cast<TOLanguageViewController*>(navigation->topViewController()), nullptr);
}

// The hidden flag arrives as a variant: the texts "1" and "true" hide the content, while "0" and
// an unset value leave it showing. A fresh cell for each case keeps one state from leaking into
// the next.
TEST(ProfileCells, NameContentAndTitleRowsReadTheirRecords)
{
    struct Case {
        QVariant hidden;
        bool contentHidden;
    };
    for (const Case& c : {Case{"1", true}, Case{"true", true}, Case{"0", false}, Case{QVariant(), false}}) {
        TOSafeCenterCell cell;
        cell.setDataDict({{"name", "昵称"}, {"content", "安"}, {"hidden", c.hidden}});
        EXPECT_EQ(cell.nameLabel()->text(), QStringLiteral("昵称"));
        EXPECT_EQ(cell.contentLabel()->isHidden(), c.contentHidden) << c.hidden.toString().toStdString();
    }
    TOSafeCenterCell lined;
    lined.cellUnderLineHidden(true);
    EXPECT_TRUE(lined.underLine()->isHidden());
    // The tag may come as text or as a number: "7" gives 7 and 3 gives 3, while the text "x" and
    // an unset value both give 0.
    for (const auto& [tag, expected] : {std::pair<QVariant, int>{"7", 7}, {"x", 0}, {QVariant(), 0}, {3, 3}}) {
        TOAboutUsCell cell;
        cell.setDataDict({{"title", "关于我们"}, {"tag", tag}});
        EXPECT_EQ(cell.tag(), expected);
        EXPECT_EQ(cell.nameLabel()->text(), QStringLiteral("关于我们"));
    }
}

}  // namespace
