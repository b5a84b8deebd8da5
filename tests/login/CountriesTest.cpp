/*
 * Checks the ways to choose a country at login and the popup that confirms a referrer. The list
 * tests write a small plist to a temporary directory or read the bundled one, then compare order,
 * search results and shown rows. The screen tests put a view in a window, let it settle, tap its
 * controls and look at what comes back through a block, a notification or a delegate. Language and
 * the picker's resource path are shared settings, so they are set before the views that depend on
 * them are built.
 */
#include "TestSupport.h"
#include "platform/ui/kernel/Animation.h"
#include "UiDriver.h"

#include "app/AppLocalizedString.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOShowLoding.h"
#include "login/ChooseCountryView.h"
#include "login/ChooseCountryVc.h"
#include "login/TOCountryCell.h"
#include "login/TOCountryGroupModel.h"
#include "login/TOCountryHeadView.h"
#include "login/TOCountryViewController.h"
#include "login/TOShowReferralInfoView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/kernel/Window.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The code goes into the shared defaults and stays there after the test, so a test that compares
// translated texts sets its own language first instead of relying on the one before it.
void setLanguage(const QString& code)
{
    UserDefaults::standard().setObject(code, QStringLiteral("appLanguage"));
}

// A country list whose keys and codes show the ordering rules.
QString writeFixture(const QTemporaryDir& dir, const QString& name, const QByteArray& body)
{
    // The file lives in the caller's temporary directory and is deleted with it, so the
    // QTemporaryDir must stay in scope as long as the path is read.
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The body is pasted in unchecked, which lets a caller write a broken plist on purpose. The
    // local QFile flushes and closes when the function returns, so the reader finds the whole
    // text.
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n");
    return path;
}

// Makes one country entry. The key of the code is a parameter because the two readers differ:
// TOCountryGroupModel is fed "mobile_prefix" and ChooseCountryVc is fed "code".
QByteArray entry(const char* country, const char* code, const char* codeKey = "mobile_prefix")
{
    return QByteArray("<dict><key>country</key><string>") + country + "</string><key>" + codeKey + "</key><string>" + code
           + "</string></dict>";
}

// A login-like root screen with the country list pushed on it.
struct Stack {
    // The navigation controller is built from root, and members are initialised in the order they
    // are declared, so root has to stay first.
    BaseViewController* root = new BaseViewController;
    RCDNavigationViewController* navigation = new RCDNavigationViewController(root);
    Stack() { testsupport::showInWindow(navigation); }
    void push(ViewController* screen)
    {
        // The push is animated, and settling afterwards means that callers find the new screen at
        // rest and can query its table at once.
        navigation->pushViewController(screen, true);
        testsupport::settle();
    }
};

}  // namespace

TEST(CountryLists, KeysSortNaturally)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Runs of digits compare by value, so "2" comes before "10" although plain text order says
    // otherwise. Equal values fall back on leading zeros, with "007" before "7". Letters keep
    // their case, which puts "B" before "a", and a key that is the start of another comes first.
    // The pair of 20 and 21 digits does not fit in 64 bits, so a comparison that converts to an
    // integer would fail on it.
    const Case cases[] = {
        {"1", "2", -1},    {"2", "10", -1},   {"10", "2", 1},     {"A2", "A10", -1}, {"A10", "A2", 1},
        {"A", "B", -1},    {"B", "a", -1},    {"a", "B", 1},      {"A", "A1", -1},   {"A1", "A", 1},
        {"9", "A", -1},    {"Z", "Z", 0},     {"007", "7", -1},   {"A02", "A2", -1}, {"99999999999999999999", "100000000000000000000", -1},
        {"中国", "中国", 0}, {"", "A", -1},
    };
    for (const Case& c : cases) {
        const int got = TOCountryGroupModel::compareKeys(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        // Only the sign of the result is part of the contract, so it is reduced to -1, 0 or 1
        // before comparing.
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(CountryLists, GroupsComeInKeyOrderWithEntriesInFileOrder)
{
    QTemporaryDir dir;
    // The keys are written out of order so that the sorting has work to do. Two faults are
    // planted: a string among the entries of group "1", and a string where the array of group "B"
    // belongs.
    const QString path = writeFixture(dir, "countries.plist",
                                      "<dict>"
                                      "<key>10</key><array>" + entry("十国", "10") + "</array>"
                                      "<key>A10</key><array>" + entry("甲十", "86") + "</array>"
                                      "<key>2</key><array>" + entry("二国", "2") + entry("二国乙", "22") + "</array>"
                                      "<key>A2</key><array>" + entry("甲二", "86") + entry("甲二乙", "33") + "</array>"
                                      "<key>1</key><array>" + entry("一国", "33") + "<string>not a dict</string></array>"
                                      "<key>B</key><string>not a list</string>"
                                      "</dict>");
    const QList<TOCountryGroupModel> groups = TOCountryGroupModel::groupsFromFile(path);
    QStringList keys;
    for (const TOCountryGroupModel& g : groups)
        keys << g.nameStr;
    // Plain text order would give 1, 10, 2, A10, A2, B instead.
    EXPECT_EQ(keys, QStringList({"1", "2", "10", "A2", "A10", "B"}));
    EXPECT_EQ(groups.at(1).countryArray,
              QList<TOCountryModel>({TOCountryModel("二国", "2"), TOCountryModel("二国乙", "22")}));
    // The stray string is dropped and the valid entry beside it is kept.
    EXPECT_EQ(groups.at(0).countryArray.size(), 1);
    // A key whose value is no array still makes a group, only without entries.
    EXPECT_TRUE(groups.at(5).countryArray.isEmpty());

    struct Search {
        const char* code;
        const char* expected;
    };
    // The search walks the groups in sorted order and returns the first entry whose code is
    // exactly equal. Code 86 stands in both A10 and A2, and A2 wins although A10 is written first
    // in the file. A plus sign, a part of a code or a longer number finds nothing.
    const Search searches[] = {
        {"86", "甲二"},  // A2 sorts before A10
        {"33", "一国"},  // group "1" comes first
        {"22", "二国乙"},
        {"+86", ""},
        {"8", ""},
        {"860", ""},
        {"", ""},
    };
    for (const Search& s : searches) {
        const QString found = TOCountryGroupModel::searchInFile(path, QString::fromUtf8(s.code));
        // Not found is an empty string and not a null one. QString compares the two as equal, so
        // the difference needs a check of its own.
        EXPECT_FALSE(found.isNull()) << s.code;
        EXPECT_EQ(found, QString::fromUtf8(s.expected)) << s.code;
    }
}

TEST(CountryLists, MissingOrDamagedFileGivesNothing)
{
    QTemporaryDir dir;
    // Three kinds of bad input: here the array and the dict are never closed, so the XML is
    // malformed. The next file is well formed but has an array at its root, and the third path in
    // the loop does not exist.
    const QString damaged = writeFixture(dir, "damaged.plist", "<dict><key>A</key><array>");
    const QString wrongKind = writeFixture(dir, "array.plist", "<array><string>A</string></array>");
    for (const QString& path : {dir.filePath("missing.plist"), damaged, wrongKind}) {
        EXPECT_TRUE(TOCountryGroupModel::groupsFromFile(path).isEmpty()) << path.toStdString();
        const QString found = TOCountryGroupModel::searchInFile(path, QStringLiteral("86"));
        EXPECT_TRUE(found.isEmpty());
        EXPECT_FALSE(found.isNull());
    }
}

TEST(CountryLists, BundledListsAreCompleteAndLocalised)
{
    const QList<TOCountryGroupModel> groups = TOCountryGroupModel::addDataToDataSourceArray();
    ASSERT_FALSE(groups.isEmpty());
    // Stored codes are one to four digits without a leading zero or a plus sign. The plus belongs
    // to the display, and a code stored with one would no longer match a search for the bare
    // number.
    const QRegularExpression digits(QStringLiteral("^[1-9][0-9]{0,3}$"));
    int entries = 0;
    for (const TOCountryGroupModel& group : groups) {
        EXPECT_FALSE(group.countryArray.isEmpty()) << group.nameStr.toStdString();
        for (const TOCountryModel& c : group.countryArray) {
            ++entries;
            EXPECT_FALSE(c.country.isEmpty());
            EXPECT_TRUE(digits.match(c.mobile_prefix).hasMatch()) << c.country.toStdString();
            // Names written differently from the key: every entry has its own.
            for (const char* lang : {"en", "ko"}) {
                const QString folder = LocalizedText::folderForLanguage(QString::fromLatin1(lang));
                // A result equal to the key counts as a missing translation.
                EXPECT_NE(LocalizedText::lookup(folder, c.country), c.country)
                    << c.country.toStdString() << " has no " << lang << " name";
            }
        }
    }
    // The checks inside the loop would also pass on a list cut down to a few entries, so the total
    // is checked as well.
    EXPECT_GT(entries, 200);

    struct Known {
        const char* code;
        const char* country;
    };
    // Several countries can share a code, in which case the first one in list order is returned.
    // That is why 1 gives 加拿大.
    const Known known[] = {{"86", "中国"}, {"852", "中国香港"}, {"853", "中国澳门"}, {"886", "中国台湾"},
                           {"81", "日本"}, {"82", "韩国"},       {"44", "英国"},     {"1", "加拿大"}};
    for (const Known& k : known)
        EXPECT_EQ(TOCountryGroupModel::searchDataFromDataSourceWithPhoneCode(QString::fromUtf8(k.code)),
                  QString::fromUtf8(k.country))
            << k.code;
    EXPECT_EQ(TOCountryGroupModel::searchDataFromDataSourceWithPhoneCode(QStringLiteral("+86")), QString(""));
    EXPECT_EQ(TOCountryGroupModel::searchDataFromDataSourceWithPhoneCode(QStringLiteral("999")), QString(""));
}

TEST(CountryLists, PickingARowHandsBackTheStoredNameAndBareCode)
{
    setLanguage(QStringLiteral("en"));
    Stack stack;
    auto* list = new TOCountryViewController;
    int calls = 0;
    QString name;
    QString code;
    // The block writes to locals of this test by reference, so they have to outlive any tap on the
    // list.
    list->setSelectCountryBlock([&](const QString& n, const QString& c) {
        ++calls;
        name = n;
        code = c;
    });
    stack.push(list);
    EXPECT_EQ(list->title(), QStringLiteral("Country or region"));
    TableView* table = list->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->numberOfSections(), list->dataSourceArray().size());
    EXPECT_TRUE(table->sectionIndexTitles().isEmpty());

    // The row shows the localised name and the code with "+".
    const QList<TOCountryGroupModel>& groups = list->dataSourceArray();
    int section = -1;
    int row = -1;
    // The inner break leaves only the loop over rows. The test for a negative section in the outer
    // condition then stops the search at the first match.
    for (int s = 0; s < groups.size() && section < 0; ++s)
        for (int r = 0; r < groups.at(s).countryArray.size(); ++r)
            if (groups.at(s).countryArray.at(r).country == QStringLiteral("中国")) {
                section = s;
                row = r;
                break;
            }
    ASSERT_GE(section, 0);
    // The row may lie far down the list, so it is brought on screen before its cell and its
    // section header are asked for.
    table->scrollToRowAtIndexPath(IndexPath::forRow(row, section), TableViewScrollPosition::Middle, false);
    testsupport::settle();
    auto* cell = dynamic_cast<TOCountryCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(row, section)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->countryLabel()->text(), QStringLiteral("China"));
    EXPECT_EQ(cell->codeLabel()->text(), QStringLiteral("+86"));
    auto* header = dynamic_cast<TOCountryHeadView*>(table->headerViewForSection(section));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->nameLabel()->text(), groups.at(section).nameStr);  // never localised
    testsupport::screenshot(QStringLiteral("login_country_list"));

    QPointer<TOCountryViewController> guard(list);
    // A second tap while the list slides away reaches nothing.
    Animation::setEnabled(true);
    testsupport::tap(cell);
    // Makes sure that the second tap really falls into the transition. If the list had already
    // gone, the count of one below would prove nothing.
    ASSERT_TRUE(stack.navigation->isTransitioning());
    testsupport::tap(cell);
    testsupport::settle();
    EXPECT_EQ(calls, 1);
    // The row showed "China" and "+86", but the block gets the name and the code as the file
    // stores them.
    EXPECT_EQ(name, QStringLiteral("中国"));
    EXPECT_EQ(code, QStringLiteral("86"));
    EXPECT_EQ(stack.navigation->topViewController(), stack.root);
}

TEST(CountryLists, WithoutABlockATapKeepsTheList)
{
    Stack stack;
    auto* list = new TOCountryViewController;
    stack.push(list);
    // No block has been set yet, and without one the tap does not pop the screen either.
    list->tableView()->tapRow(IndexPath::forRow(0, 0));
    testsupport::settle();
    EXPECT_EQ(stack.navigation->topViewController(), list);

    // Going back reports nothing.
    int calls = 0;
    // The block is set only now, so that a call caused by leaving the screen without a choice
    // would be counted.
    list->setSelectCountryBlock([&](const QString&, const QString&) { ++calls; });
    stack.navigation->popViewController(false);
    testsupport::settle();
    EXPECT_EQ(calls, 0);
}

TEST(CountryLists, SimplePickerPostsTheChosenEntry)
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir, "codes.plist",
                                      "<dict>"
                                      "<key>Z</key><array>" + entry("中国", "86", "code") + entry("中非", "236", "code") + "</array>"
                                      "<key>B</key><array>" + entry("巴西", "55", "code") + "</array>"
                                      "<key>M</key><array>" + entry("美国", "1", "code") + "</array>"
                                      "</dict>");
    // The path belongs to the class and not to one picker. It is set before the picker is made and
    // reset at the end of the test, or later pickers would read this fixture.
    ChooseCountryVc::setResourcePathForTesting(path);
    // The names are shown as stored, also in another UI language.
    setLanguage(QStringLiteral("en"));
    Stack stack;
    auto* picker = new ChooseCountryVc;
    stack.push(picker);
    TableView* table = picker->tableView();
    // The loop below uses the fixed indexes 0 to 2, so the test stops here if the number of
    // sections differs.
    ASSERT_EQ(table->numberOfSections(), 3);

    // Each header names the key whose entries make its section.
    const QStringList keys = picker->areaDic().keys();
    // The test does not assume an order of the keys. It only requires that the header, the entries
    // in dicArray and the key at the same index belong together, because a shift between them
    // would list countries under the wrong letter.
    for (int s = 0; s < 3; ++s) {
        QWidget* header = table->headerViewForSection(s);
        ASSERT_TRUE(header) << s;
        auto* label = header->findChild<Label*>(QStringLiteral("chooseCountryHeaderLabel"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), keys.at(s));
        EXPECT_EQ(picker->dicArray().at(s), picker->areaDic().value(keys.at(s)).toList());
    }
    // Sections are looked up by key, so the row checks hold wherever "Z" lands. Row 1 is then its
    // second entry, 中非 with 236, shown as "+236".
    const int zSection = int(keys.indexOf("Z"));
    TableViewCell* cell = table->cellForRowAtIndexPath(IndexPath::forRow(1, zSection));
    ASSERT_TRUE(cell);
    auto* nameLabel = cell->findChild<Label*>(QStringLiteral("countryNameLabel"));
    auto* codeLabel = cell->findChild<Label*>(QStringLiteral("countryCodeLabel"));
    ASSERT_TRUE(nameLabel && codeLabel);
    EXPECT_EQ(nameLabel->text(), QStringLiteral("中非"));
    EXPECT_EQ(codeLabel->text(), QStringLiteral("+236"));
    const int bSection = int(keys.indexOf("B"));
    TableViewCell* brazil = table->cellForRowAtIndexPath(IndexPath::forRow(0, bSection));
    ASSERT_TRUE(brazil);
    EXPECT_EQ(brazil->findChild<Label*>(QStringLiteral("countryNameLabel"))->text(), QStringLiteral("巴西"));
    testsupport::screenshot(QStringLiteral("login_country_code_picker"));

    QList<QVariant> posted;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, ChooseCountryVc::kChangeCountryAndCodeNoti,
                                                    [&](const Notification& n) { posted << n.object; });
    // A tap on another row while the picker slides away reaches nothing.
    TableViewCell* china = table->cellForRowAtIndexPath(IndexPath::forRow(0, zSection));
    // Both cells are fetched before the first tap, while the table is still at rest.
    TableViewCell* next = table->cellForRowAtIndexPath(IndexPath::forRow(1, zSection));
    ASSERT_TRUE(china && next);
    // With animations on, the pop takes time, which leaves a moment in which the second tap can
    // arrive.
    Animation::setEnabled(true);
    testsupport::tap(china);
    ASSERT_TRUE(stack.navigation->isTransitioning());
    testsupport::tap(next);
    testsupport::settle();
    ASSERT_EQ(posted.size(), 1);
    // The posted map holds the bare code, without the plus that the rows show.
    EXPECT_EQ(posted.at(0).toMap(), QVariantMap({{"country", QStringLiteral("中国")}, {"code", QStringLiteral("86")}}));
    EXPECT_EQ(stack.navigation->topViewController(), stack.root);
    ChooseCountryVc::setResourcePathForTesting(QString());
}

TEST(CountryLists, SimplePickerWithoutItsFileIsEmpty)
{
    QTemporaryDir dir;
    // The path points into an empty directory, so the picker has nothing to load and has to come
    // up with no sections.
    ChooseCountryVc::setResourcePathForTesting(dir.filePath("missing.plist"));
    Stack stack;
    auto* picker = new ChooseCountryVc;
    stack.push(picker);
    EXPECT_EQ(picker->tableView()->numberOfSections(), 0);
    ChooseCountryVc::setResourcePathForTesting(QString());
}

TEST(CountryLists, BundledSimplePickerShows)
{
    setLanguage(QStringLiteral("zh-Hans"));
    Stack stack;
    // No path is set here, so this test depends on the earlier ones having reset theirs.
    auto* picker = new ChooseCountryVc;
    stack.push(picker);
    EXPECT_GT(picker->tableView()->numberOfSections(), 10);
    testsupport::screenshot(QStringLiteral("login_country_code_picker_bundled"));
}

namespace {

// The stack is declared first because its constructor puts up the window that the body then asks
// for as key window. The block captures this, so an Overlay must not be copied or moved while its
// view can still report. The view is held by a QPointer because closing may delete it.
struct Overlay {
    Stack stack;
    QPointer<ChooseCountryView> view;
    QStringList returned;
    explicit Overlay(const QVariantList& rows)
    {
        view = new ChooseCountryView(Window::keyWindow()->bounds());
        // The rows have to be set before show(), since a list set afterwards does not change the
        // table.
        view->setCountryInfoArray(rows);
        view->setRetuenCountryBlock([this](const QString& name) { returned << name; });
        view->setParent(Window::keyWindow());
        view->show();
        testsupport::settle();
    }
};

QVariantList someCountries()
{
    // The last two rows are edge cases: a name that has no translation, and an entry without any
    // name.
    return {QVariantMap({{"name", QStringLiteral("中国")}}), QVariantMap({{"name", QStringLiteral("日本")}}),
            QVariantMap({{"name", QStringLiteral("没有译名的地方")}}), QVariantMap({{"id", 4}})};
}

QVariantList shownCountries()
{
    // Each entry here has a name, unlike in someCountries().
    return {QVariantMap({{"name", QStringLiteral("中国")}}), QVariantMap({{"name", QStringLiteral("日本")}}),
            QVariantMap({{"name", QStringLiteral("美国")}}), QVariantMap({{"name", QStringLiteral("新加坡")}})};
}

}  // namespace

TEST(CountryChooser, ConfirmWithoutAChoiceOnlyWarns)
{
    setLanguage(QStringLiteral("zh-Hans"));
    Overlay overlay(shownCountries());
    EXPECT_EQ(overlay.view->tableView()->numberOfRowsInSection(0), 4);
    testsupport::screenshot(QStringLiteral("login_country_chooser"));
    testsupport::tap(overlay.view->sureButton());
    testsupport::settle();
    EXPECT_TRUE(overlay.returned.isEmpty());
    ASSERT_TRUE(overlay.view);
    EXPECT_TRUE(testsupport::isShown(overlay.view));
    // The warning is found by its Chinese text, which is why the language is set at the top. It
    // may take a moment to appear, so the check waits up to a second.
    EXPECT_TRUE(testsupport::waitUntil([] { return testsupport::findByText(QStringLiteral("请先选择国家")) != nullptr; }, 1000));
}

TEST(CountryChooser, ConfirmHandsBackTheLastTappedLocalisedName)
{
    struct Case {
        const char* language;
        QList<int> taps;
        QString expected;
    };
    // With two taps the later one counts, so {0, 1} gives the name of row 1. The result is in the
    // interface language: row 0 is "China" in English, and in Japanese it is written like the
    // stored name. Row 2 has no translation and comes back as stored.
    const Case cases[] = {
        {"en", {0}, QStringLiteral("China")},
        {"en", {0, 1}, QStringLiteral("Japan")},
        {"ja", {1, 0}, QStringLiteral("中国")},
        {"en", {2}, QStringLiteral("没有译名的地方")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        Overlay overlay(someCountries());
        for (int row : c.taps)
            overlay.view->tableView()->tapRow(IndexPath::forRow(row, 0));
        testsupport::settle();
        if (c.taps.size() == 2 && QByteArray(c.language) == "en")
            testsupport::screenshot(QStringLiteral("login_country_chooser_selected"));
        Button* sure = overlay.view->sureButton();
        // The first tap may close the overlay and delete it together with its button. The raw
        // pointer is therefore used again only while the view still exists, and a second tap must
        // not add a second name to the list.
        testsupport::tap(sure);
        if (overlay.view)
            sure->tap();  // a second tap on the way out
        testsupport::settle();
        EXPECT_EQ(overlay.returned, QStringList({c.expected}));
        EXPECT_TRUE(!overlay.view || !testsupport::isShown(overlay.view));
        testsupport::resetScreen();
    }
}

TEST(CountryChooser, CancelNeverReports)
{
    // Cancel is tried with and without a row selected, because a selection must not leak out as a
    // choice.
    for (const bool tapFirst : {false, true}) {
        Overlay overlay(someCountries());
        if (tapFirst)
            overlay.view->tableView()->tapRow(IndexPath::forRow(1, 0));
        testsupport::tap(overlay.view->cancelButton());
        testsupport::settle();
        EXPECT_TRUE(overlay.returned.isEmpty());
        EXPECT_TRUE(!overlay.view || !testsupport::isShown(overlay.view));
        testsupport::resetScreen();
    }
}

TEST(CountryChooser, RowsAreThoseOfTheFirstShowing)
{
    // The overlay is first shown with no rows, and that showing fixes the table. The four entries
    // set afterwards stay out of it even after a forced layout.
    Overlay overlay({});
    EXPECT_EQ(overlay.view->tableView()->numberOfRowsInSection(0), 0);
    overlay.view->setCountryInfoArray(someCountries());
    overlay.view->tableView()->layoutIfNeeded();
    testsupport::settle();
    EXPECT_EQ(overlay.view->tableView()->numberOfRowsInSection(0), 0);
    // Only "取消" leads out of an empty list.
    testsupport::tap(overlay.view->sureButton());
    testsupport::settle();
    // Confirming with nothing selected must leave the overlay open, and the steps below still need
    // it.
    ASSERT_TRUE(overlay.view);
    // The confirm tap has just raised a warning, so the loading view is hidden before cancel is
    // tapped.
    TOShowLoding::sharedInstance().hiddenLoading();
    testsupport::tap(overlay.view->cancelButton());
    testsupport::settle();
    EXPECT_TRUE(!overlay.view || !testsupport::isShown(overlay.view));
}

namespace {

// Counts confirmations and, unless told otherwise, takes the popup down itself, because the popup
// leaves closing on confirm to its delegate. With popup left unset it only counts.
class ReferralListener : public QObject, public TOShowReferralInfoViewDelegate {
public:
    int confirmed = 0;
    QPointer<TOShowReferralInfoView> popup;
    bool removeOnConfirm = true;
    void sureReferralInfoBtn() override
    {
        ++confirmed;
        if (removeOnConfirm && popup)
            popup->removeFromSuperview();
    }
};

// Overrides nothing, so a confirm runs the handler of the base class, which leaves the popup on
// screen.
class SilentDelegate : public TOShowReferralInfoViewDelegate {};

}  // namespace

TEST(ReferrerPopup, ShowsTheLinesAndTellsTheDelegateOnConfirm)
{
    setLanguage(QStringLiteral("zh-Hans"));
    Stack stack;
    ReferralListener listener;
    QPointer<TOShowReferralInfoView> popup = new TOShowReferralInfoView;
    listener.popup = popup;
    popup->setDelegate(&listener);
    popup->setNameText(QStringLiteral("推荐人:陈安娜"), QStringLiteral("推荐人ID:10001"), QStringLiteral("推荐人手机号:13800000001"));
    popup->showInView(stack.root->view());
    testsupport::settle();
    // The popup was given the view of the root screen but attaches itself to the key window.
    EXPECT_EQ(popup->parentWidget(), Window::keyWindow());
    EXPECT_EQ(popup->nameLabel()->text(), QStringLiteral("推荐人:陈安娜"));
    EXPECT_EQ(popup->idLabel()->text(), QStringLiteral("推荐人ID:10001"));
    EXPECT_EQ(popup->phoneLabel()->text(), QStringLiteral("推荐人手机号:13800000001"));
    EXPECT_EQ(popup->showInfoLabel()->text(), QStringLiteral("推荐信息确认"));
    testsupport::screenshot(QStringLiteral("login_referrer_popup"));

    testsupport::tap(popup->sureBtn());
    testsupport::settle();
    EXPECT_EQ(listener.confirmed, 1);
    EXPECT_TRUE(!popup || !testsupport::isShown(popup));
}

TEST(ReferrerPopup, CancelClosesWithoutAWord)
{
    Stack stack;
    ReferralListener listener;
    QPointer<TOShowReferralInfoView> popup = new TOShowReferralInfoView;
    popup->setDelegate(&listener);
    popup->show();
    testsupport::settle();
    testsupport::tap(popup->cancleBtn());
    // This listener was never given the popup and could not remove it, so it is the cancel button
    // itself that closes it.
    testsupport::settle();
    EXPECT_EQ(listener.confirmed, 0);
    EXPECT_TRUE(!popup || !testsupport::isShown(popup));
}

TEST(ReferrerPopup, ConfirmWithoutAHandlerLeavesItUp)
{
    Stack stack;
    SilentDelegate silent;
    QPointer<TOShowReferralInfoView> popup = new TOShowReferralInfoView;
    popup->setDelegate(&silent);
    popup->show();
    testsupport::settle();
    testsupport::tap(popup->sureBtn());
    testsupport::settle();
    // The popup has to be alive here, as the second half of the test uses it again.
    ASSERT_TRUE(popup);
    EXPECT_TRUE(testsupport::isShown(popup));

    // A delegate that went away is not called.
    auto* gone = new ReferralListener;
    gone->removeOnConfirm = false;
    popup->setDelegate(gone);
    // The popup is still up when its delegate is destroyed, so the next tap has to notice that and
    // call nobody.
    delete gone;
    testsupport::tap(popup->sureBtn());
    EXPECT_TRUE(popup);
}

TEST(ReferrerPopup, TextsFollowTheLanguageAtCreation)
{
    // The texts are fixed when the popup is constructed, so each round sets the language first and
    // then builds a new popup. It is never shown, because the labels are already filled in.
    const struct {
        const char* language;
        const char* title;
        const char* cancel;
        const char* sure;
    } cases[] = {
        {"zh-Hans", "推荐信息确认", "取消", "确定"},
        {"en", "Confirm referrer", "Cancel", "OK"},
        {"zh-Hant", "推薦資訊確認", "取消", "確定"},
    };
    for (const auto& c : cases) {
        setLanguage(QString::fromLatin1(c.language));
        TOShowReferralInfoView popup;
        EXPECT_EQ(popup.showInfoLabel()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(popup.cancleBtn()->title(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(popup.sureBtn()->title(), QString::fromUtf8(c.sure));
    }
}
