#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "places/HXAddressManager.h"
#include "places/HXProvincialCitiesCountiesPickerview.h"
#include "places/RegionTable.h"
#include "places/TOChooseAddressViewController.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Contrast.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

#include <QLocale>

#include <cmath>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct Choice {
    int calls = 0;
    QString province;
    QString city;
    QString county;
};

// The text of the row on the wheel's centre line, as a person reads it there.
QString centreText(const HXProvincialCitiesCountiesPickerview* sheet, int column)
{
    const PickerView* wheel = sheet->pickView();
    const double centre = Geometry::convertPoint(wheel->selectionBand(column).center(), wheel, nullptr).y();
    for (int row = 0; row < wheel->numberOfRowsInComponent(column); ++row) {
        const QWidget* view = wheel->viewForRow(row, column);
        const QRectF onScreen = Geometry::convertRect(QRectF(QPointF(0, 0), view->size()), view, nullptr);
        if (isShown(view) && std::abs(onScreen.center().y() - centre) < 1)
            return textOf(view);
    }
    return {};
}

}  // namespace

// The device language decides the table; the table is built once per process, so each test
// forgets it first.
class RegionPicker : public testing::Test {
protected:
    void useDeviceLanguage(const char* locale)
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        HXAddressManager::shareInstance().reset();
    }
    void SetUp() override
    {
        root = new ViewController;
        navigation = new NavigationController(root);
        showInWindow(navigation);
        settle();
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        HXAddressManager::shareInstance().reset();
    }
    HXProvincialCitiesCountiesPickerview* sheet(Choice& choice)
    {
        auto* picker = new HXProvincialCitiesCountiesPickerview(Geometry::bounds(root->view()), navigation->view());
        picker->setCompletion([&choice](const QString& p, const QString& c, const QString& k) {
            ++choice.calls;
            choice.province = p;
            choice.city = c;
            choice.county = k;
        });
        return picker;
    }
    ViewController* root = nullptr;
    NavigationController* navigation = nullptr;
};

TEST_F(RegionPicker, SimplifiedChineseListsProvincesAndCitiesAndNoCounty)
{
    useDeviceLanguage("zh_CN");
    const QVariantList& table = HXAddressManager::shareInstance().provinceDicAry();
    ASSERT_EQ(table.size(), 34);
    for (const QVariant& province : table) {
        EXPECT_FALSE(province.toMap().value(QStringLiteral("state")).toString().isEmpty());
        EXPECT_FALSE(province.toMap().value(QStringLiteral("cities")).toList().isEmpty());
    }
    Choice choice;
    HXProvincialCitiesCountiesPickerview* picker = sheet(choice);
    picker->showPickerWithProvinceName(QString(), QString(), QString());
    settle();
    EXPECT_EQ(picker->visibleColumnCount(), 1);
    EXPECT_EQ(picker->titleForRow(0, 0), QStringLiteral("请选择"));
    const int zhejiang = int(picker->names(0).indexOf(QStringLiteral("浙江省"))) + 1;
    ASSERT_GE(zhejiang, 1);
    turnWheel(picker->pickView(), 0, zhejiang);
    EXPECT_EQ(centreText(picker, 0), QStringLiteral("浙江省"));
    EXPECT_EQ(picker->visibleColumnCount(), 2);
    EXPECT_EQ(picker->selectedRow(1), 0);
    EXPECT_EQ(centreText(picker, 1), QStringLiteral("请选择"));
    EXPECT_EQ(picker->names(1).first(), QStringLiteral("杭州市"));
    turnWheel(picker->pickView(), 1, 1);
    EXPECT_EQ(centreText(picker, 1), QStringLiteral("杭州市"));
    screenshot(QStringLiteral("places-region-picker-china"));
    tap(findByName(QStringLiteral("regionConfirm")));
    settle();
    EXPECT_EQ(choice.calls, 1);
    EXPECT_EQ(choice.province, QStringLiteral("浙江省"));
    EXPECT_EQ(choice.city, QStringLiteral("杭州市"));
    EXPECT_EQ(choice.county, QStringLiteral(""));
    EXPECT_FALSE(picker->isShown());

    // Back to "请选择" in the province column: the city column goes, confirm hands empty texts.
    picker->showPickerWithProvinceName(QStringLiteral("浙江省"), QStringLiteral("杭州市"), QStringLiteral("西湖区"));
    settle();
    EXPECT_EQ(picker->selectedRow(0), zhejiang);
    EXPECT_EQ(picker->selectedRow(1), 1);
    EXPECT_EQ(picker->selectedRow(2), 0);
    // A city whose county list is empty takes that empty list, not the last city's counties.
    EXPECT_TRUE(picker->names(2).contains(QStringLiteral("西湖区")));
    picker->showPickerWithProvinceName(QStringLiteral("浙江省"), QStringLiteral("宁波市"), QStringLiteral("西湖区"));
    settle();
    EXPECT_EQ(picker->names(1).value(picker->selectedRow(1) - 1), QStringLiteral("宁波市"));
    EXPECT_TRUE(picker->names(2).isEmpty());
    turnWheel(picker->pickView(), 0, -zhejiang);
    EXPECT_EQ(picker->visibleColumnCount(), 1);
    EXPECT_EQ(picker->pickView()->wheelOfComponent(1), nullptr);
    picker->confirm();
    settle();
    EXPECT_EQ(choice.calls, 2);
    EXPECT_EQ(choice.province, QStringLiteral(""));
    EXPECT_EQ(choice.city, QStringLiteral(""));

    // Cancel and the backdrop close without a call.
    for (const char* closer : {"regionCancel", "regionBackdrop"}) {
        picker->showPickerWithProvinceName(QStringLiteral("未知省"), QString(), QString());
        settle();
        EXPECT_TRUE(picker->isShown());
        tap(findByName(QString::fromLatin1(closer)), QPointF(40, 20));
        settle();
        EXPECT_FALSE(picker->isShown()) << closer;
        EXPECT_EQ(choice.calls, 2);
    }
}

TEST_F(RegionPicker, TheWheelThatComesToRestChoosesAndTheCityWheelFollows)
{
    useDeviceLanguage("zh_CN");
    Animation::setEnabled(true);
    ManualClock clock;
    Choice choice;
    HXProvincialCitiesCountiesPickerview* picker = sheet(choice);
    picker->showPickerWithProvinceName(QString(), QString(), QString());
    elapse(600);
    const QStringList provinces = picker->names(0);
    const int guangdong = int(provinces.indexOf(QStringLiteral("广东省"))) + 1;
    ASSERT_GT(guangdong, 5);
    PickerView* wheel = picker->pickView();
    // A fling on the province wheel: while it turns nothing is chosen and no city wheel shows.
    const QPointF centre = Geometry::convertPoint(wheel->selectionBand().center(), wheel, nullptr);
    const QPointF start(wheel->wheelOfComponent(0)->width() / 2, centre.y() + 60);
    dragOnClock(start, start - QPointF(0, 80), 8, 20, 0);
    elapse(50);
    EXPECT_EQ(picker->selectedRow(0), 0);
    EXPECT_EQ(wheel->numberOfComponents(), 1);
    elapse(1200);
    const int flung = picker->selectedRow(0);
    ASSERT_GT(flung, 3);
    EXPECT_EQ(centreText(picker, 0), provinces.at(flung - 1));
    EXPECT_EQ(wheel->numberOfComponents(), 2);
    EXPECT_EQ(centreText(picker, 1), QStringLiteral("请选择"));
    // Turned on to 广东省: the city wheel holds its cities, from "请选择" again.
    turnWheel(wheel, 0, guangdong - flung);
    EXPECT_EQ(centreText(picker, 0), QStringLiteral("广东省"));
    turnWheel(wheel, 1, 3);
    EXPECT_EQ(centreText(picker, 1), QStringLiteral("深圳市"));
    turnWheel(wheel, 0, 1);
    EXPECT_EQ(picker->selectedRow(1), 0);
    EXPECT_EQ(centreText(picker, 1), QStringLiteral("请选择"));
    const QVariantList next = RegionTable::cities(HXProvincialCitiesCountiesPickerview::regions(), guangdong + 1);
    ASSERT_FALSE(next.isEmpty());
    EXPECT_EQ(picker->names(1).first(), RegionTable::entryName(next, 1, "city"));
    EXPECT_EQ(picker->names(1).size(), next.size());
    turnWheel(wheel, 0, -1);
    turnWheel(wheel, 1, 3);
    screenshot(QStringLiteral("places-region-picker-wheel"));
    tap(findByName(QStringLiteral("regionConfirm")));
    elapse(600);
    EXPECT_EQ(choice.calls, 1);
    EXPECT_EQ(choice.province, QStringLiteral("广东省"));
    EXPECT_EQ(choice.city, QStringLiteral("深圳市"));
    EXPECT_EQ(choice.county, QStringLiteral(""));
}

TEST_F(RegionPicker, OtherDeviceLanguagesListTheFourCountries)
{
    for (const char* locale : {"en_US", "zh_TW", "ja_JP"}) {
        SCOPED_TRACE(locale);
        useDeviceLanguage(locale);
        Choice choice;
        HXProvincialCitiesCountiesPickerview* picker = sheet(choice);
        picker->showPickerWithProvinceName(QString(), QString(), QString());
        settle();
        EXPECT_EQ(picker->names(0).size(), 4);
        // A country has no cities: the wheel stays one column.
        turnWheel(picker->pickView(), 0, 2);
        EXPECT_EQ(picker->selectedRow(0), 2);
        EXPECT_EQ(centreText(picker, 0), picker->names(0).at(1));
        EXPECT_EQ(picker->visibleColumnCount(), 1);
        EXPECT_EQ(picker->pickView()->numberOfComponents(), 1);
        if (QString::fromLatin1(locale) == QLatin1String("en_US"))
            screenshot(QStringLiteral("places-region-picker-countries"));
        picker->confirm();
        settle();
        EXPECT_EQ(choice.province, picker->names(0).at(1));
        EXPECT_EQ(choice.city, QStringLiteral(""));
        EXPECT_EQ(choice.county, QStringLiteral(""));
        delete picker;
    }
}

TEST_F(RegionPicker, RegionScreenPresetsThePickerAndHandsTheChoiceBack)
{
    useDeviceLanguage("zh_CN");
    struct Case {
        QString address;
        int province;  // expected rows after preselection
        int city;
    };
    const QVariantList& table = HXAddressManager::shareInstance().provinceDicAry();
    int guangdong = 0;
    for (int i = 0; i < table.size(); ++i)
        if (table.at(i).toMap().value(QStringLiteral("state")).toString() == QStringLiteral("广东省"))
            guangdong = i + 1;
    ASSERT_GT(guangdong, 0);
    const Case cases[] = {
        {QStringLiteral("广东省 深圳市 福田区 华强北"), guangdong, 3},
        {QStringLiteral("广东省  福田区"), guangdong, 0},
        {QStringLiteral("广东省"), guangdong, 0},
        {QString(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        Choice handed;
        auto* screen = new TOChooseAddressViewController;
        screen->setAddress(c.address);
        screen->setAddressBlock([&handed](const QString& p, const QString& ci, const QString& k) {
            ++handed.calls;
            handed.province = p;
            handed.city = ci;
            handed.county = k;
        });
        // "确定" has a white title of its own.
        ASSERT_NE(screen->view(), nullptr);
        auto* confirm = qobject_cast<Button*>(screen->navigationItem()->rightBarButtonItem()->customView());
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->titleColor(), QColor(Qt::white));
        navigation->pushViewController(screen, true);
        settle();
        EXPECT_EQ(screen->addressLabel()->text(), QStringLiteral("  ") + c.address);
        if (c.address.isEmpty()) {
            screenshot(QStringLiteral("places-region-screen"));
            // On the light bar the white "确定" is still drawn so that it reads.
            ASSERT_NE(confirm, nullptr);
            ASSERT_TRUE(isShown(confirm));
            EXPECT_TRUE(standsOut(confirm)) << "the title vanishes on the bar";
            EXPECT_LT(Contrast::luminance(inkColor(confirm)), 0.3);
        }
        tap(findByText(QStringLiteral("点击选择地区")));
        settle();
        ASSERT_TRUE(screen->regionPickerView());
        EXPECT_EQ(screen->regionPickerView()->selectedRow(0), c.province);
        EXPECT_EQ(screen->regionPickerView()->selectedRow(1), c.city);
        if (c.city == 3)
            screenshot(QStringLiteral("places-region-screen-preset"));
        // Two choices: the screen keeps the last.
        screen->regionPickerView()->selectRow(0, 1);
        screen->regionPickerView()->confirm();
        settle();
        tap(findByText(QStringLiteral("点击选择地区")));
        settle();
        screen->regionPickerView()->selectRow(0, guangdong);
        screen->regionPickerView()->selectRow(1, 2);
        tap(findByName(QStringLiteral("regionConfirm")));
        settle();
        EXPECT_EQ(screen->addressLabel()->text(), QStringLiteral("  广东省 韶关市 "));
        tap(findByName(QStringLiteral("regionScreenConfirm")));
        settle();
        EXPECT_EQ(navigation->topViewController(), root);
        EXPECT_EQ(handed.calls, 1);
        EXPECT_EQ(handed.province, QStringLiteral("广东省"));
        EXPECT_EQ(handed.city, QStringLiteral("韶关市"));
        EXPECT_EQ(handed.county, QStringLiteral(""));
    }
    // The region is shown as given, not looked up as a text of the UI language.
    const QVariant language = UserDefaults::standard().objectForKey(QStringLiteral("appLanguage"));
    UserDefaults::standard().setObject(QStringLiteral("en"), QStringLiteral("appLanguage"));
    auto* named = new TOChooseAddressViewController;
    named->setAddress(QStringLiteral("中国"));
    navigation->pushViewController(named, false);
    settle();
    EXPECT_EQ(named->addressLabel()->text(), QStringLiteral("  中国"));
    navigation->popViewController(false);
    settle();
    if (language.isValid())
        UserDefaults::standard().setObject(language, QStringLiteral("appLanguage"));
    else
        UserDefaults::standard().removeObjectForKey(QStringLiteral("appLanguage"));

    // "确定" without a choice hands three empty texts.
    Choice empty;
    auto* screen = new TOChooseAddressViewController;
    screen->setAddressBlock([&empty](const QString& p, const QString& c, const QString& k) {
        ++empty.calls;
        EXPECT_TRUE(p.isEmpty() && c.isEmpty() && k.isEmpty());
    });
    navigation->pushViewController(screen, true);
    settle();
    screen->rightBarButtonItemAction(nullptr);
    settle();
    EXPECT_EQ(empty.calls, 1);
}
