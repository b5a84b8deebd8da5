/*
 * Drives the language pickers the way a user would and checks the row titles, the marks, the
 * stored defaults and the shell that ends up as the window's root. A test first sets the defaults,
 * the language table and the translator, then opens the screen, which takes its rows and marks
 * from them. Translations are asked for on worker threads, so their results are awaited with
 * waitUntil rather than read straight after a tap. The translator, table path and bar look are
 * shared by the whole process, which is why the fixture puts them back after each test. The older
 * three-language screen is tested through a fixture derived from the same one.
 */
#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/BRLanguageCell.h"
#include "app/BRLanguageUtil.h"
#include "app/BRLanguagesViewController.h"
#include "app/BRSideViewController.h"
#include "app/BundleAppLanguageSwitch.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOLanguageViewController.h"
#include "profile/TOSendMessageTableViewCell.h"
#include "app/TOShowLoding.h"
#include "app/TOTabBarController.h"
#include "app/ThirdViewController.h"
#include "translation/TKLanguageModel.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/kernel/Window.h"

#include "QtPrinters.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace testsupport;

// Reads back what a screen stored, so that tests compare the persisted choice and not just what is
// drawn.
QString stringDefault(const char* key)
{
    return UserDefaults::standard().stringForKey(QString::fromLatin1(key));
}

// Takes a QVariant so that a case can also pass a null one, which stands for having no value of
// its own.
void setDefault(const char* key, const QVariant& value)
{
    UserDefaults::standard().setObject(value, QString::fromLatin1(key));
}

// The language screen pushed on a navigation stack in the app window, as the settings
// list opens it.
class LanguageScreensTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The app's bar look (set once a process) is the one restored after each test.
        RCDNavigationViewController::initialize();
        // The copy has to come after initialize(). Taken before it, the first test would save the
        // look from before the app's own, TearDown would restore that one, and the once-only setup
        // would not run again.
        m_look = NavigationBar::appearance();
        // Both keys are written, so a test starts in Chinese as an explicit choice. Tests that
        // need another language or follow the device overwrite them before opening the screen.
        setDefault(BRLanguageUtil::kAppLanguage, "zh-Hans");
        setDefault(BRLanguageUtil::kCurrentLanguage, "zh-Hans");
    }
    // Undoes what outlives a test object: the replaced translator, the table path, the bar look
    // and a loading overlay that may still be up. A translator left in place would answer for the
    // next test's rows.
    void TearDown() override
    {
        BRLanguagesViewController::setTranslateFunction({});
        TKLanguageModel::setTablePath({});
        NavigationBar::appearance() = m_look;
        TOShowLoding::sharedInstance().hiddenLoading();
    }

    // A table file of our own (kit codes that are prefixes of each other).
    void useTable(const QByteArray& json)
    {
        // The table path is set after the file is closed, so the table is never read half written.
        // A failed ASSERT returns from this helper alone: the path then stays as it was and the
        // calling test goes on. Call it before open(), because the rows are built from the table.
        const QString path = QDir(sandboxHome()).filePath("language_data.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        file.close();
        TKLanguageModel::setTablePath(path);
    }

    // Type "multiple" gives the list for the interface language, with a follow-system row on top;
    // "show" gives the list of languages left untranslated, without that row. The type is set
    // before the push, since the push brings up the view that depends on it. The final layout pass
    // makes the cells exist before a test asks for them.
    BRLanguagesViewController* open(const QString& type)
    {
        m_window = AppDelegate::sharedInstance().ensureWindow();
        m_settings = new ViewController;
        m_navigation = new RCDNavigationViewController(m_settings);
        m_window->setRootViewController(m_navigation);
        m_window->makeKeyAndVisible();
        settle();
        auto* screen = new BRLanguagesViewController;
        screen->setType(type);
        m_navigation->pushViewController(screen, false);
        settle();
        screen->tableView()->layoutIfNeeded();
        return screen;
    }

    // Brings the row into view first, because a cell is looked up among those the table has laid
    // out. The call may therefore move the table and show rows again, which in the display list
    // can start new translations. Returns null if there is no cell or it is of another class.
    static BRLanguageCell* cellAt(BRLanguagesViewController* screen, int row)
    {
        // Fourteen languages and the follow row are longer than the screen.
        screen->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableViewScrollPosition::None, false);
        screen->tableView()->layoutIfNeeded();
        return qobject_cast<BRLanguageCell*>(screen->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }

    // The placeholder text makes a missing cell fail the comparison with a readable message
    // instead of dereferencing null.
    static QString titleAt(BRLanguagesViewController* screen, int row)
    {
        BRLanguageCell* cell = cellAt(screen, row);
        return cell ? cell->titleLabel()->text() : QStringLiteral("<no cell>");
    }

    // Visits the rows from top to bottom, so the result is in ascending order and the table is
    // left scrolled towards its end. The numbers are row numbers: in the interface list, row 1 is
    // table entry 0.
    static QList<int> checkedRows(BRLanguagesViewController* screen)
    {
        QList<int> rows;
        for (int row = 0; row < screen->tableView()->numberOfRowsInSection(0); ++row) {
            if (BRLanguageCell* cell = cellAt(screen, row); cell && cell->isChecked())
                rows.append(row);
        }
        return rows;
    }

    // Copy of the app's bar look taken in SetUp and written back in TearDown, since switching the
    // language may change the shared appearance.
    NavigationBar::Appearance m_look;
    // These pointers describe the stack built by the latest open() or openOlder(). They are
    // replaced on the next call, and the fixture does not delete what they point to.
    Window* m_window = nullptr;
    ViewController* m_settings = nullptr;
    RCDNavigationViewController* m_navigation = nullptr;
};

// A translator that answers at once, on whatever thread calls it.
QString quickTranslation(const QString& text, const QString&, const QString& to, const TKTranslator::CallBack& done)
{
    // The text and the target code are joined, so a title also proves which language was asked
    // for: "English" into CHS gives "English>CHS". The callback and the return value carry the
    // same translation.
    const QString translation = QStringLiteral("%1>%2").arg(text, to);
    if (done)
        done(TKTranslationModel{text, QString(), translation, to});
    return translation;
}

TEST_F(LanguageScreensTest, UiLanguageListRowsAndMark)
{
    // The checked rows count the follow row as 0, so a language's row is its table index plus one:
    // ja is entry 3 of the shipped table and is marked at row 4. A null followTitle skips the
    // comparison with a literal.
    struct Case {
        const char* appLanguage;
        const char* currentLanguage;
        QList<int> checked;
        const char* followTitle;
    };
    const Case cases[] = {
        {"zh-Hans", "zh-Hans", {1}, "系统跟随"},
        {"en", "auto", {0}, "Follow system"},
        {"ja", "ja", {4}, nullptr},
        {"en", "en", {3}, "Follow system"},
        // A code outside the table marks nothing.
        {"en", "sw", {}, "Follow system"},
    };
    for (const auto& c : cases) {
        setDefault(BRLanguageUtil::kAppLanguage, c.appLanguage);
        setDefault(BRLanguageUtil::kCurrentLanguage, c.currentLanguage);
        BRLanguagesViewController* screen = open("multiple");
        const QList<TKLanguageModel> table = TKLanguageModel::languages();
        // The extra row is the follow-system one; the loop below reads titles at i + 1 for the
        // same reason.
        ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), table.size() + 1) << c.currentLanguage;
        EXPECT_EQ(screen->title(), AppLocalizedString(QStringLiteral("多语言环境")));
        EXPECT_EQ(titleAt(screen, 0), AppLocalizedString(QStringLiteral("系统跟随"))) << c.currentLanguage;
        // The check above compares two localized lookups, which would agree even if both stayed in
        // the wrong language. The literal pins the actual wording.
        if (c.followTitle) {
            EXPECT_EQ(titleAt(screen, 0), QString::fromUtf8(c.followTitle)) << c.currentLanguage;
        }
        for (int i = 0; i < table.size(); ++i)
            EXPECT_EQ(titleAt(screen, i + 1), table.at(i).language_name) << c.currentLanguage;
        // The mark goes by the current-language key, not by the app language: with "en" and "auto"
        // stored, row 0 is marked and the English row is not.
        EXPECT_EQ(checkedRows(screen), c.checked) << c.currentLanguage;
        // The flags belong to the display list, so opening the interface list must leave them
        // empty.
        EXPECT_TRUE(screen->flagArray().isEmpty());
        EXPECT_TRUE(BRLanguagesViewController::bundle().isNull());
        if (QString::fromUtf8(c.currentLanguage) == "ja") {
            // Reading the titles and marks scrolled the table down, so it goes back to the top
            // before the picture is taken.
            screen->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(0, 0), TableViewScrollPosition::Top, false);
            settle();
            screenshot("language-ui-list");
        }
        resetScreen();
    }
}

TEST_F(LanguageScreensTest, DisplayListMarksCodesFoundInTheStoredText)
{
    // EN is the start of ENG, and ZH the start of ZHT, so a code can be found inside another one.
    useTable(R"json([
        {"language_name": "English", "language_code": "EN", "apple_language_code": "en"},
        {"language_name": "English (UK)", "language_code": "ENG", "apple_language_code": "en-GB"},
        {"language_name": "Chinese", "language_code": "ZH", "apple_language_code": "zh-Hans"},
        {"language_name": "Chinese (TW)", "language_code": "ZHT", "apple_language_code": "zh-Hant"}
    ])json");
    BRLanguagesViewController::setTranslateFunction(quickTranslation);
    // Each flag belongs to the table entry at the same index. For "ZHT,EN" the flags are 1, 0, 1,
    // 1: EN is there, ENG is not, ZH is found inside ZHT, and ZHT is there itself.
    struct Case {
        QVariant stored;
        const char* appLanguage;
        QStringList flags;
    };
    // A plain substring test of the stored text: "ENG" holds "EN" too.
    const Case cases[] = {
        {"ENG", "zh-Hans", {"1", "1", "0", "0"}},
        {"ZHT,EN", "zh-Hans", {"1", "0", "1", "1"}},
        {",ENG,,", "zh-Hans", {"1", "1", "0", "0"}},
        {"", "zh-Hans", {"0", "0", "0", "0"}},
        {QVariant(), "zh-Hans", {"0", "0", "0", "0"}},
        {"XENG,EN G", "zh-Hans", {"1", "1", "0", "0"}},
        {"ZH", "zh-Hans", {"0", "0", "1", "0"}},
        // The app language counts when it is written as a kit code.
        {"", "ZH", {"0", "0", "1", "0"}},
    };
    for (const auto& c : cases) {
        // Both keys are rewritten for each case, because the app language can add a mark of its
        // own and a value from the previous case would show up in the flags.
        setDefault(BRLanguageUtil::kLangCodeString, c.stored);
        setDefault(BRLanguageUtil::kAppLanguage, c.appLanguage);
        BRLanguagesViewController* screen = open("show");
        EXPECT_EQ(screen->flagArray(), c.flags) << c.stored.toString().toStdString();
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 4);
        QList<int> expected;
        // This list has no follow row, so a flag's index is the row number without an offset.
        for (int i = 0; i < c.flags.size(); ++i) {
            if (c.flags.at(i) == "1")
                expected.append(i);
        }
        EXPECT_EQ(checkedRows(screen), expected) << c.stored.toString().toStdString();
        resetScreen();
    }
}

TEST_F(LanguageScreensTest, DisplayRowsTranslateOnAWorkerQueue)
{
    // The first answers wait until the test lets them go: the screen must stay live meanwhile.
    auto gate = std::make_shared<QSemaphore>(0);
    // The flag, the gate and the counters are shared pointers captured by value, so a worker still
    // running when the test body returns does not touch dead locals.
    auto released = std::make_shared<std::atomic<bool>>(false);
    auto offMain = std::make_shared<std::atomic<int>>(0);
    auto onMain = std::make_shared<std::atomic<int>>(0);
    QThread* mainThread = QThread::currentThread();
    BRLanguagesViewController::setTranslateFunction(
        [gate, released, offMain, onMain, mainThread](const QString& text, const QString& from, const QString& to,
                                                  const TKTranslator::CallBack& done) {
            (QThread::currentThread() == mainThread ? *onMain : *offMain) += 1;
            // The call is counted before it waits, so the test can tell that a request is under
            // way although it has no answer yet. Once the flag is set, later calls pass without
            // needing a permit.
            if (!*released)
                gate->acquire();
            return quickTranslation(text, from, to, done);
        });
    BRLanguagesViewController* screen = open("show");
    const QList<TKLanguageModel> table = TKLanguageModel::languages();
    ASSERT_FALSE(table.isEmpty());
    EXPECT_EQ(screen->title(), AppLocalizedString(QStringLiteral("翻译显示")));
    EXPECT_TRUE(findByText(AppLocalizedString(QStringLiteral("选择不翻译的语言"))));
    // Every row shows its name with empty brackets while the answers are outstanding.
    for (int i = 0; i < table.size(); ++i)
        EXPECT_EQ(titleAt(screen, i), table.at(i).language_name + "()");
    // No call can return before the gate opens, so the count reaches the table's size only if the
    // requests wait side by side. A queue that handled one row at a time would stop at 1 and the
    // wait would time out.
    ASSERT_TRUE(waitUntil([&] { return offMain->load() == table.size(); }));
    *released = true;
    // One permit for each call counted so far. The flag is set first, so requests made after this
    // point answer at once and leave these permits to the calls already waiting.
    gate->release(int(table.size()));
    // Into the app language's kit code (zh-Hans: CHS).
    ASSERT_TRUE(waitUntil([&] {
        // Reading the titles scrolls through the whole list, so rows outside the screen are
        // checked too. The closing bracket in the suffix makes sure that the answer has replaced
        // the empty brackets.
        for (int i = 0; i < table.size(); ++i) {
            if (!titleAt(screen, i).endsWith(">CHS)"))
                return false;
        }
        return true;
    }));
    // A single arg() call fills both %1 places with the name, so an entry named "English" must
    // read "English(English>CHS)".
    for (int i = 0; i < table.size(); ++i)
        EXPECT_EQ(titleAt(screen, i), QStringLiteral("%1(%1>CHS)").arg(table.at(i).language_name));
    // A single call on the main thread would mean that the screen blocks while the service
    // answers.
    EXPECT_EQ(onMain->load(), 0);
    // At least, not exactly, the table's size: scrolling through the rows can show one again and
    // ask for its text once more.
    EXPECT_GE(offMain->load(), table.size());
    // Back at the top, the header line shows under the bar, above the first row.
    screen->tableView()->setContentOffset(QPointF(0, -screen->tableView()->adjustedContentInset().top()));
    settle();
    QWidget* header = findByName(QStringLiteral("languagesHeader"), screen->view());
    ASSERT_TRUE(header && isShown(header));
    // A plain label: the platform's default font and colour.
    ASSERT_TRUE(qobject_cast<Label*>(header));
    // The label is the table's header, from its left edge, 30 high and as wide as the table.
    EXPECT_EQ(screen->tableView()->tableHeaderView(), header);
    // The position is mapped to the table, so 0 means that the label starts at the table's own
    // left edge, whatever its parent is.
    EXPECT_EQ(header->mapTo(screen->tableView(), QPoint(0, 0)).x(), 0);
    EXPECT_EQ(header->height(), 30);
    EXPECT_EQ(header->width(), screen->tableView()->width());
    EXPECT_EQ(qobject_cast<Label*>(header)->textColor(), QColor(Qt::black));
    EXPECT_EQ(header->font().pointSizeF(), Fonts::systemFont(17).pointSizeF());
    QWidget* bar = m_navigation->navigationBar();
    const int headerTop = header->mapTo(header->window(), QPoint(0, 0)).y();
    // Both positions are in window coordinates. The bar's point at (0, height) is its lower edge,
    // so the header must begin at or below it and, by the next check, above the first row.
    EXPECT_GE(headerTop, bar->mapTo(bar->window(), QPoint(0, bar->height())).y());
    EXPECT_LT(headerTop, cellAt(screen, 0)->mapTo(header->window(), QPoint(0, 0)).y());
    screenshot("language-display-list");
}

TEST_F(LanguageScreensTest, DisplayRowsShowWhatTheTranslatorReturns)
{
    useTable(R"json([
        {"language_name": "English", "language_code": "ENG", "apple_language_code": "en"},
        {"language_name": "Deutsch", "language_code": "DEU", "apple_language_code": "de"},
        {"language_name": "Chinese", "language_code": "CHS", "apple_language_code": "zh-Hans"}
    ])json");
    // Pairs a source language code with the text the translator gives for it. The cases stand in
    // the order of the table above, so the same index serves for the row, the name and the answer.
    struct Case {
        const char* code;
        QString answer;
    };
    const Case cases[] = {
        {"ENG", QStringLiteral("英语")},
        // The translator's own notice for a pair no service handles.
        {"DEU", TKTranslator::kNotSupported},
        // A failed request.
        {"CHS", QString(QLatin1String(""))},
    };
    // The cases are captured by copy because the function runs on worker threads. The callback is
    // ignored, so what the rows show here can come from the return value alone.
    BRLanguagesViewController::setTranslateFunction(
        [cases](const QString&, const QString& from, const QString&, const TKTranslator::CallBack&) {
            for (const auto& c : cases) {
                if (from == QLatin1String(c.code))
                    return c.answer;
            }
            return QString();
        });
    BRLanguagesViewController* screen = open("show");
    const QStringList names{"English", "Deutsch", "Chinese"};
    for (int row = 0; row < 3; ++row) {
        // Whatever comes back is put between the brackets unchanged, so the notice for an
        // unsupported pair is displayed just like a translation.
        const QString expected = QStringLiteral("%1(%2)").arg(names.at(row), cases[row].answer);
        EXPECT_TRUE(waitUntil([&] { return titleAt(screen, row) == expected; })) << titleAt(screen, row).toStdString();
    }
}

TEST_F(LanguageScreensTest, EveryReloadAsksTheTranslatorAgain)
{
    useTable(R"json([
        {"language_name": "English", "language_code": "ENG", "apple_language_code": "en"},
        {"language_name": "Chinese", "language_code": "CHS", "apple_language_code": "zh-Hans"}
    ])json");
    auto calls = std::make_shared<std::atomic<int>>(0);
    BRLanguagesViewController::setTranslateFunction(
        [calls](const QString& text, const QString&, const QString&, const TKTranslator::CallBack& done) {
            // The number is taken in one atomic step, so two workers never share it. Answers read
            // like "English#1" and "English#2", which lets a title tell a fresh answer from an
            // earlier one.
            const int n = ++*calls;
            const QString answer = QStringLiteral("%1#%2").arg(text).arg(n);
            if (done)
                done(TKTranslationModel{text, QString(), answer, QString()});
            return answer;
        });
    BRLanguagesViewController* screen = open("show");
    // Both rows must have asked, and the first must show its answer, before the count and title
    // are remembered. Otherwise a late first request could pass for one made by the reload.
    ASSERT_TRUE(waitUntil([&] { return calls->load() >= 2 && titleAt(screen, 0).contains(QLatin1Char('#')); }));
    const int before = calls->load();
    const QString firstTitle = titleAt(screen, 0);
    screen->tableView()->tapRow(IndexPath::forRow(0, 0));
    // Tapping the row stores its code and reloads the list; this waits for the stored code before
    // looking for the new requests.
    ASSERT_TRUE(waitUntil([] { return stringDefault(BRLanguageUtil::kLangCodeString) == "ENG"; }));
    // The reload asked for both rows again, and the rows show the new answers.
    EXPECT_TRUE(waitUntil([&] { return calls->load() >= before + 2 && titleAt(screen, 0) != firstTitle; }))
        << calls->load() << " " << titleAt(screen, 0).toStdString();
    EXPECT_TRUE(waitUntil([] { return TOShowLoding::hudViews().isEmpty(); }));
}

// A row shown again while its first answer is still outstanding asks the translator again.
TEST_F(LanguageScreensTest, ARowShownAgainWhileItsAnswerIsOutstandingAsksAgain)
{
    useTable(R"json([{"language_name": "English", "language_code": "ENG", "apple_language_code": "en"}])json");
    auto calls = std::make_shared<std::atomic<int>>(0);
    // Holds back the first answer. It is shared with the translator, so it stays alive for a
    // worker that is still waiting on it.
    auto release = std::make_shared<QSemaphore>();
    BRLanguagesViewController::setTranslateFunction(
        [calls, release](const QString& text, const QString&, const QString&, const TKTranslator::CallBack&) {
            // The first answer is held until the test lets it go; later ones come at once.
            if (++*calls == 1)
                release->tryAcquire(1, 10000);
            return text;
        });
    BRLanguagesViewController* screen = open("show");
    // The first request must be inside the translator before the reload; otherwise the reload
    // would not meet an outstanding answer.
    ASSERT_TRUE(waitUntil([&] { return calls->load() == 1; }));
    screen->tableView()->reloadData();
    settle();
    // The second call has to arrive while the first is still held, so the screen neither waits for
    // the old request nor treats it as covering the new one.
    EXPECT_TRUE(waitUntil([&] { return calls->load() == 2; })) << calls->load();
    release->release();
    // Both calls return the same text, so the title is right whichever answer is applied last.
    EXPECT_TRUE(waitUntil([&] { return titleAt(screen, 0) == QStringLiteral("English(English)"); }));
}

TEST_F(LanguageScreensTest, TogglingRewritesTheUntranslatedCodesInListOrder)
{
    BRLanguagesViewController::setTranslateFunction(quickTranslation);
    BRLanguagesViewController* screen = open("show");
    const QString loading = AppLocalizedString(QStringLiteral("努力加载中..."));
    // The steps build on each other: stored is the whole list expected after the tap on that row.
    // With ENG stored, tapping CHS gives "CHS,ENG", in table order and not in tapping order;
    // tapping ENG again takes it out.
    struct Step {
        int row;
        const char* stored;
    };
    // Shipped table: CHS, CHT, ENG, JPN, KOR.
    const Step steps[] = {{2, "ENG"}, {0, "CHS,ENG"}, {4, "CHS,ENG,KOR"}, {2, "CHS,KOR"}, {0, "KOR"}, {4, ""}};
    for (const auto& step : steps) {
        screen->tableView()->tapRow(IndexPath::forRow(step.row, 0));
        // Looked up straight after the tap, before any waiting, because the overlay goes away once
        // the reload is through.
        EXPECT_TRUE(findByText(loading)) << step.stored;
        ASSERT_TRUE(waitUntil([&] { return stringDefault(BRLanguageUtil::kLangCodeString) == step.stored; }))
            << step.stored;
        EXPECT_TRUE(waitUntil([] { return TOShowLoding::hudViews().isEmpty(); })) << step.stored;
        // Skipping empty parts makes an empty stored text split into an empty list and not into a
        // list with one blank item.
        const QStringList codes = QString::fromUtf8(step.stored).split(',', Qt::SkipEmptyParts);
        EXPECT_EQ(BRLanguagesViewController::untranslatedCodes(), codes);
        // Marks are compared for every row after each tap, so a toggle that disturbs another row's
        // mark is caught as well.
        for (int row = 0; row < screen->languages().size(); ++row) {
            const bool marked = codes.contains(screen->languages().at(row).language_code);
            EXPECT_EQ(cellAt(screen, row)->isChecked(), marked) << step.stored << " row " << row;
        }
    }
}

TEST_F(LanguageScreensTest, FailingTranslatorLeavesNoHudBehind)
{
    // No answer and no callback, as when the service cannot be reached.
    BRLanguagesViewController::setTranslateFunction(
        [](const QString&, const QString&, const QString&, const TKTranslator::CallBack&) { return QString(); });
    BRLanguagesViewController* screen = open("show");
    screen->tableView()->tapRow(IndexPath::forRow(1, 0));
    // Makes sure the overlay really came up; without this, the later check that none is left would
    // pass even if it had never been shown.
    EXPECT_FALSE(TOShowLoding::hudViews().isEmpty());
    // The choice is stored although the translator gives nothing, so saving does not depend on an
    // answer.
    ASSERT_TRUE(waitUntil([] { return stringDefault(BRLanguageUtil::kLangCodeString) == "CHT"; }));
    EXPECT_TRUE(waitUntil([] { return TOShowLoding::hudViews().isEmpty(); }));
    EXPECT_EQ(titleAt(screen, 1), QString::fromUtf8("繁體中文()"));
}

TEST_F(LanguageScreensTest, LanguageSwitchDropsTheViewOnlyWhileHidden)
{
    BRLanguagesViewController::setTranslateFunction(quickTranslation);
    BRLanguagesViewController* screen = open("multiple");
    const QString notification = QString::fromLatin1(BundleAppLanguageSwitch::kAppLanguageSwitchedNotification);
    // The screen is on top here, so its view must survive the notification. The result is checked
    // without letting events run, so the observer has to act during post().
    NotificationCenter::defaultCenter().post(notification);
    EXPECT_TRUE(screen->isViewLoaded());

    // Another controller on top hides the screen, which is the condition for letting its view go.
    m_navigation->pushViewController(new ViewController, false);
    settle();
    NotificationCenter::defaultCenter().post(notification);
    EXPECT_FALSE(screen->isViewLoaded());

    // The language changes while the view is unloaded. Popping back loads the view again, and the
    // title and rows must then come out in English.
    setDefault(BRLanguageUtil::kAppLanguage, "en");
    m_navigation->popViewController(false);
    settle();
    ASSERT_TRUE(screen->isViewLoaded());
    screen->tableView()->layoutIfNeeded();
    EXPECT_EQ(screen->title(), QString("Language"));
    EXPECT_EQ(titleAt(screen, 0), QString("Follow system"));
    // The rebuilt screen still hears the next switch.
    m_navigation->pushViewController(new ViewController, false);
    // The screen has to be hidden again before the second post, or it would rightly keep its view.
    settle();
    NotificationCenter::defaultCenter().post(notification);
    EXPECT_FALSE(screen->isViewLoaded());
}

TEST_F(LanguageScreensTest, BlankSwitchScreenGoesAfterOneSecond)
{
    // Stands in for real time and is created before the screen is presented, so that the dismissal
    // timer runs on it and the test need not sleep.
    ManualClock clock;
    auto* root = new ViewController;
    showInWindow(root);
    bool completed = false;
    root->presentViewController(new ThirdViewController, false, [&] { completed = true; });
    settle();
    EXPECT_TRUE(completed);
    ASSERT_TRUE(qobject_cast<ThirdViewController*>(root->presentedViewController()));
    // Stops one millisecond short of the limit, where the screen must still be up; the next single
    // millisecond takes it away. Together the two steps pin the delay exactly.
    clock.advance(ThirdViewController::kDismissAfterMs - 1);
    pump(0);
    EXPECT_TRUE(root->presentedViewController()) << "gone too early";
    clock.advance(1);
    pump(0);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(LanguageScreensTest, PickingATabShellLanguageRebuildsTheInterfaceOnTheMeTab)
{
    // A signed-in user, whose name the Me tab shows.
    UserDefaults::standard().setObject(QVariantMap{{"id", "10001"}, {"account", "demo01"}, {"name", "陈安娜"}},
                                       "myInfo");
    BRLanguagesViewController* screen = open("multiple");
    const QList<TKLanguageModel> table = TKLanguageModel::languages();
    // Stays -1 if the table has no Japanese entry, which the assertion below turns into a failure
    // before any row is tapped. The found index is raised by one for the follow row.
    int japanese = -1;
    for (int i = 0; i < table.size(); ++i) {
        if (table.at(i).apple_language_code == "ja")
            japanese = i + 1;
    }
    ASSERT_GT(japanese, 0);
    // Taken before the tap, since the same key gives the Japanese word once the language has
    // switched.
    const QString chineseMe = AppLocalizedString(QStringLiteral("我的"));
    // Each tab shell's messages screen asks for the conversation list when it loads.
    QObject listener;
    // The observer has to be in place before the tap, because the shells are built during the
    // switch. It counts through a reference to this local, so it is removed before the test ends.
    int shellsLoaded = 0;
    NotificationCenter::defaultCenter().addObserver(&listener, QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"),
                                                    [&](const Notification&) { ++shellsLoaded; });
    screen->tableView()->tapRow(IndexPath::forRow(japanese, 0));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<TOTabBarController*>(m_window->rootViewController()); }));
    settle();
    NotificationCenter::defaultCenter().removeObserver(&listener);
    // One shell for the app's window, then the one of the key window (the same window) on the Me tab.
    EXPECT_EQ(shellsLoaded, 2);
    // An explicit choice writes the same code to both keys and clears the follow flag; following
    // the device would store "auto" as the current language.
    EXPECT_EQ(stringDefault(BRLanguageUtil::kAppLanguage), "ja");
    EXPECT_EQ(stringDefault(BRLanguageUtil::kCurrentLanguage), "ja");
    EXPECT_FALSE(UserDefaults::standard().boolForKey(BRLanguageUtil::kIsFollowedLanguage));
    EXPECT_FALSE(NavigationBar::appearance().translucent);

    auto* tabs = qobject_cast<TOTabBarController*>(m_window->rootViewController());
    ASSERT_TRUE(tabs);
    // Index 3 is the Me tab, the last of the four.
    EXPECT_EQ(tabs->selectedIndex(), 3);
    // The live interface speaks the new language.
    const QString japaneseMe = AppLocalizedString(QStringLiteral("我的"));
    // If both words were equal, the two searches below could not tell a switched interface from an
    // unchanged one.
    EXPECT_NE(japaneseMe, chineseMe);
    ASSERT_EQ(tabs->viewControllers().size(), 4);
    EXPECT_EQ(tabs->viewControllers().at(3)->tabBarItem()->title(), japaneseMe);
    EXPECT_TRUE(findByText(japaneseMe));
    EXPECT_FALSE(findByText(chineseMe));
    // The blank switch screen goes after its second; the shell stays.
    EXPECT_TRUE(waitUntil([&] { return !tabs->presentedViewController(); }, 3 * ThirdViewController::kDismissAfterMs));
    // Dismissing the blank screen must not replace the shell, so the root is compared with the
    // very object found earlier.
    EXPECT_EQ(m_window->rootViewController(), tabs);
    EXPECT_TRUE(findByText(AppLocalizedString(QStringLiteral("我的钱包"))));
    EXPECT_FALSE(findByText(QStringLiteral("My wallet")));
    EXPECT_TRUE(findByText(QStringLiteral("陈安娜"))) << "the Me header names the user";
    screenshot("language-switched-ja");
}

TEST_F(LanguageScreensTest, OtherLanguagesEndInTheDrawerShell)
{
    // In the first case the user picks English on a Japanese device, and the device list must not
    // matter. In the second the follow row is tapped: the first device entry, en-GB, becomes the
    // app language and "auto" the current one.
    struct Case {
        int row;  // 0: follow the device
        QStringList device;
        const char* appLanguage;
        const char* currentLanguage;
        bool following;
    };
    const Case cases[] = {
        {3, {"ja-JP"}, "en", "en", false},
        // A regional device code is stored as it is, until the next start-up maps it.
        {0, {"en-GB", "ja"}, "en-GB", "auto", true},
    };
    for (const auto& c : cases) {
        // Set before the tap because following the device takes its language from this list.
        setDefault(BRLanguageUtil::kAppleLanguages, c.device);
        BRLanguagesViewController* screen = open("multiple");
        // The tab shell is only a stage on the way to the drawer shell, so it is noted while
        // polling; once the wait is over it is no longer the root.
        bool sawTabs = false;
        screen->tableView()->tapRow(IndexPath::forRow(c.row, 0));
        ASSERT_TRUE(waitUntil([&] {
            sawTabs = sawTabs || qobject_cast<TOTabBarController*>(m_window->rootViewController());
            return qobject_cast<BRSideViewController*>(m_window->rootViewController()) != nullptr;
        })) << c.appLanguage;
        EXPECT_TRUE(sawTabs) << c.appLanguage;
        EXPECT_EQ(stringDefault(BRLanguageUtil::kAppLanguage), c.appLanguage);
        EXPECT_EQ(stringDefault(BRLanguageUtil::kCurrentLanguage), c.currentLanguage);
        EXPECT_EQ(UserDefaults::standard().boolForKey(BRLanguageUtil::kIsFollowedLanguage), c.following);
        settle();
        if (c.row == 3)
            screenshot("language-switched-en");
        // Clears the drawer shell so that the next case does not find one already in place and end
        // its wait too early.
        resetScreen();
    }
}

// The older three-language screen.
class OlderLanguageScreenTest : public LanguageScreensTest {
protected:
    // Like open(), but for a screen without a type. It leaves m_settings unset, so tests built on
    // it must not use that pointer.
    TOLanguageViewController* openOlder()
    {
        m_window = AppDelegate::sharedInstance().ensureWindow();
        m_navigation = new RCDNavigationViewController(new ViewController);
        m_window->setRootViewController(m_navigation);
        m_window->makeKeyAndVisible();
        auto* screen = new TOLanguageViewController;
        m_navigation->pushViewController(screen, false);
        settle();
        screen->tableView()->layoutIfNeeded();
        return screen;
    }

    // Returns the names of the rows that carry the selected mark, in row order. The three rows are
    // read without scrolling, and a row without a matching cell or mark view is left out.
    static QStringList chosenRows(TOLanguageViewController* screen)
    {
        QStringList names;
        for (int row = 0; row < 3; ++row) {
            TableViewCell* cell = screen->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0));
            auto* option = dynamic_cast<TOSendMessageTableViewCell*>(cell);
            ImageView* mark = option ? option->selectedImageview() : nullptr;
            // Two images have the same cache key when they share the same data, so this relies on
            // Images::named() handing out one shared image for the name and avoids comparing
            // pixels.
            if (mark && mark->image().cacheKey() == Images::named(QString::fromUtf8("选中")).cacheKey())
                names.append(TOLanguageViewController::rowNames().at(row));
        }
        return names;
    }
};

TEST_F(OlderLanguageScreenTest, MarksTheCurrentLanguage)
{
    // Regional forms count as their base language: zh-Hans-CN marks the Simplified row and en-US
    // the English one. Anything else, even ja or no stored value, falls to the Traditional row.
    struct Case {
        QVariant appLanguage;
        const char* marked;
    };
    const Case cases[] = {
        {"zh-Hans", "简体中文"}, {"zh-Hans-CN", "简体中文"}, {"en", "English"},
        {"en-US", "English"},    {"zh-Hant", "繁體中文"},   {"ja", "繁體中文"},
        {QVariant(), "繁體中文"},
    };
    for (const auto& c : cases) {
        setDefault(BRLanguageUtil::kAppLanguage, c.appLanguage);
        TOLanguageViewController* screen = openOlder();
        // Comparing with a list of one name also fails if a second row is marked.
        EXPECT_EQ(chosenRows(screen), QStringList{QString::fromUtf8(c.marked)}) << c.appLanguage.toString().toStdString();
        resetScreen();
    }
}

TEST_F(OlderLanguageScreenTest, ConfirmSwitchesAndCancelKeepsTheLanguage)
{
    setDefault(BRLanguageUtil::kAppLanguage, "zh-Hans");
    TOLanguageViewController* screen = openOlder();
    EXPECT_EQ(screen->title(), AppLocalizedString(QStringLiteral("语言")));

    // Row 1 is Traditional Chinese and row 2 English, in the order of rowNames().
    screen->tableView()->tapRow(IndexPath::forRow(1, 0));
    settle();
    auto* alert = qobject_cast<AlertController*>(m_window->topViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), AppLocalizedString(QStringLiteral("將要切換到繁體中文")));
    // The mark moves as soon as the row is tapped, while the question is still open and nothing
    // has been stored.
    EXPECT_EQ(chosenRows(screen), QStringList{QString::fromUtf8("繁體中文")});
    ASSERT_EQ(alert->actions().size(), 2);
    alert->choose(alert->actions().at(0));  // cancel
    settle();
    // After cancelling, the stored language and the root controller are both unchanged, so no
    // shell was rebuilt.
    EXPECT_EQ(stringDefault(BRLanguageUtil::kAppLanguage), "zh-Hans");
    EXPECT_EQ(m_window->rootViewController(), m_navigation);

    screen->tableView()->tapRow(IndexPath::forRow(2, 0));
    settle();
    // The first alert is gone after the cancel, so the pointer is fetched again before its actions
    // are used.
    alert = qobject_cast<AlertController*>(m_window->topViewController());
    ASSERT_TRUE(alert);
    // The question and its buttons are in the language about to be chosen, although zh-Hans is
    // still the stored one.
    EXPECT_EQ(alert->message(), QString("Will switch to English"));
    EXPECT_EQ(alert->actions().at(0)->title(), QString("cancel"));
    EXPECT_EQ(alert->actions().at(1)->title(), QString("confirm"));
    screenshot("older-language-alert");
    alert->choose(alert->actions().at(1));
    // Confirming replaces the root with a tab shell; the stored values are read after that, when
    // the switch has gone through.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<TOTabBarController*>(m_window->rootViewController()); }));
    EXPECT_EQ(stringDefault(BRLanguageUtil::kAppLanguage), "en");
    EXPECT_EQ(stringDefault(TOLanguageViewController::kLanguageKey), QString::fromUtf8("已经设置了语言"));
    // The chosen language is not the start-up choice.
    EXPECT_EQ(stringDefault(BRLanguageUtil::kCurrentLanguage), "zh-Hans");
}

}  // namespace
