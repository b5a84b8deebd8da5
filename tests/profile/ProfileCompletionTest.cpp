// The profile-completion screen, the avatar road's device checks on the profile screens, and
// the row cells no screen builds.

#include "PixelCheck.h"
#include "ScreenMessages.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "login/ChooseCountryView.h"
#include "login/RCUnderlineTextField.h"
#include "places/HXProvincialCitiesCountiesPickerview.h"
#include "profile/BRSwitchSetTableViewCell.h"
#include "profile/FillPersonalStatisticsVc.h"
#include "profile/TOAccountAndSafetyCell.h"
#include "profile/TOFirstMyInfoCell.h"
#include "profile/TOMyCell.h"
#include "profile/TOMyInfoViewController.h"
#include "profile/TOSecondMyCell.h"
#include "profile/TOThirdMyInfoCell.h"
#include "profile/ToPersonnalInfoNumCell.h"
#include "profile/ToPersonnalInfoVc.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/ImageCropViewController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

using testsupport::findByName;
using testsupport::screenshot;
using testsupport::settle;
using testsupport::tap;
using testsupport::waitUntil;

namespace {

// Gives each test a new completion screen as the root of a navigation controller in a window. The
// static helpers take the presenting controller as an argument, so they also serve screens pushed
// on top of it.
class ProfileCompletion : public testing::Test {
protected:
    void SetUp() override
    {
        AppDelegate::installIntegrations();
        // Set before the screen is built, because the tests compare its texts with Chinese
        // literals.
        UserDefaults::standard().setString(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        screen = new FillPersonalStatisticsVc;
        navigation = new RCDNavigationViewController(screen);
        testsupport::showInWindow(navigation);
        settle();
    }
    // The camera source is static and would stay installed for later tests, so it is emptied here.
    void TearDown() override { ImagePickerController::setCameraSource({}); }

    // Puts one picture into the sandbox's Pictures folder for the album to offer. It is 400 by
    // 300, so a square avatar can only come from cropping, and its green ground can be told from
    // the white behind the avatar.
    static void putPicture()
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor(40, 160, 90));
        QPainter p(&image);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(200, 150), 90, 90);
        // Painting has to end before the image is saved.
        p.end();
        const QString folder = QDir(Sandbox::home()).filePath(QStringLiteral("Pictures"));
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(QStringLiteral("field.png")));
    }

    // Waits for the controller to present an alert and returns null if none comes. Another kind of
    // presented controller, such as a picker, also gives null, and then the whole waiting time
    // passes first. Callers that need an alert must therefore assert the pointer.
    static AlertController* presentedAlert(ViewController* screen)
    {
        AlertController* alert = nullptr;
        waitUntil([&] {
            alert = dynamic_cast<AlertController*>(screen->presentedViewController());
            return alert != nullptr;
        }, 3000);
        settle();
        return alert;
    }

    static bool choose(ViewController* screen, const QString& title)
    {
        return testsupport::chooseAlertAction(screen, title);
    }

    FillPersonalStatisticsVc* screen = nullptr;
    RCDNavigationViewController* navigation = nullptr;
};

}  // namespace

TEST_F(ProfileCompletion, ScreenShowsItsRowsAndItsButtonsDoNothing)
{
    EXPECT_EQ(screen->title(), QStringLiteral("完善个人资料"));
    ASSERT_TRUE(screen->nameField());
    EXPECT_EQ(screen->nameField()->placeholder(), QStringLiteral("默认昵称为用户名（2-10位字符"));
    EXPECT_EQ(screen->sexL()->text(), QStringLiteral("请选择你的性别"));
    EXPECT_EQ(screen->countryL()->text(), QStringLiteral("请选择您所在的国家"));
    EXPECT_EQ(testsupport::textOf(findByName(QStringLiteral("fillPrompt"))), QStringLiteral("完善你的资料，让更多朋友认识你"));
    const QRectF avatar = Geometry::frame(screen->headerImageBtn());
    // Centred on a page 375 wide: (375 - 90) / 2 puts the left edge at 142.5.
    EXPECT_EQ(avatar, QRectF((375 - 90) / 2.0, 30, 90, 90));
    // The three rows share a margin of 29 on both sides (29 + 317 + 29 = 375) and a gap of 15: the
    // first ends at 145 + 48 = 193 and the second starts at 208, ends at 256, and the third starts
    // at 271.
    EXPECT_EQ(Geometry::frame(screen->nameField()), QRectF(29, 145, 317, 48));
    EXPECT_EQ(Geometry::frame(findByName(QStringLiteral("fillSexRow"))), QRectF(29, 208, 317, 48));
    EXPECT_EQ(Geometry::frame(findByName(QStringLiteral("fillCountryRow"))), QRectF(29, 271, 317, 48));
    const QRectF badge = Geometry::frame(findByName(QStringLiteral("fillCameraBadge")));
    // The badge is flush with the avatar's right edge and hangs 7 below it, so its bottom is at 30
    // + 90 + 7 = 127. The two overlap, which is why the tap below matters.
    EXPECT_EQ(badge.right(), avatar.right());
    EXPECT_EQ(badge.bottom(), avatar.bottom() + 7);
    EXPECT_FALSE(screen->toChatButton()->isEnabled());
    screenshot(QStringLiteral("profile-completion"));

    // The camera badge takes the touches on it and does nothing, also where it covers the avatar.
    tap(findByName(QStringLiteral("fillCameraBadge")));
    settle();
    // A tap that fell through to the avatar button would have presented the source sheet.
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    // Any text goes into the name; "跳过" and the return key change nothing else.
    screen->nameField()->setText(QStringLiteral("一个很长很长很长的名字超过十个字"));
    tap(findByName(QStringLiteral("fillSkip")));
    settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // All sixteen characters stay, although the placeholder speaks of two to ten.
    EXPECT_EQ(screen->nameField()->text(), QStringLiteral("一个很长很长很长的名字超过十个字"));
    EXPECT_TRUE(screen->sexString.isEmpty());
    EXPECT_TRUE(screen->countryString.isEmpty());
}

TEST_F(ProfileCompletion, SexSheetChoosesWithOneTapEachTime)
{
    struct Case {
        const char* button;
        const char* sex;
    };
    // The man button comes twice in a row to show that repeating the current choice works like a
    // first one.
    const Case cases[] = {{"fillFemaleButton", "女"}, {"fillManButton", "男"}, {"fillManButton", "男"}};
    bool shot = false;
    for (const Case& c : cases) {
        tap(findByName(QStringLiteral("fillSexRow")));
        settle();
        ASSERT_TRUE(screen->sexView());
        EXPECT_EQ(Window::of(screen->sexView()), Window::keyWindow());
        // New, unselected buttons each time.
        EXPECT_FALSE(screen->manBtn()->isSelected());
        EXPECT_FALSE(screen->femaleBtn()->isSelected());
        // The sheet looks the same on each pass, so one screenshot is enough.
        if (!shot) {
            screenshot(QStringLiteral("profile-completion-sex-sheet"));
            shot = true;
        }
        // A tap on the overlay outside the panel closes nothing.
        testsupport::tapAt(QPointF(20, 600));
        settle();
        // Proves that the overlay survived the outside tap, and guards the button lookup that
        // follows.
        ASSERT_TRUE(screen->sexView());
        tap(findByName(QString::fromLatin1(c.button)));
        settle();
        EXPECT_EQ(screen->sexString, QString::fromUtf8(c.sex));
        EXPECT_EQ(screen->sexL()->text(), QString::fromUtf8(c.sex));
        // The single tap on a button both stores the choice and removes the sheet; there is no
        // confirming step.
        EXPECT_FALSE(screen->sexView());
    }
}

// Walks the two-step choice: the country chooser first, then, for China, a region picker whose
// result is appended to the country. The second round checks that an earlier province and city do
// not linger.
TEST_F(ProfileCompletion, ChinaOpensTheRegionPickerAndTheRowShowsCountryProvinceAndCity)
{
    tap(findByName(QStringLiteral("fillCountryRow")));
    settle();
    auto* chooser = testsupport::findByType<ChooseCountryView>(Window::keyWindow());
    ASSERT_TRUE(chooser);
    // Makes sure that the list is filled before it is searched.
    ASSERT_GT(chooser->tableView()->numberOfRowsInSection(0), 10);
    // The row is searched by name, so the test does not depend on the list's order. The index
    // serves both countryInfoArray and the table, and -1 means not found.
    int china = -1;
    for (int row = 0; row < chooser->tableView()->numberOfRowsInSection(0); ++row)
        if (chooser->countryInfoArray().value(row).toMap().value("name").toString() == QStringLiteral("中国"))
            china = row;
    ASSERT_GE(china, 0);
    screenshot(QStringLiteral("profile-completion-countries"));
    chooser->tableView()->tapRow(IndexPath::forRow(china, 0));
    // The row tap only marks the country; this call confirms it, after which the region picker is
    // expected.
    chooser->sureClick();
    settle();
    HXProvincialCitiesCountiesPickerview* picker = screen->regionPickerView();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isShown());
    // The country is already shown while the region picker is still open.
    EXPECT_EQ(screen->countryL()->text(), QStringLiteral("中国"));
    // Row 0 of a column is "请选择".
    picker->selectRow(0, 1);
    // Asked after the province is selected, because the cities depend on it. A count of 1 would be
    // the "请选择" row alone, and then the city is expected to be empty.
    const bool hasCities = picker->numberOfRowsInComponent(1) > 1;
    if (hasCities)
        picker->selectRow(1, 1);
    // titleForRow takes the row first and the column second, the other way round from selectRow.
    // Here row 1 of column 0 is the province. The titles are read before confirm(), as the
    // expected values for the checks below.
    const QString province = picker->titleForRow(1, 0);
    const QString city = hasCities ? picker->titleForRow(1, 1) : QString();
    ASSERT_FALSE(province.isEmpty());
    screenshot(QStringLiteral("profile-completion-region"));
    picker->confirm();
    settle();
    EXPECT_EQ(screen->provinceString, province);
    EXPECT_EQ(screen->cityString, city);
    EXPECT_EQ(screen->countryL()->text(), QStringLiteral("中国") + province + city);
    // countryString holds the joined text with province and city, not the country alone.
    EXPECT_EQ(screen->countryString, screen->countryL()->text());

    // Choosing again starts from the new choice; a cancelled picker leaves "中国".
    tap(findByName(QStringLiteral("fillCountryRow")));
    settle();
    // Looked up again, because the earlier pointer belongs to the chooser that was already
    // confirmed.
    chooser = testsupport::findByType<ChooseCountryView>(Window::keyWindow());
    ASSERT_TRUE(chooser);
    chooser->tableView()->tapRow(IndexPath::forRow(china, 0));
    chooser->sureClick();
    settle();
    // Confirming the country replaces the joined text at once, before the region picker is
    // answered. That is why cancelling it afterwards leaves just the country.
    EXPECT_EQ(screen->countryString, QStringLiteral("中国"));
    screen->regionPickerView()->cancel();
    settle();
    EXPECT_EQ(screen->countryL()->text(), QStringLiteral("中国"));
    screenshot(QStringLiteral("profile-completion-filled"));
}

TEST_F(ProfileCompletion, AvatarIsPickedAndCroppedIntoTheButton)
{
    // The picture must be in the folder before the picker opens and lists the album.
    putPicture();
    tap(screen->headerImageBtn());
    ASSERT_TRUE(choose(screen, AppLocalizedString(QStringLiteral("从相册中选择"))));
    ImagePickerController* picker = nullptr;
    // The assignment inside the condition is intended: the wait ends when the cast succeeds and
    // leaves picker set for the lines below.
    ASSERT_TRUE(waitUntil([&] { return (picker = dynamic_cast<ImagePickerController*>(screen->presentedViewController())); }));
    settle();
    tap(findByName(QStringLiteral("pickerPhoto")));
    settle();
    // The crop page is pushed inside the picker's own navigation, so the picker is still the
    // presented controller.
    ASSERT_TRUE(dynamic_cast<ImageCropViewController*>(picker->topViewController()));
    tap(findByName(QStringLiteral("cropConfirm")));
    // Confirming the crop closes the whole picker, not just the crop page.
    ASSERT_TRUE(waitUntil([&] { return screen->presentedViewController() == nullptr; }));
    settle();
    ASSERT_FALSE(screen->iconImage.isNull());
    // The source picture is wider than high, so equal sides show that the crop was applied.
    EXPECT_EQ(screen->iconImage.width(), screen->iconImage.height());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    screenshot(QStringLiteral("profile-completion-avatar"));
    // The picture fills the square button, its corners too.
    const QRectF area = testsupport::screenArea(screen->headerImageBtn());
    const QColor corner = testsupport::colourAt(area.topLeft() + QPointF(2, 2));
    // In a button 90 wide, a round mask of radius 45 would cut off both points: (12, 12) lies 33 ×
    // √2, about 46.7, from the centre.
    const QColor inside = testsupport::colourAt(area.topLeft() + QPointF(12, 12));
    EXPECT_NEAR(corner.red(), inside.red(), 30);
    EXPECT_NEAR(corner.green(), inside.green(), 30);
    EXPECT_NEAR(corner.blue(), inside.blue(), 30);
    // Needed besides the comparison, since two white points would match each other. The picture's
    // ground has a red of 40, white has 255.
    EXPECT_LT(corner.red(), 200) << "the corner shows the white behind the avatar";
}

// The device checks before a picker, on each screen that changes the avatar.
TEST_F(ProfileCompletion, MissingOrRefusedCameraAndAlbumAreToldBeforeAnyPicker)
{
    struct Case {
        const char* what;
        int source;            // 0 camera, 1 album
        bool camera;           // a camera is installed
        const char* refused;   // the setting that refuses, or null
        const char* prompt;    // the permission prompt's message, or null
        bool missing;          // the "相机不可用" alert
        bool picker;           // a picker follows
    };
    // The second row shows that a missing camera outranks a refused permission: only the "相机不可用"
    // alert is expected. A refused permission does not stop the road, as the picker still follows
    // once the prompt is confirmed. The album rows have no camera installed, since the album must
    // not depend on one.
    const Case cases[] = {
        {"no camera", 0, false, nullptr, nullptr, true, false},
        {"no camera, refused too", 0, false, "camera/denied", nullptr, true, false},
        {"camera refused", 0, true, "camera/denied", "是否打开相机权限", false, true},
        {"camera restricted", 0, true, "camera/authorization", "是否打开相机权限", false, true},
        {"camera allowed", 0, true, nullptr, nullptr, false, true},
        {"album refused", 1, false, "photos/authorization", "是否打开相册权限", false, true},
        {"album allowed", 1, false, nullptr, nullptr, false, true},
    };
    // Completion is the fixture's own screen; the other two are created for each case and pushed
    // on top of it.
    enum { Completion, Editor, Info };
    for (int host : {Completion, Editor, Info}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + " on screen " + std::to_string(host);
            // Otherwise the refusal set by the previous case would still be in force.
            Config::clearOverrides();
            // An installed camera is a function that returns a picture; an empty function stands
            // for a device without one.
            ImagePickerController::setCameraSource(c.camera ? ImagePickerController::CameraSource([] {
                QImage shot(200, 200, QImage::Format_RGB32);
                shot.fill(Qt::darkCyan);
                return shot;
            }) : ImagePickerController::CameraSource());
            // Each setting refuses with its own kind of value: camera/denied with true,
            // camera/authorization with "restricted", and photos/authorization with "denied".
            if (c.refused)
                Config::setOverride(QString::fromLatin1(c.refused),
                                    QString::fromLatin1(c.refused) == QLatin1String("camera/denied") ? QVariant(true)
                                    : QString::fromLatin1(c.refused) == QLatin1String("camera/authorization")
                                        ? QVariant(QStringLiteral("restricted")) : QVariant(QStringLiteral("denied")));
            // The controller expected to present the alerts and the picker, which is the pushed
            // one when there is one.
            BaseViewController* owner = screen;
            if (host == Editor) {
                auto* editor = new ToPersonnalInfoVc;
                navigation->pushViewController(editor, false);
                settle();
                editor->chooseSource(c.source);
                owner = editor;
            } else if (host == Info) {
                auto* info = new TOMyInfoViewController;
                navigation->pushViewController(info, false);
                settle();
                // This screen is driven through its avatar row and the source sheet, while the
                // other two are entered at chooseSource().
                info->tableView()->tapRow(IndexPath::forRow(0, 0));
                ASSERT_TRUE(choose(info, AppLocalizedString(c.source == 0 ? QStringLiteral("拍照") : QStringLiteral("从相册中选择")))) << what;
                owner = info;
            } else {
                screen->chooseSource(c.source);
            }
            AlertController* alert = presentedAlert(owner);
            if (c.prompt) {
                ASSERT_TRUE(alert) << what;
                EXPECT_EQ(alert->alertTitle(), QStringLiteral("提示")) << what;
                EXPECT_EQ(alert->message(), QString::fromUtf8(c.prompt)) << what;
                if (host == Completion && c.source == 0)
                    screenshot(QStringLiteral("profile-avatar-camera-permission"));
                ASSERT_TRUE(choose(owner, QStringLiteral("确定"))) << what;
                // The prompt has been answered, so the old pointer must not be used any further.
                alert = presentedAlert(owner);
            }
            if (c.missing) {
                ASSERT_TRUE(alert) << what;
                EXPECT_EQ(alert->message(), AppLocalizedString(QStringLiteral("相机不可用"))) << what;
                if (host == Completion && !c.refused)
                    screenshot(QStringLiteral("profile-avatar-no-camera"));
                ASSERT_TRUE(choose(owner, AppLocalizedString(QStringLiteral("确定")))) << what;
            }
            if (c.picker) {
                ImagePickerController* picker = nullptr;
                ASSERT_TRUE(waitUntil([&] { return (picker = dynamic_cast<ImagePickerController*>(owner->presentedViewController())); })) << what;
                // The picker must open on the source that was asked for, not fall back to the
                // other one.
                EXPECT_EQ(picker->sourceType(), c.source == 0 ? ImagePickerController::SourceType::Camera
                                                              : ImagePickerController::SourceType::PhotoLibrary) << what;
                picker->cancel();
            }
            // Checked for cases without a picker too: after the "相机不可用" alert nothing may follow.
            // It also keeps a leftover controller from being taken for the next case's.
            ASSERT_TRUE(waitUntil([&] { return owner->presentedViewController() == nullptr; })) << what;
            // Takes the pushed screen off again, so that each case starts from the completion
            // screen.
            if (owner != screen) {
                navigation->popViewController(false);
                settle();
            }
        }
    }
}

TEST(ProfileRowCells, UnusedRowsShowTheirRecordsAndHandBackEdits)
{
    // There is no fixture here, so the test does the setup of integrations and language itself.
    AppDelegate::installIntegrations();
    UserDefaults::standard().setString(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));

    TOAccountAndSafetyCell safety;
    struct Case {
        QVariant tag;
        int expected;
    };
    // The tag is read from its leading digits, sign included: "3x" gives 3 and "-4" gives -4,
    // while "abc" and a null value give 0. One cell takes all the records in turn, so the 0 after
    // "3x" also shows that an old tag is overwritten.
    const Case tags[] = {{"12", 12}, {7, 7}, {"3x", 3}, {"abc", 0}, {QVariant(), 0}, {"-4", -4}};
    for (const Case& c : tags) {
        safety.setDataDict({{"title", "登录密码"}, {"tag", c.tag}});
        EXPECT_EQ(Geometry::tag(&safety), c.expected) << c.tag.toString().toStdString();
    }
    EXPECT_EQ(safety.nameLabel()->text(), QStringLiteral("登录密码"));
    EXPECT_EQ(safety.protectLabel()->textColor(), QColor::fromRgbF(0, 0, 0, 0.6));
    EXPECT_EQ(safety.selectionStyle(), TableViewCellSelectionStyle::None);

    TOThirdMyInfoCell code;
    EXPECT_EQ(code.myCodeLable()->text(), AppLocalizedString(QStringLiteral("我的二维码")));
    EXPECT_EQ(code.selectionStyle(), TableViewCellSelectionStyle::None);

    TOFirstMyInfoCell avatar;
    EXPECT_EQ(avatar.hearLable()->text(), AppLocalizedString(QStringLiteral("头像")));
    EXPECT_EQ(avatar.iconImageView()->cornerRadius(), 32.5);

    // The number row: number pad, every non-empty edit reported, an emptied field not.
    ToPersonnalInfoNumCell number(TableViewCellStyle::Default, QStringLiteral("num"));
    // The cell sets the keyboard type itself; the test does nothing to ask for it.
    EXPECT_EQ(number.textF()->keyboardType(), KeyInput::KeyboardType::NumberPad);
    QStringList reported;
    number.backNumBlock = [&](const QString& text) { reported << text; };
    number.textF()->insertText(QStringLiteral("1"));
    number.textF()->insertText(QStringLiteral("8"));
    number.textF()->deleteBackward();
    number.textF()->deleteBackward();
    // The edits leave "1", "18", "1" and then an empty text, which is missing from the list.
    EXPECT_EQ(reported, QStringList({"1", "18", "1"}));

    // The Me tab's and the settings list's rows no screen uses.
    TOMyCell my(TableViewCellStyle::Default, QStringLiteral("my"));
    my.setDataDict({{"imageName", "right_arrow"}, {"title", "钱包"}, {"tag", " 7x"}});
    EXPECT_EQ(my.textLabel()->text(), QStringLiteral("钱包"));
    // The tag was given as " 7x": the space is skipped and the x ends the number.
    EXPECT_EQ(Geometry::tag(&my), 7);
    // A non-null image shows that the imageName in the record was resolved to a picture.
    EXPECT_FALSE(my.imageView()->image().isNull());
    EXPECT_EQ(my.accessoryType(), TableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_EQ(my.selectionStyle(), TableViewCellSelectionStyle::None);
    // The expected size comes to 18.125; the small tolerance only allows for floating-point
    // rounding.
    EXPECT_NEAR(TOMyCell::titlePointSize(), 667 / 2208.0 * 60, 1e-9);
    TOSecondMyCell second;
    second.setDataDict({{"icon", "my_qr_small"}, {"name", "二维码"}});
    EXPECT_EQ(second.nameLabel()->text(), QStringLiteral("二维码"));
    EXPECT_FALSE(second.iconImageView()->image().isNull());
    EXPECT_EQ(second.dataDict().value("name").toString(), QStringLiteral("二维码"));
    BRSwitchSetTableViewCell plain;
    // A cell built without arguments uses its class name as the reuse identifier.
    EXPECT_EQ(plain.reuseIdentifier(), QStringLiteral("BRSwitchSetTableViewCell"));
}

// Mainly produces a screenshot of the cells for the eye; the one check at the end only makes sure
// that a row is really on the page.
TEST(ProfileRowCells, UnusedRowsInATable)
{
    AppDelegate::installIntegrations();
    UserDefaults::standard().setString(QStringLiteral("en"), QStringLiteral("appLanguage"));
    // The rows as their screens would fill them, on a titled page of their own.
    auto* holder = new BaseViewController;
    holder->setTitle(QStringLiteral("Rows"));
    auto* navigation = new RCDNavigationViewController(new BaseViewController);
    testsupport::showInWindow(navigation);
    navigation->pushViewController(holder, false);
    auto* my = new TOMyCell;
    my->setDataDict({{"imageName", "purse"}, {"title", "My wallet"}, {"tag", "2"}});
    auto* second = new TOSecondMyCell;
    second->setDataDict({{"icon", "my_album"}, {"name", "My album"}});
    auto* avatar = new TOFirstMyInfoCell;
    avatar->iconImageView()->setImage(Images::named(QStringLiteral("my_placeholder_image")));
    // The order matters: the lines below reach the cells by index and cast them without a check,
    // so rows[2] must stay the safety cell and rows[3] the number cell.
    const QList<TableViewCell*> rows = {avatar, new TOThirdMyInfoCell, new TOAccountAndSafetyCell,
                                        new ToPersonnalInfoNumCell, my, second};
    static_cast<TOAccountAndSafetyCell*>(rows[2])->setDataDict({{"title", "Login password"}, {"tag", "1"}});
    static_cast<TOAccountAndSafetyCell*>(rows[2])->protectLabel()->setText(QStringLiteral("Protected"));
    rows[3]->textLabel()->setText(QStringLiteral("Phone"));
    static_cast<ToPersonnalInfoNumCell*>(rows[3])->textF()->setText(QStringLiteral("13800138000"));
    // Rows are stacked by hand, 10 apart. The avatar row takes 16 to 103, the next starts at 113,
    // and the following ones come every 65, so the last ends at 428.
    double y = 16;
    for (TableViewCell* row : rows) {
        // Hands the cell to the page's view, which then owns it. Qt hides a widget when its parent
        // changes, hence the show() below.
        row->setParent(holder->view());
        // The cast is non-null only for the avatar row, which is taller than the others.
        const double height = qobject_cast<TOFirstMyInfoCell*>(row) ? 87 : 55;
        Geometry::setFrame(row, QRectF(0, y, 375, height));
        row->show();
        y += height + 10;
    }
    settle();
    screenshot(QStringLiteral("profile-unused-rows"));
    // rows[1] was given no data at all, so it has to be visible with its default content.
    EXPECT_TRUE(testsupport::isShown(rows[1]));
}
