// The Me tab, the profile editor and the settings list driven through the phone screen
// against the local server, with a screenshot of each state.

#include "PixelCheck.h"
#include "ProfileFixture.h"

#include "app/AppLocalizedString.h"
#include "wallet/SetPayCodeVC.h"
#include "login/ChangeCodeStepOneVC.h"
#include "contacts/TOBlackListViewController.h"
#include "app/BRLanguagesViewController.h"
#include "app/TOShowBalanceNotEnoughView.h"
#include "discover/TOMyQrCodeViewController.h"
#include "login/ChooseCountryView.h"
#include "login/RCDLoginViewController.h"
#include "messaging/TOMessageListModel.h"
#include "moments/BRPhotoListViewController.h"
#include "net/TOAccountModel.h"
#include "net/TOBusinessManager.h"
#include "places/HXAddressManager.h"
#include "places/HXProvincialCitiesCountiesPickerview.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/ImageCropViewController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/TextField.h"
#include "profile/BRSettingCell.h"
#include "profile/BRSettingViewController.h"
#include "profile/FillPersonalStatisticsVc.h"
#include "profile/TOAboutUsViewController.h"
#include "profile/TOFirstMyCell.h"
#include "platform/ui/images/Images.h"
#include "profile/TOSafeCenterCell.h"
#include "profile/TOFirstMyInfoCell.h"
#include "profile/TOMyInfoViewController.h"
#include "profile/TONameViewController.h"
#include "profile/TOSelectSexViewController.h"
#include "profile/TOSecondMyInfoCell.h"
#include "profile/ToPersonnalInfoVc.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "storage/BRClearCache.h"
#include "storage/TOSQDBAccountDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "wallet/BRMyWalletViewController.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPainter>

#include <functional>
#include <optional>

using profiletest::clearMessages;
using profiletest::messages;
using profiletest::waitForMessage;
using testsupport::screenshot;
using testsupport::settle;

namespace {

// Drives the signed-in app from its Me tab through the profile editor, the older information
// screen and the settings, and follows results to the screen, the server's user record, the stored
// user and the account row. Each test begins with startApp(), directly or through openOlderInfo(),
// which resets the server, signs in and fills me. Pushes and replies arrive through the event
// loop, hence the waits before a screen or notice is read. Notices are remembered after they have
// gone, so clearMessages() precedes an action whose words may have been shown before.
class ProfileScreens : public profiletest::ProfileScreensTest {
protected:
    // A row without a cell gives an empty text, so a caller's comparison fails with a readable
    // message instead of following a null pointer.
    QString rowText(int section) const
    {
        TableViewCell* cell = me->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, section));
        return cell ? cell->textLabel()->text() : QString();
    }

    // The cell is looked up anew on each call, because a reload may put another one in its place.
    // The result is null when the row has no cell or one of another type, so a test asserts it
    // before reading from it.
    TOFirstMyCell* header() const
    {
        return qobject_cast<TOFirstMyCell*>(me->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    }

    // The app with a picture in the library and the older information screen over the profile
    // page; refreshes counts the avatar refreshes from here on.
    int refreshes = 0;
    // Names the listener when the block is registered. It is a member, like the counter, because
    // the block writes through this and is still in use after openOlderInfo() has returned.
    QObject refreshWatch;
    // The screen comes back through a reference because gtest's ASSERT macros need a function that
    // returns void. A caller wraps the call in ASSERT_NO_FATAL_FAILURE, or it would run on with a
    // null pointer after a failure in here. The observer is added after the sign-in, so refreshes
    // posted during the start are not counted.
    void openOlderInfo(TOMyInfoViewController*& info)
    {
        ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("zh-Hans")));
        ASSERT_NO_FATAL_FAILURE(putPicture());
        NotificationCenter::defaultCenter().addObserver(&refreshWatch, QStringLiteral("REFRESH_HEADIMAGE"),
                                                        [this](const Notification&) { ++refreshes; });
        info = new TOMyInfoViewController;
        info->delegate = me;
        navigation()->pushViewController(info, false);
        settle();
    }

    // Picks the library's picture for the older screen's avatar and confirms the crop.
    static void cropNewAvatar(TOMyInfoViewController* info)
    {
        // The chain is avatar row, alert, library picker presented over the screen, photo, then
        // the crop screen on the picker's own stack. The helper returns once the picker has been
        // dismissed, so that callers can read iconImage straight away.
        info->tableView()->tapRow(IndexPath::forRow(0, 0));
        ASSERT_TRUE(chooseAlert(info, AppLocalizedString(QStringLiteral("从相册中选择"))));
        ImagePickerController* picker = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            // The cast decides, not a mere test for null: the alert is put up over the same screen
            // and may still be the presented controller when the wait starts.
            picker = dynamic_cast<ImagePickerController*>(info->presentedViewController());
            return picker != nullptr;
        }));
        settle();
        QWidget* picture = testsupport::findByName(QStringLiteral("pickerPhoto"));
        ASSERT_TRUE(picture);
        testsupport::tap(picture);
        settle();
        ASSERT_TRUE(dynamic_cast<ImageCropViewController*>(picker->topViewController()));
        testsupport::tap(testsupport::findByName(QStringLiteral("cropConfirm")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return info->presentedViewController() == nullptr; }));
        settle();
    }

    // A picture in the photo library.
    static void putPicture()
    {
        // Wider than high on purpose: 480 by 320 cannot pass for a square, so the equal sides that
        // the tests find later show that the crop step really ran.
        QImage image(480, 320, QImage::Format_RGB32);
        image.fill(QColor(0, 150, 220));
        QPainter p(&image);
        p.setBrush(QColor(250, 200, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(240, 160), 110, 110);
        p.end();
        // The picture goes into the Pictures folder of the app's sandbox, which is where the
        // library picker finds it. mkpath() also succeeds when the folder is there already.
        const QString folder = QDir(Sandbox::home()).filePath(QStringLiteral("Pictures"));
        QDir().mkpath(folder);
        ASSERT_TRUE(image.save(QDir(folder).filePath(QStringLiteral("sun.png"))));
    }

    // Finds the value by object name among the widgets that are shown. A row without such a widget
    // gives the same empty text as a row whose value is blank, so a comparison with an empty text
    // means "nothing to read here".
    static QString valueOf(TableViewCell* cell)
    {
        for (QWidget* w : testsupport::shownWidgets(cell))
            if (w->objectName() == QLatin1String("infoValue"))
                return testsupport::textOf(w);
        return {};
    }
};

// Runs in English, a language with the drawer button; the next test covers one without it. The
// sections are 0 for the header, then wallet, album, settings and about us, and 5 for the logout
// row.
TEST_F(ProfileScreens, MeTabShowsTheUserRowsAndDrawerButtonAndOpensItsScreens)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("en")));
    ASSERT_TRUE(header());
    EXPECT_EQ(header()->nameLabel()->text(), QStringLiteral("陈安娜"));
    EXPECT_EQ(header()->idLabel()->text(), QStringLiteral("User name:demo01"));
    EXPECT_EQ(rowText(1), QStringLiteral("My wallet"));
    EXPECT_EQ(rowText(2), QStringLiteral("My Album"));
    EXPECT_EQ(rowText(3), QStringLiteral("Settings"));
    EXPECT_EQ(rowText(4), QStringLiteral("About us"));
    ASSERT_TRUE(me->logoutButton());
    EXPECT_EQ(me->logoutButton()->title(), QStringLiteral("Sign out"));
    ASSERT_TRUE(me->quitBtn());
    EXPECT_TRUE(me->quitBtn()->isHidden()) << "the table's last row logs out, not the screen's own button";
    EXPECT_EQ(me->quitBtn()->cornerRadius(), 22);
    ASSERT_TRUE(me->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(me->navigationItem()->leftBarButtonItem()->objectName(), QStringLiteral("drawerButton"));
    screenshot(QStringLiteral("profile-me-tab-en"));
    // Every row under the header, the logout row too, shows the grey chevron.
    for (int section = 1; section <= 5; ++section) {
        TableViewCell* cell = me->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, section));
        ASSERT_TRUE(cell) << section;
        EXPECT_EQ(cell->accessoryType(), TableViewCellAccessoryType::DisclosureIndicator) << section;
        const auto* chevron = cell->findChild<QWidget*>(QStringLiteral("accessory"));
        ASSERT_TRUE(chevron) << section;
        // The accessory type would be right even if nothing were painted, so the chevron's own
        // area is read from the screen and must hold more than ten differing pixels.
        EXPECT_GT(testsupport::checkPixels(testsupport::screenArea(chevron), 24).differing, 10) << section;
    }
    // The logout button keeps its width and its rounded right end under the chevron.
    const QRectF logout = testsupport::screenArea(me->logoutButton());
    EXPECT_NEAR(logout.width(), Geometry::bounds(me->view()).width() - 20, 0.5);
    // Samples one point 30 in from the button's right end at half its height, which lies on the
    // chevron's side of the row.
    EXPECT_EQ(testsupport::colourAt(QPointF(logout.right() - 30, logout.center().y())), QColor(Qt::white));

    // The QR button, then the QR image of the header.
    testsupport::tap(testsupport::findByName(QStringLiteral("meCodeButton")));
    auto* code = waitForTop<TOMyQrCodeViewController>();
    ASSERT_TRUE(code);
    // The user's own code screen opens without a code record. What the picture encodes is built
    // from the user id alone: 10001 becomes "a_10001".
    EXPECT_TRUE(code->myCodeDic().isEmpty());
    EXPECT_EQ(TOMyQrCodeViewController::payloadForUser(QStringLiteral("10001")), QStringLiteral("a_10001"));
    screenshot(QStringLiteral("profile-my-qr-code"));
    back();
    // The second way in, through the handler for a touched header image. back() has cleared the
    // first code screen away, so the wait below cannot be answered by that one.
    me->imageTouchViewDidSelected(header()->codeImageView());
    ASSERT_TRUE(waitForTop<TOMyQrCodeViewController>());
    back();

    me->tableView()->tapRow(IndexPath::forRow(0, 1));
    auto* wallet = waitForTop<BRMyWalletViewController>();
    ASSERT_TRUE(wallet);
    // Shown once the balance has come.
    EXPECT_TRUE(testsupport::waitUntil([&] { return wallet->uBi().isValid(); }, 8000));
    settle();
    // The coin unit beside the balance is shown whole in any language.
    if (auto* unit = dynamic_cast<Label*>(findByName(QStringLiteral("chargeTip")))) {
        // The text is measured with a width limit far beyond need, which gives its natural width
        // on one line, and the label must be at least that wide. Half a point allows for rounding.
        // A missing label is recorded as a failure without ending the test, since the steps after
        // it do not depend on it.
        EXPECT_GE(Geometry::frame(unit).width() + 0.5,
                  Fonts::boundingSize(unit->text(), unit->font(), 1e6).width()) << unit->text().toStdString();
    } else {
        ADD_FAILURE() << "no coin unit beside the balance";
    }
    screenshot(QStringLiteral("profile-me-wallet"));
    back();

    me->tableView()->tapRow(IndexPath::forRow(0, 2));
    auto* album = waitForTop<BRPhotoListViewController>();
    ASSERT_TRUE(album);
    EXPECT_EQ(album->friendId(), QStringLiteral("10001"));
    // Shown once the owner's name and the posts have come.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !album->title().isEmpty(); }, 8000));
    settle();
    screenshot(QStringLiteral("profile-me-album"));
    back();

    // The logout row beside its button opens nothing.
    me->tableView()->tapRow(IndexPath::forRow(0, 5));
    settle();
    // A single controller on the stack rules out a pushed screen, and the check after it rules out
    // one presented over the tab.
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
    EXPECT_EQ(me->presentedViewController(), nullptr);
}

// startApp() stores the language before it builds the tab shell, so another language needs a start
// of its own and cannot be switched to within the test above.
TEST_F(ProfileScreens, TabShellLanguagesHaveNoDrawerButton)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("zh-Hant-HK")));
    EXPECT_EQ(me->navigationItem()->leftBarButtonItem(), nullptr);
}

// Fills in avatar, nickname, sex, country, region and signature in one visit and saves once. The
// checks then follow that single save to the server, the stored user, the account row, the Me tab
// and finally to what another signed-in user is told.
TEST_F(ProfileScreens, EditorSavesAvatarNameSexRegionAndSignatureEverywhere)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("en")));
    ASSERT_NO_FATAL_FAILURE(putPicture());
    // This local hides the fixture's counter of the same name, which is filled by openOlderInfo()
    // and plays no part here.
    int refreshes = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("REFRESH_HEADIMAGE"),
                                                    [&](const Notification&) { ++refreshes; });

    me->tableView()->tapRow(IndexPath::forRow(0, 0));
    auto* editor = waitForTop<ToPersonnalInfoVc>();
    ASSERT_TRUE(editor);
    // Gender keeps the stored Chinese text while the row shows its translation. The two must stay
    // apart, because the text in Gender is the one that is saved.
    EXPECT_EQ(editor->Gender, QStringLiteral("女"));
    EXPECT_EQ(valueOf(editor->tableView()->cellForRowAtIndexPath(IndexPath::forRow(1, 2))), QStringLiteral("Female"));
    screenshot(QStringLiteral("profile-editor-en"));

    // The table starts 35 points above the screen's view, which hides the first group's own top
    // gap: the avatar row meets the bar; the later groups keep a grouped table's gaps.
    EXPECT_EQ(Geometry::frame(editor->tableView()), QRectF(0, -35, Screen::kWidth, Screen::kHeight));
    // Row rectangles are given in the content view's coordinates. Converting to a null view takes
    // them to the outermost ones, the same as for the bar below, so the edges can be compared
    // directly.
    const auto onScreen = [&](int section, int row) {
        TableView* table = editor->tableView();
        return Geometry::convertRect(table->rectForRowAtIndexPath(IndexPath::forRow(row, section)), table->contentView(), nullptr);
    };
    const QRectF avatarRow = onScreen(0, 0);
    QWidget* bar = editor->navigationController()->navigationBar();
    EXPECT_DOUBLE_EQ(avatarRow.top(), Geometry::convertRect(Geometry::bounds(bar), bar, nullptr).bottom());
    EXPECT_DOUBLE_EQ(avatarRow.height(), 129.5);
    // The distance between two groups is 27.5 points. It is checked after the first group and
    // again after the second, so a gap that is right just once does not pass.
    EXPECT_DOUBLE_EQ(onScreen(1, 0).top() - avatarRow.bottom(), 10 + 17.5);
    EXPECT_DOUBLE_EQ(onScreen(2, 0).top() - onScreen(1, 1).bottom(), 10 + 17.5);
    EXPECT_LE(onScreen(3, 2).bottom(), Screen::kHeight) << "the signature row shows whole";

    // Avatar: the photo library, the first picture, cropped square.
    testsupport::tap(testsupport::findByName(QStringLiteral("infoAvatarButton")));
    ASSERT_TRUE(chooseAlert(editor, AppLocalizedString(QStringLiteral("从相册中选择"))));
    ImagePickerController* picker = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        picker = dynamic_cast<ImagePickerController*>(editor->presentedViewController());
        return picker != nullptr;
    }));
    settle();
    // The picker and the crop screen speak the UI's language (English here).
    EXPECT_NE(testsupport::findByText(QStringLiteral("Photos"), picker->view()), nullptr);
    screenshot(QStringLiteral("profile-avatar-picker-en"));
    QWidget* picture = testsupport::findByName(QStringLiteral("pickerPhoto"));
    ASSERT_TRUE(picture);
    testsupport::tap(picture);
    settle();
    auto* cropper = dynamic_cast<ImageCropViewController*>(picker->topViewController());
    ASSERT_TRUE(cropper);
    EXPECT_NE(testsupport::findByText(AppLocalizedString(QStringLiteral("取消")), cropper->view()), nullptr);
    EXPECT_NE(testsupport::findByText(AppLocalizedString(QStringLiteral("选取")), cropper->view()), nullptr);
    // Pins the English word itself. If the table gave the Chinese key back, the lookup above would
    // look for that key on the screen and could still find it.
    EXPECT_EQ(AppLocalizedString(QStringLiteral("选取")), QStringLiteral("Choose"));
    screenshot(QStringLiteral("profile-avatar-crop-en"));
    testsupport::tap(testsupport::findByName(QStringLiteral("cropConfirm")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return editor->presentedViewController() == nullptr; }));
    settle();
    ASSERT_FALSE(editor->iconImage.isNull());
    EXPECT_EQ(editor->iconImage.width(), editor->iconImage.height());

    // Nickname: six characters at most.
    TextField* nick = editor->nickNameField();
    ASSERT_TRUE(nick);
    // replaceRange() takes a start, a length to remove and the text to put in, and tells whether
    // the change was let through. Six characters fill the field, so inserting at position 6 would
    // be the seventh: it is refused and the text stays as it was.
    nick->replaceRange(0, int(nick->text().size()), QString());
    EXPECT_TRUE(nick->replaceRange(0, 0, QStringLiteral("小安安安安安")));
    EXPECT_FALSE(nick->replaceRange(6, 0, QStringLiteral("多")));
    EXPECT_EQ(nick->text(), QStringLiteral("小安安安安安"));
    clearMessages();
    clearMessages();

    // The keyboard lifts the screen for the field being edited, and puts it back when it goes.
    const double rest = Geometry::frame(editor->view()).y();
    testsupport::tap(nick);
    settle();
    EXPECT_EQ(editor->textF(), nick);
    EXPECT_DOUBLE_EQ(Geometry::frame(editor->view()).y(), rest - 214);
    Responder::endEditing(editor->view(), true);
    settle();
    EXPECT_DOUBLE_EQ(Geometry::frame(editor->view()).y(), rest);
    TextField* signBox = editor->signField();
    ASSERT_TRUE(signBox);
    signBox->becomeFirstResponder();
    settle();
    EXPECT_EQ(editor->textF(), signBox);
    EXPECT_DOUBLE_EQ(Geometry::frame(editor->view()).y(), rest - Keyboard::kHeight);
    // A drag of the table closes the keyboard.
    editor->tableView()->delegate()->scrollViewWillBeginDragging(editor->tableView());
    settle();
    EXPECT_FALSE(signBox->isFirstResponder());
    EXPECT_DOUBLE_EQ(Geometry::frame(editor->view()).y(), rest);
    clearMessages();

    // Sex.
    editor->tableView()->tapRow(IndexPath::forRow(1, 2));
    auto* sex = waitForTop<TOSelectSexViewController>();
    ASSERT_TRUE(sex);
    EXPECT_TRUE(sex->nvBtn()->isSelected());
    screenshot(QStringLiteral("profile-sex-chooser"));
    clearMessages();  // a toast still up would take the tap
    testsupport::tap(sex->nanBtn());
    // The chooser hands on its code and closes itself, so the same editor must be on top again.
    // The male button's code is "1", which the editor turns into "男" for Gender and the row shows
    // as "Male".
    ASSERT_EQ(waitForTop<ToPersonnalInfoVc>(), editor);
    EXPECT_EQ(editor->Gender, QStringLiteral("男"));
    EXPECT_EQ(valueOf(editor->tableView()->cellForRowAtIndexPath(IndexPath::forRow(1, 2))), QStringLiteral("Male"));

    // Country "中国" (shown as China), then a region.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !editor->countries.isEmpty(); }));
    editor->tableView()->tapRow(IndexPath::forRow(0, 3));
    settle();
    auto* chooser = testsupport::findByType<ChooseCountryView>();
    ASSERT_TRUE(chooser);
    chooser->tableView()->tapRow(IndexPath::forRow(0, 0));
    screenshot(QStringLiteral("profile-country-chooser"));
    // Tapping a row just marks it; this call passes the choice on to the editor. The province must
    // be empty afterwards, so that no region from before stands beside the newly chosen country.
    chooser->sureClick();
    settle();
    EXPECT_EQ(editor->Country, QStringLiteral("中国"));
    EXPECT_TRUE(editor->Province.isEmpty());
    EXPECT_EQ(valueOf(editor->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 3))), QStringLiteral("China"));
    // The region table follows the device language: a simplified-Chinese phone lists provinces.
    const QLocale deviceLocale;
    // The default locale belongs to the whole process, so it is changed for the opening of the
    // picker and put back right after. The address manager is reset in between, so that it does
    // not go on using a table read under the other locale.
    QLocale::setDefault(QLocale(QStringLiteral("zh_CN")));
    HXAddressManager::shareInstance().reset();
    editor->tableView()->tapRow(IndexPath::forRow(1, 3));
    settle();
    QLocale::setDefault(deviceLocale);
    HXProvincialCitiesCountiesPickerview* region = editor->regionPickerView();
    ASSERT_TRUE(region);
    // names(0) leaves out the wheel's first row, which stands for no choice, so the entry at index
    // n sits at wheel row n + 1. indexOf() gives -1 for a missing province, and the assertion
    // stops the test before that would turn into row 0.
    const int zhejiang = int(region->names(0).indexOf(QStringLiteral("浙江省")));
    ASSERT_GE(zhejiang, 0);
    testsupport::turnWheel(region->pickView(), 0, zhejiang + 1);
    // Turned after the province wheel, because the cities listed depend on the province. Row 1 is
    // the first city under the "no choice" row, here "杭州市".
    testsupport::turnWheel(region->pickView(), 1, 1);
    settle();
    screenshot(QStringLiteral("profile-region-picker"));
    // The wheel shows provinces and cities only: the county it hands on is empty.
    EXPECT_EQ(region->pickView()->numberOfComponents(), 2);
    testsupport::tap(testsupport::findByName(QStringLiteral("regionConfirm")));
    settle();
    EXPECT_EQ(editor->Province, QStringLiteral("浙江省"));
    EXPECT_EQ(editor->City, QStringLiteral("杭州市"));
    EXPECT_TRUE(editor->County.isEmpty()) << editor->County.toStdString();

    // Signature.
    TextField* sign = editor->signField();
    ASSERT_TRUE(sign);
    sign->replaceRange(0, int(sign->text().size()), QStringLiteral("晴天"));
    screenshot(QStringLiteral("profile-editor-filled"));

    clearMessages();
    editor->save();
    // save() returns before the server has answered. The refresh notification shows that the
    // avatar has gone through, and fifteen seconds leave room for the upload. The short pump
    // further down gives a second, unwanted refresh the time to arrive before the count is read
    // again.
    ASSERT_TRUE(testsupport::waitUntil([&] { return refreshes == 1; }, 15000));
    ASSERT_TRUE(waitForTop<TOMyViewController>());
    testsupport::pump(300);
    EXPECT_EQ(refreshes, 1);

    // The server, the stored user and the account row hold the profile; the sex in source form.
    const QJsonObject onServer = serverUser(10001);
    EXPECT_EQ(onServer.value("name").toString(), QStringLiteral("小安安安安安"));
    EXPECT_EQ(onServer.value("sex").toString(), QStringLiteral("男"));
    EXPECT_EQ(onServer.value("country").toString(), QStringLiteral("中国"));
    EXPECT_EQ(onServer.value("province").toString(), QStringLiteral("浙江省"));
    EXPECT_EQ(onServer.value("city").toString(), QStringLiteral("杭州市"));
    EXPECT_EQ(onServer.value("sign").toString(), QStringLiteral("晴天"));
    // The server makes up the address, so just a part of its path can be known here. The stored
    // user and the account row are then compared with the server's exact text.
    EXPECT_TRUE(onServer.value("headUrl").toString().contains(QStringLiteral("/tvdMobile/files/")));
    const TOAccountModel myself = TOAccountModel::myself();
    EXPECT_EQ(myself.name, QStringLiteral("小安安安安安"));
    EXPECT_EQ(myself.sex, QStringLiteral("男"));
    EXPECT_EQ(myself.sign, QStringLiteral("晴天"));
    EXPECT_EQ(myself.headUrl, onServer.value("headUrl").toString());
    const QList<TOAccountModel> rows =
        TOSQDBAccountDataModel::sharedInstance().queryDataFromDataBaseWithAccountUid(QStringLiteral("demo01"), QStringLiteral("10001"));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().name, QStringLiteral("小安安安安安"));
    EXPECT_EQ(rows.first().province, QStringLiteral("浙江省"));
    EXPECT_EQ(rows.first().headUrl, myself.headUrl);

    // The Me tab shows them at once.
    ASSERT_TRUE(header());
    EXPECT_EQ(header()->nameLabel()->text(), QStringLiteral("小安安安安安"));
    // The picture may load after the row is up. This wait serves the screenshot, so its result is
    // not checked and a slow picture does not fail the test.
    testsupport::waitUntil([&] { return !header()->iconImageView()->image().isNull(); }, 3000);
    screenshot(QStringLiteral("profile-me-tab-after-save"));

    // A second client sees them.
    const auto other = signIn(QStringLiteral("13800000002"));
    ASSERT_TRUE(other && other->result == 1);
    // Both callbacks set this, so the wait ends on a failure too. An error stores an empty map,
    // which then fails the name check below at once instead of running into the timeout.
    std::optional<QVariantMap> seen;
    TOBusinessManager::POST(QStringLiteral("/chat/getUserById"), {{"userId", "10002"}, {"destId", "10001"}}, {},
                            [&](HttpOperation&, const QVariant& reply) { seen = reply.toMap().value("data").toMap(); },
                            [&](HttpOperation&, const HttpError&) { seen = QVariantMap(); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return seen.has_value(); }));
    EXPECT_EQ(seen->value("name").toString(), QStringLiteral("小安安安安安"));
    EXPECT_EQ(seen->value("sex").toString(), QStringLiteral("男"));
    EXPECT_EQ(seen->value("province").toString(), QStringLiteral("浙江省"));
}

// Five saves in one session, each starting from what the one before left: an emptied nickname, a
// refused profile, a refused avatar, an accepted save and a save with no stored avatar. A new step
// has to go in with that order in mind.
TEST_F(ProfileScreens, EditorSavesTheLastNicknameOfAnEmptiedFieldAndReportsAFailedSave)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("zh-Hans")));
    me->tableView()->tapRow(IndexPath::forRow(0, 0));
    auto* editor = waitForTop<ToPersonnalInfoVc>();
    ASSERT_TRUE(editor);
    TextField* nick = editor->nickNameField();
    ASSERT_TRUE(nick);
    // An emptied field is no value: the last non-empty nickname it held is saved.
    ASSERT_GE(nick->text().size(), 2);
    // Two deletions on purpose. The first leaves a shorter text that was never stored, the second
    // empties the field. From a name such as "陈安娜" the save must send "安娜", which tells the last
    // non-empty text apart from the one the editor opened with. The name needs two characters for
    // this, hence the assertion.
    nick->replaceRange(0, 1, QString());
    const QString kept = nick->text();
    nick->replaceRange(0, int(nick->text().size()), QString());
    ASSERT_TRUE(nick->text().isEmpty());
    clearMessages();
    editor->save();
    ASSERT_TRUE(waitForTop<TOMyViewController>());
    EXPECT_TRUE(waitForMessage(QStringLiteral("保存成功")));
    // The recorded texts are read here and not the screen, because a complaint that came up and
    // went away again would no longer be found there.
    EXPECT_FALSE(profiletest::ShownTexts::instance().texts.contains(QStringLiteral("请补全个人信息")));
    EXPECT_EQ(lastFields(QStringLiteral("/chat/updateProfile")).value("nickName").toString(), kept);
    EXPECT_EQ(serverUser(10001).value("name").toString(), kept);

    me->tableView()->tapRow(IndexPath::forRow(0, 0));
    // The save closed the earlier editor, so both pointers have to be taken again from the one
    // that has just opened.
    editor = waitForTop<ToPersonnalInfoVc>();
    ASSERT_TRUE(editor);
    nick = editor->nickNameField();
    ASSERT_TRUE(nick);
    nick->replaceRange(0, int(nick->text().size()), QString());
    clearMessages();

    // Six characters at most, twelve for the signature; shortening always works.
    EXPECT_TRUE(nick->replaceRange(0, 0, QStringLiteral("一二三四五六")));
    // Position 6 is the end of the full field, so this would be the seventh character. The call
    // two lines down removes the one at index 5, which leaves five and is let through: the limit
    // holds for the resulting length and does not lock a full field.
    EXPECT_FALSE(nick->replaceRange(6, 0, QStringLiteral("七")));
    EXPECT_TRUE(waitForMessage(QStringLiteral("昵称不能超过6位字符")));
    EXPECT_TRUE(nick->replaceRange(5, 1, QString()));
    TextField* sign = editor->signField();
    ASSERT_TRUE(sign);
    sign->replaceRange(0, int(sign->text().size()), QString());
    EXPECT_TRUE(sign->replaceRange(0, 0, QStringLiteral("一二三四五六七八九十一二")));
    EXPECT_FALSE(sign->replaceRange(12, 0, QStringLiteral("三")));
    EXPECT_TRUE(waitForMessage(QStringLiteral("个性签名不能超过12位字符")));
    clearMessages();
    nick->replaceRange(0, int(nick->text().size()), QStringLiteral("安"));
    // Arms one refusal for the next request to this path; the request after it is served normally
    // again, which the accepted save further down relies on. The refusal is a readable reply with
    // code 0 and not a failed transfer.
    s_server->control("POST", "failNext",
                      {{"path", "/chat/updateProfile"}, {"contentType", "application/json"},
                       {"body", QJsonObject{{"code", 0}, {"data", "refused"}}}});
    editor->save();
    EXPECT_TRUE(waitForMessage(QStringLiteral("保存失败")));
    // A refused save keeps the editor open with its fields as they are, so the later presses send
    // the same "安" without typing it again.
    EXPECT_EQ(navigation()->topViewController(), editor);
    // Without a new avatar the stored one is set again first: its refusal stops the save.
    const QString storedHead = TOAccountModel::myself().headUrl;
    ASSERT_FALSE(storedHead.isEmpty());
    clearMessages();
    s_server->control("POST", "failNext",
                      {{"path", "/chat/updateHead"}, {"contentType", "application/json"},
                       {"body", QJsonObject{{"code", 0}, {"data", "refused"}}}});
    editor->save();
    EXPECT_TRUE(waitForMessage(QStringLiteral("更换失败")));
    // After the refusal, time is given for a profile request or a closing that must not follow.
    // The checks after it would otherwise pass simply because they looked too early.
    testsupport::pump(300);
    ASSERT_EQ(navigation()->topViewController(), editor);
    EXPECT_NE(serverUser(10001).value("name").toString(), QStringLiteral("安"));
    // Accepted: "更换成功", then the profile and "保存成功".
    clearMessages();
    editor->save();
    ASSERT_TRUE(waitForTop<TOMyViewController>());
    EXPECT_TRUE(waitForMessage(QStringLiteral("保存成功")));
    const QStringList shown = profiletest::ShownTexts::instance().texts;
    EXPECT_TRUE(shown.contains(QStringLiteral("更换成功")));
    // Positions in the recorded list give the order in which the notices came up. indexOf()
    // returns -1 for a text that is missing, which would also count as smaller, so the contains()
    // check above has to come first.
    EXPECT_LT(shown.indexOf(QStringLiteral("更换成功")), shown.indexOf(QStringLiteral("保存成功")));
    EXPECT_EQ(serverUser(10001).value("name").toString(), QStringLiteral("安"));
    EXPECT_EQ(serverUser(10001).value("sex").toString(), QStringLiteral("女"));
    EXPECT_EQ(serverUser(10001).value("headUrl").toString(), storedHead);
    EXPECT_EQ(TOAccountModel::myself().headUrl, storedHead);

    // A user who never had an avatar has none to set again (the server refuses an empty one):
    // the profile alone is saved.
    me->tableView()->tapRow(IndexPath::forRow(0, 0));
    editor = waitForTop<ToPersonnalInfoVc>();
    ASSERT_TRUE(editor);
    // The stored user is changed while the editor is open already. The save must therefore look up
    // the avatar address when it runs and not use one remembered from the opening.
    QVariantMap stored = UserDefaults::standard().objectForKey(QStringLiteral("myInfo")).toMap();
    stored.insert(QStringLiteral("headUrl"), QString());
    UserDefaults::standard().setObject(stored, QStringLiteral("myInfo"));
    // Asks the server how many avatar requests it has received. A reply without a count gives -1.
    // The earlier saves of this test sent such requests too, so the number is compared with its
    // own value from before the save and not with zero.
    const auto headCalls = [] {
        return s_server->control("GET", "requests", QJsonObject{{"path", "/chat/updateHead"}}).toObject().value("count").toInt(-1);
    };
    const int before = headCalls();
    clearMessages();
    editor->nickNameField()->replaceRange(0, int(editor->nickNameField()->text().size()), QStringLiteral("宁"));
    editor->save();
    ASSERT_TRUE(waitForTop<TOMyViewController>());
    EXPECT_TRUE(waitForMessage(QStringLiteral("保存成功")));
    EXPECT_EQ(headCalls(), before);
    EXPECT_FALSE(profiletest::ShownTexts::instance().texts.contains(QStringLiteral("更换失败")));
    EXPECT_EQ(serverUser(10001).value("name").toString(), QStringLiteral("宁"));
}

// A stored sex other than the texts "男" and "女" (a code "1" or "0" among them) is shown as
// the string table gives it and sent back as stored: saving the other fields does not change it
// on the server.
TEST_F(ProfileScreens, EditorSendsAnyOtherStoredSexBackUnchanged)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("zh-Hans")));
    for (const QString& sex : {QStringLiteral("保密"), QStringLiteral("1"), QStringLiteral("0")}) {
        SCOPED_TRACE(sex.toStdString());
        // Reads the whole map, changes one key and writes the map back, so the remaining fields of
        // the profile stay as they were. It has to happen before the row is tapped, because the
        // editor opened by that tap takes its values from here.
        QVariantMap stored = UserDefaults::standard().objectForKey(QStringLiteral("myInfo")).toMap();
        stored.insert(QStringLiteral("sex"), sex);
        UserDefaults::standard().setObject(stored, QStringLiteral("myInfo"));
        me->tableView()->tapRow(IndexPath::forRow(0, 0));
        auto* editor = waitForTop<ToPersonnalInfoVc>();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->Gender, sex);
        EXPECT_EQ(valueOf(editor->tableView()->cellForRowAtIndexPath(IndexPath::forRow(1, 2))), sex);
        clearMessages();
        editor->save();
        EXPECT_TRUE(waitForMessage(QStringLiteral("保存成功")));
        // The Me tab must be on top again before the next round taps its header row.
        ASSERT_TRUE(waitForTop<TOMyViewController>());
        // The first check reads what the app sent, the second what the server kept. Together they
        // show that the value passed through unchanged, and neither half alone would say where a
        // change had crept in.
        EXPECT_EQ(lastFields(QStringLiteral("/chat/updateProfile")).value("sex").toString(), sex);
        EXPECT_EQ(serverUser(10001).value("sex").toString(), sex);
    }
}

// A stored empty nickname or sex counts as set: the sex row shows nothing, the profile is
// sent (this server refuses an empty nickname), and each press of "保存" sends it once more.
TEST_F(ProfileScreens, EditorSavesAnEmptyStoredNicknameOnEveryPress)
{
    // The stored profile is altered after the sign-in, which fills it, and before the editor opens
    // and reads it.
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("zh-Hans")));
    QVariantMap stored = UserDefaults::standard().objectForKey(QStringLiteral("myInfo")).toMap();
    stored.insert(QStringLiteral("nickName"), QString(QLatin1String("")));
    stored.insert(QStringLiteral("sex"), QString(QLatin1String("")));
    UserDefaults::standard().setObject(stored, QStringLiteral("myInfo"));
    me->tableView()->tapRow(IndexPath::forRow(0, 0));
    auto* editor = waitForTop<ToPersonnalInfoVc>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(valueOf(editor->tableView()->cellForRowAtIndexPath(IndexPath::forRow(1, 2))), QString());
    // Counts the profile requests the server has received, or gives -1 when its reply has no
    // count.
    const auto saves = [] {
        return s_server->control("GET", "requests", QJsonObject{{"path", "/chat/updateProfile"}}).toObject().value("count").toInt(-1);
    };
    const int before = saves();
    clearMessages();
    // Two presses with no event loop in between, so the second comes before the first can have
    // been answered. The count must rise by two: a save on its way neither blocks nor swallows the
    // next one.
    editor->save();
    editor->save();
    EXPECT_TRUE(testsupport::waitUntil([&] { return saves() - before == 2; }, 10000));
    EXPECT_TRUE(waitForMessage(QStringLiteral("保存失败")));
    EXPECT_FALSE(profiletest::ShownTexts::instance().texts.contains(QStringLiteral("请补全个人信息")));
    EXPECT_EQ(lastFields(QStringLiteral("/chat/updateProfile")).value("nickName").toString(), QString());
}

// Rows are addressed by index: 0 is the app language, 7 the cache, 8 the chat records and 9 the
// about page. The count of ten titles guards those numbers, since a row added or taken away would
// shift the ones behind it.
TEST_F(ProfileScreens, SettingsSwitchesCacheChatRecordsLanguageAndAbout)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("zh-Hans")));
    me->tableView()->tapRow(IndexPath::forRow(0, 3));
    auto* settings = waitForTop<BRSettingViewController>();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->titles().size(), 10);
    screenshot(QStringLiteral("profile-settings"));

    // The first row names the app language, or says that the app follows the system.
    struct Language {
        bool follows;
        const char* code;
        QString subtitle;
    };
    // Following the system wins over a stored code, as the first "fr" shows. "de-DE" still reads
    // "Deutsch", so a region behind the language does no harm, and the unknown code "xx" gives no
    // subtitle.
    for (const Language& l : {Language{true, "fr", QStringLiteral("系统跟随")}, Language{false, "fr", QStringLiteral("Français")},
                              Language{false, "de-DE", QStringLiteral("Deutsch")}, Language{false, "xx", QString()}}) {
        SCOPED_TRACE(l.code);
        UserDefaults::standard().setBool(l.follows, QStringLiteral("is_follewed_language"));
        UserDefaults::standard().setObject(QString::fromLatin1(l.code), QStringLiteral("current_language"));
        // The row takes its text from the two stored values when it is built, so the list has to
        // be reloaded before the cell is fetched and read.
        settings->tableView()->reloadData();
        settle();
        auto* first = qobject_cast<BRSettingCell*>(settings->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->subTitleLabel()->text(), l.subtitle);
        EXPECT_TRUE(testsupport::isShown(first->subTitleLabel()) || l.subtitle.isEmpty());
    }

    // Both switches show whole: the right end of an on switch's track is drawn, 15 points in
    // from the card's edge.
    for (Switch* shown : {settings->messageNewSwitch(), settings->searchWithPhoneSwitch()}) {
        ASSERT_TRUE(shown);
        shown->setOn(true);
        settle();
        // The switch's corner is taken to window coordinates because the pixel check reads from
        // there. The strip checked below starts 40 points into the switch, is 16 wide and reaches
        // 4 points beyond it above and below.
        const QRectF onScreen(QPointF(shown->mapTo(shown->window(), QPoint(0, 0))), QSizeF(shown->size()));
        EXPECT_EQ(onScreen.size(), QSizeF(Switch::kWidth, Switch::kHeight));
        const QWidget* card = shown->parentWidget();
        EXPECT_DOUBLE_EQ(Geometry::frame(shown).right(), Geometry::bounds(card).width() - 15);
        const testsupport::PixelCheck end =
            testsupport::checkPixels(QRectF(onScreen.x() + 40, onScreen.y() - 4, 16, onScreen.height() + 8));
        EXPECT_GT(end.differing, 20) << "the track's right end is drawn";
    }
    // The loop turned both switches on by code, just to see them drawn. The reload builds the rows
    // from the stored settings again, so the states read next are the real ones.
    settings->tableView()->reloadData();
    settle();

    // Both switches go together; a refusal turns the changed one back.
    ASSERT_TRUE(settings->messageNewSwitch() && settings->searchWithPhoneSwitch());
    // Both states are noted before the tap because the expectations are relative to them. If
    // notifications were on, the server must hold "0" afterwards, while the search setting must
    // arrive with the value it had.
    const bool notifyBefore = settings->messageNewSwitch()->isOn();
    const bool searchBefore = settings->searchWithPhoneSwitch()->isOn();
    testsupport::tap(settings->messageNewSwitch());
    EXPECT_TRUE(waitForMessage(QStringLiteral("设置成功")));
    QJsonObject onServer = serverUser(10001);
    EXPECT_EQ(onServer.value("newNotification").toString(), notifyBefore ? "0" : "1");
    EXPECT_EQ(onServer.value("searchMobile").toString(), searchBefore ? "1" : "0");
    EXPECT_EQ(onServer.value("needAuth").toString(), "0");
    EXPECT_EQ(TOAccountModel::myself().notificationNew, notifyBefore ? "0" : "1");
    // The account row takes the two switches and an empty needAuth.
    const QList<TOAccountModel> accountRows =
        TOSQDBAccountDataModel::sharedInstance().queryDataFromDataBaseWithAccountUid(QString(), QStringLiteral("10001"));
    ASSERT_EQ(accountRows.size(), 1);
    EXPECT_EQ(accountRows.first().notificationNew, notifyBefore ? "0" : "1");
    EXPECT_TRUE(accountRows.first().needAuth.isEmpty()) << accountRows.first().needAuth.toStdString();
    clearMessages();

    s_server->control("POST", "failNext",
                      {{"path", "/chat/updatePrivateSetting"}, {"contentType", "application/json"},
                       {"body", QJsonObject{{"code", 0}, {"data", "no"}}}});
    // The control changes as soon as it is tapped, before the server has answered. The refusal
    // armed above must therefore bring the control itself back, and the server must still hold the
    // earlier value.
    testsupport::tap(settings->searchWithPhoneSwitch());
    EXPECT_TRUE(waitForMessage(QStringLiteral("设置失败")));
    EXPECT_EQ(settings->searchWithPhoneSwitch()->isOn(), searchBefore);
    EXPECT_EQ(serverUser(10001).value("searchMobile").toString(), searchBefore ? "1" : "0");
    clearMessages();

    // The cache: its size, cleared, then nothing to clear.
    // The avatars loaded so far sit in the cache folder too: start from an empty one.
    BRClearCache::clearCaches();
    QFile cached(QDir(Sandbox::cachesPath()).filePath(QStringLiteral("picture.cache")));
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    // 5000 bytes are shown as "5.0KB", so a KB here is 1000 bytes; with 1024 the row would read
    // 4.9. The file is closed before the reload, so that its full size is on disk when the cache
    // is measured.
    cached.write(QByteArray(5000, 'x'));
    cached.close();
    settings->tableView()->reloadData();
    settle();
    auto* cacheRow = qobject_cast<BRSettingCell*>(settings->tableView()->cellForRowAtIndexPath(IndexPath::forRow(7, 0)));
    ASSERT_TRUE(cacheRow);
    EXPECT_EQ(cacheRow->subTitleLabel()->text(), QStringLiteral("5.0KB"));
    settings->tableView()->tapRow(IndexPath::forRow(7, 0));
    EXPECT_FALSE(cached.exists());
    // The cell fetched before the tap is read again without a reload: clearing has to rewrite the
    // subtitle of the row that is showing. The second tap finds an empty cache and leaves the text
    // as it is.
    EXPECT_EQ(cacheRow->subTitleLabel()->text(), QStringLiteral("0.0B"));
    settings->tableView()->tapRow(IndexPath::forRow(7, 0));
    EXPECT_EQ(cacheRow->subTitleLabel()->text(), QStringLiteral("0.0B"));
    clearMessages();

    // Chat records: one tap deletes the messages at once, with nothing asked first; the rows stay.
    auto store = TOSQDBMessageDataModel::sharedInstance();
    // One message and one conversation for the deletion to work on. The message is looked for by
    // its id "M1" afterwards, while the conversation with 10002 must remain with its last message
    // blanked.
    store->upDataToDataBaseWithDic({{"msgId", "M1"}, {"fromId", "10002"}, {"destId", "10001"}, {"fromType", "1"},
                                    {"messageType", "2"}, {"content", "hi"}, {"sendTime", "1700000000000"}});
    store->upDataToSessionListWithDic({{"fromType", 1}, {"destId", 10002}, {"lastTime", 5}, {"name", "李博文"},
                                       {"lastMsg", "hi"}, {"messageType", 2}, {"unReadMessageNum", "2"}});
    int refreshed = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"),
                                                    [&](const Notification&) { ++refreshed; });
    settings->tableView()->tapRow(IndexPath::forRow(8, 0));
    EXPECT_TRUE(waitForMessage(QStringLiteral("删除成功")));
    screenshot(QStringLiteral("profile-clear-chats-done"));
    EXPECT_TRUE(testsupport::findAllByType<TOShowBalanceNotEnoughView>().isEmpty()) << "no question before the deletion";
    EXPECT_EQ(refreshed, 1);
    auto after = TOSQDBMessageDataModel::sharedInstance();
    EXPECT_TRUE(after->queryDataFromDataBaseWithmsgId("M1").isEmpty());
    const auto rows = after->queryDataFromSessionAllList();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.first()->lastMsg.isEmpty());
    // From the deleting HUD on, every HUD dims the screen: the success HUD and every later one.
    EXPECT_EQ(ProgressHUD::defaultMask(), ProgressHUD::Mask::Black);
    const auto huds = ProgressHUD::allIn(Window::keyWindow());
    // Several HUDs can sit in the window together, so the one with the success text is searched
    // for. The comparison with end() must come before the pointer is used.
    const auto told = std::find_if(huds.begin(), huds.end(), [](ProgressHUD* hud) { return hud->labelText() == QStringLiteral("删除成功"); });
    ASSERT_NE(told, huds.end());
    EXPECT_EQ((*told)->mask(), ProgressHUD::Mask::Black);
    // The default mask is static and outlives this test, so it is set to Clear for the tests that
    // run after it in the same process.
    ProgressHUD::setDefaultMask(ProgressHUD::Mask::Clear);
    clearMessages();

    // Languages and the about page.
    settings->tableView()->tapRow(IndexPath::forRow(0, 0));
    EXPECT_TRUE(waitForTop<ViewController>() != settings);
    screenshot(QStringLiteral("profile-settings-languages"));
    back();
    settings->tableView()->tapRow(IndexPath::forRow(9, 0));
    auto* about = waitForTop<TOAboutUsViewController>();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->versionLabel()->text().startsWith(QStringLiteral("Brisel v")));
    // The line lies at 175 parts of 568 of a height of 667 points, which is about 205.5. One point
    // of tolerance covers rounding.
    EXPECT_NEAR(about->topLayoutConstraint(), 667.0 * 175 / 568, 1);
    // Every piece of the page's content lies at or below the top line: the picture first.
    for (const char* name : {"aboutLogo", "aboutVersion"}) {
        QWidget* piece = testsupport::findByName(QString::fromLatin1(name), about->view());
        ASSERT_TRUE(piece) << name;
        EXPECT_GE(Geometry::frame(piece).top(), about->topLayoutConstraint() - 0.5) << name;
    }
    EXPECT_LT(Geometry::frame(testsupport::findByName(QStringLiteral("aboutLogo"), about->view())).top(),
              Geometry::frame(about->versionLabel()).top());
    screenshot(QStringLiteral("profile-about"));
}

TEST_F(ProfileScreens, LogoutAsksFirstThenShowsTheLoginPage)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("zh-Hans")));
    // Both lists are put in before logging out, so that the checks at the end have something that
    // could have been removed.
    UserDefaults::standard().setObject(QVariantList{QVariantMap{{"msgId", "n1"}}}, QStringLiteral("about_me_messages"));
    UserDefaults::standard().setObject(QVariantList{QVariantMap{{"msgId", "n1"}}}, QStringLiteral("history_messages"));
    testsupport::tap(me->logoutButton());
    settle();
    screenshot(QStringLiteral("profile-logout-confirm"));
    ASSERT_TRUE(chooseAlert(me, AppLocalizedString(QStringLiteral("取消"))));
    // Cancelling must leave the stored login alone. It also leaves the button usable, as the
    // second tap shows.
    EXPECT_FALSE(UserDefaults::standard().objectForKey(QStringLiteral("userInfo")).isNull());

    testsupport::tap(me->logoutButton());
    ASSERT_TRUE(chooseAlert(me, AppLocalizedString(QStringLiteral("确定"))));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        // Logging out gives the window a new root, so the login page is looked for through
        // rootNavigation() and not through the Me tab's own stack. While the tab shell is still
        // the root there may be no navigation controller to ask, hence the test for null first.
        return rootNavigation() && dynamic_cast<RCDLoginViewController*>(rootNavigation()->topViewController()) != nullptr;
    }));
    settle();
    screenshot(QStringLiteral("profile-after-logout"));
    // The moments notices wait for the account's next sign-in.
    EXPECT_TRUE(UserDefaults::standard().objectForKey(QStringLiteral("about_me_messages")).isValid());
    EXPECT_TRUE(UserDefaults::standard().objectForKey(QStringLiteral("history_messages")).isValid());
}

TEST_F(ProfileScreens, UpdateCheckComparesVersionsNumberByNumber)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("zh-Hans")));
    QUrl opened;
    // Catches the address instead of opening it, and answers true as an opener that succeeded. The
    // opener and the version set below are static, so the last two lines of the test take both
    // back.
    TOMyViewController::setUrlOpener([&](const QUrl& url) {
        opened = url;
        return true;
    });
    TOMyViewController::setCurrentVersionForTesting(QStringLiteral("1.9"));
    struct Case {
        const char* newest;
        bool prompt;
    };
    // Versions are compared part by part as numbers. Against 1.9, 1.10 is newer because 10 is more
    // than 9, though as text or as a decimal it would come first. 1.8.9 is older in spite of its
    // third part, and an equal version is no update.
    for (const Case& c : {Case{"1.10", true}, Case{"1.9", false}, Case{"1.8.9", false}, Case{"2.0", true}}) {
        SCOPED_TRACE(c.newest);
        s_server->control("POST", "appVersion", {{"versions", c.newest}, {"url", "http://127.0.0.1/download"}});
        clearMessages();
        me->checkVersion();
        if (c.prompt) {
            // The prompt is created on demand, so the pointer may be null at first and is tested
            // before the widget is asked whether it shows.
            ASSERT_TRUE(testsupport::waitUntil([&] { return me->showalter() && testsupport::isShown(me->showalter()); }));
            settle();
            EXPECT_TRUE(messages().contains(QStringLiteral("版本更新")));
            EXPECT_TRUE(messages().contains(QStringLiteral("有可用的新版本")));
            screenshot(QStringLiteral("profile-update-prompt"));
            testsupport::tap(me->showalter()->sureBtn());
            settle();
            EXPECT_EQ(opened.scheme(), QStringLiteral("http"));
            EXPECT_EQ(me->updateVersionsUrl(), QStringLiteral("http://127.0.0.1/download"));
        } else {
            EXPECT_TRUE(waitForMessage(QStringLiteral("当前已是最新版本")));
        }
    }
    // A failed check is not reported as up to date.
    clearMessages();
    // This failure is an HTTP status and not a reply with a refusing code. It must lead to a
    // notice of its own, because "up to date" would be a statement the app could not back.
    s_server->control("POST", "failNext", {{"path", "/getVersion"}, {"status", 500}});
    me->checkVersion();
    EXPECT_TRUE(waitForMessage(QStringLiteral("检查更新失败")));
    EXPECT_FALSE(messages().contains(QStringLiteral("当前已是最新版本")));

    // A check whose screen is gone before the answer still tells its result.
    s_server->control("POST", "appVersion", {{"versions", "1.9"}, {"url", "http://127.0.0.1/download"}});
    clearMessages();
    // This controller is never pushed. It is deleted before the event loop can deliver the answer,
    // so what handles the reply must not depend on the controller still being there. The same is
    // done again further down with a failing request.
    auto* gone = new TOMyViewController;
    gone->checkVersion();
    delete gone;
    EXPECT_TRUE(waitForMessage(QStringLiteral("当前已是最新版本")));
    clearMessages();
    s_server->control("POST", "failNext", {{"path", "/getVersion"}, {"status", 500}});
    gone = new TOMyViewController;
    gone->checkVersion();
    delete gone;
    EXPECT_TRUE(waitForMessage(QStringLiteral("检查更新失败")));
    TOMyViewController::setCurrentVersionForTesting(QString());
    TOMyViewController::setUrlOpener({});
}

TEST_F(ProfileScreens, OlderInfoScreenSavesWithAnEmptySignatureAndKeepsTheStoredUser)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("en")));
    // demo03 has no signature.
    const auto other = signIn(QStringLiteral("13800000003"));
    ASSERT_TRUE(other && other->result == 1);
    auto* info = new TOMyInfoViewController;
    info->delegate = me;
    QString handedName;
    info->nameValueBlack = [&](const QString& name) { handedName = name; };
    navigation()->pushViewController(info, false);
    settle();
    EXPECT_EQ(info->Gender, QStringLiteral("女"));
    screenshot(QStringLiteral("profile-older-info"));

    info->tableView()->tapRow(IndexPath::forRow(1, 0));
    auto* editor = waitForTop<TONameViewController>();
    ASSERT_TRUE(editor);
    editor->textField()->setText(QStringLiteral("佳琪"));
    // confirm() hands the text to the screen below and closes the editor. The same screen must be
    // on top again, since its Name member carries the new value until the save.
    editor->confirm();
    ASSERT_EQ(waitForTop<TOMyInfoViewController>(), info);
    EXPECT_EQ(info->Name, QStringLiteral("佳琪"));
    info->tableView()->tapRow(IndexPath::forRow(0, 1));
    auto* sex = waitForTop<TOSelectSexViewController>();
    ASSERT_TRUE(sex);
    testsupport::tap(sex->nanBtn());
    ASSERT_EQ(waitForTop<TOMyInfoViewController>(), info);

    // Region: the table stands still under the picker; the row then reads all three levels.
    info->tableView()->tapRow(IndexPath::forRow(1, 1));
    settle();
    HXProvincialCitiesCountiesPickerview* region = info->regionPickerView();
    ASSERT_TRUE(region);
    EXPECT_FALSE(info->tableView()->isScrollEnabled());
    region->cancel();
    settle();
    EXPECT_TRUE(info->tableView()->isScrollEnabled()) << "a cancelled picker gives the scrolling back";
    // Opened a second time because cancelling and confirming are two separate ways out, and each
    // has to give the scrolling back. region is still the pointer from the first opening, so the
    // screen must show the same picker again.
    info->tableView()->tapRow(IndexPath::forRow(1, 1));
    settle();
    EXPECT_FALSE(info->tableView()->isScrollEnabled());
    region->confirm();
    settle();
    EXPECT_TRUE(info->tableView()->isScrollEnabled());
    // The text begins with two spaces and has one between the levels: with "浙江省" and "杭州市" it
    // reads "  浙江省 杭州市 " followed by the county. The row must show exactly this text.
    EXPECT_EQ(info->pickedRegionText(), QStringLiteral("  %1 %2 %3").arg(info->Province, info->City, info->County));
    auto* regionRow = dynamic_cast<TOSecondMyInfoCell*>(info->tableView()->cellForRowAtIndexPath(IndexPath::forRow(1, 1)));
    ASSERT_TRUE(regionRow);
    EXPECT_EQ(regionRow->contentLabel()->text(), info->pickedRegionText());

    // The bar button's save action, called directly; null takes the place of the button as sender.
    info->rightBarButtonItemAction(nullptr);
    ASSERT_TRUE(waitForTop<TOMyViewController>());
    const QJsonObject onServer = serverUser(10003);
    EXPECT_EQ(onServer.value("name").toString(), QStringLiteral("佳琪"));
    EXPECT_EQ(onServer.value("sex").toString(), QStringLiteral("男"));
    EXPECT_EQ(TOAccountModel::myself().name, QStringLiteral("佳琪"));
    EXPECT_EQ(TOAccountModel::myself().sex, QStringLiteral("男"));
    EXPECT_TRUE(handedName.isEmpty()) << "a save leaves without the back button's hand-over";
}

// The older screen's avatar: library, crop, then "保存" uploads it, sets it on the server,
// posts the refresh and stores the address, while the profile saves beside it.
TEST_F(ProfileScreens, OlderInfoScreenUploadsTheCroppedAvatarOnSave)
{
    TOMyInfoViewController* info = nullptr;
    ASSERT_NO_FATAL_FAILURE(openOlderInfo(info));
    BarButtonItem* backItem = info->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(backItem);
    EXPECT_EQ(backItem->image(), Images::named(QStringLiteral("new_return")));
    EXPECT_FALSE(info->tableView()->showsVerticalScrollIndicator());
    auto* sexRow = dynamic_cast<TOSafeCenterCell*>(info->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 1)));
    ASSERT_TRUE(sexRow);
    EXPECT_EQ(sexRow->contentLabel()->text(), QStringLiteral("女"));

    ASSERT_NO_FATAL_FAILURE(cropNewAvatar(info));
    ASSERT_FALSE(info->iconImage.isNull());
    EXPECT_EQ(info->iconImage.width(), info->iconImage.height());
    auto* avatarRow = dynamic_cast<TOFirstMyInfoCell*>(info->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(avatarRow);
    EXPECT_TRUE(testsupport::standsOut(avatarRow->iconImageView()));
    screenshot(QStringLiteral("profile-older-info-avatar"));
    // Read after the crop and before the save, so the changed address found later must come from
    // the save and not from choosing the picture.
    const QString before = serverUser(10001).value("headUrl").toString();

    clearMessages();
    info->rightBarButtonItemAction(nullptr);
    // Avatar and profile are saved side by side, so the order of their answers is not fixed. The
    // notice waits also find texts that have already gone, which lets them be written in one order
    // whatever comes first.
    ASSERT_TRUE(testsupport::waitUntil([&] { return refreshes == 1; }, 15000));
    EXPECT_TRUE(waitForMessage(QStringLiteral("更换成功")));
    EXPECT_TRUE(waitForMessage(QStringLiteral("保存成功")));
    ASSERT_TRUE(waitForTop<TOMyViewController>());
    const QString after = serverUser(10001).value("headUrl").toString();
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.contains(QStringLiteral("/tvdMobile/files/")));
    const QList<TOAccountModel> rows =
        TOSQDBAccountDataModel::sharedInstance().queryDataFromDataBaseWithAccountUid(QStringLiteral("demo01"), QStringLiteral("10001"));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().headUrl, after);
    testsupport::pump(300);
    EXPECT_EQ(refreshes, 1);
}

// The profile is saved beside the avatar. Its answer names the avatar the server had when the
// profile ran: coming after the new avatar was taken, it must not put the old one back.
TEST_F(ProfileScreens, OlderInfoScreenKeepsTheNewAvatarWhenTheProfileIsAnsweredLast)
{
    TOMyInfoViewController* info = nullptr;
    ASSERT_NO_FATAL_FAILURE(openOlderInfo(info));
    ASSERT_NO_FATAL_FAILURE(cropNewAvatar(info));
    const QString before = serverUser(10001).value("headUrl").toString();

    // The profile runs on the server while the picture is still on its way, and is answered last.
    const QString upload = QStringLiteral("/chat/uploadImage");
    const QString profile = QStringLiteral("/chat/updateProfile");
    // Both holds must be in place before the save starts. Once one reply of each kind is held,
    // both requests are known to have run on the server, the profile with the old avatar.
    // Releasing the upload alone lets the avatar be set up to its refresh, and the profile's
    // outdated answer follows last.
    holdReply(upload);
    holdReply(profile);
    clearMessages();
    info->rightBarButtonItemAction(nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return heldReplies(upload) == 1 && heldReplies(profile) == 1; }, 15000));
    releaseReply(upload);
    ASSERT_TRUE(testsupport::waitUntil([&] { return refreshes == 1; }, 15000));
    const QString after = serverUser(10001).value("headUrl").toString();
    // An assertion because the rest depends on it: with an unchanged address, the last two checks
    // could not tell the new avatar from the old one.
    ASSERT_NE(after, before);
    releaseReply(profile);
    EXPECT_TRUE(waitForMessage(QStringLiteral("保存成功")));
    ASSERT_TRUE(waitForTop<TOMyViewController>());
    const QList<TOAccountModel> rows =
        TOSQDBAccountDataModel::sharedInstance().queryDataFromDataBaseWithAccountUid(QStringLiteral("demo01"), QStringLiteral("10001"));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().headUrl, after);
    EXPECT_EQ(TOAccountModel::myself().headUrl, after);
}

// The older screen keeps what it does not know: an unknown stored sex is shown as "请设置" and
// saved as it was, and an empty province is not filled with the city.
TEST_F(ProfileScreens, OlderInfoScreenKeepsAnUnknownSexAndAnEmptyProvince)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("zh-Hans")));
    const QLocale deviceLocale;
    QLocale::setDefault(QLocale(QStringLiteral("zh_CN")));
    HXAddressManager::shareInstance().reset();
    // Writes sex, region and a fixed signature over the stored profile and leaves the other keys
    // alone. It is called again below while the screen is open, so the region picker has to read
    // the stored region each time it opens.
    const auto store = [](const QString& sex, const QString& province, const QString& city) {
        QVariantMap stored = UserDefaults::standard().dictionaryForKey(QStringLiteral("myInfo"));
        stored.insert(QStringLiteral("sex"), sex);
        stored.insert(QStringLiteral("province"), province);
        stored.insert(QStringLiteral("city"), city);
        stored.insert(QStringLiteral("sign"), QStringLiteral("晴天"));
        UserDefaults::standard().setObject(stored, QStringLiteral("myInfo"));
    };
    store(QStringLiteral("保密"), QString(), QStringLiteral("北京市"));
    auto* info = new TOMyInfoViewController;
    info->delegate = me;
    navigation()->pushViewController(info, false);
    settle();
    EXPECT_EQ(info->Gender, QStringLiteral("保密"));
    auto* sexRow = dynamic_cast<TOSafeCenterCell*>(info->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 1)));
    ASSERT_TRUE(sexRow);
    EXPECT_EQ(sexRow->contentLabel()->text(), QStringLiteral("请设置"));

    struct Region {
        QString province, city;
        bool provinceChosen;
    };
    // Both regions run on the same open screen. The first has a city without a province, and the
    // province wheel must stay on row 0, the row for no choice. The second must find its province:
    // wheel row n stands for index n - 1 of names(0), and the city wheel must have moved off row 0
    // as well.
    for (const Region& r : {Region{QString(), QStringLiteral("北京市"), false},
                            Region{QStringLiteral("浙江省"), QStringLiteral("杭州市"), true}}) {
        SCOPED_TRACE(r.city.toStdString());
        store(QStringLiteral("保密"), r.province, r.city);
        info->tableView()->tapRow(IndexPath::forRow(1, 1));
        settle();
        HXProvincialCitiesCountiesPickerview* region = info->regionPickerView();
        ASSERT_TRUE(region);
        const int chosen = region->selectedRow(0);
        if (r.provinceChosen) {
            EXPECT_EQ(region->names(0).value(chosen - 1), r.province);
            EXPECT_GT(region->selectedRow(1), 0);
        } else {
            EXPECT_EQ(chosen, 0) << "the city is not read as a province";
        }
        // Cancelling chooses nothing, so the save at the end sends the region stored by the last
        // round and not one taken from the wheels.
        region->cancel();
        settle();
    }
    // The default locale and the address table are shared by the whole process, so both are put
    // back before the test goes on to save.
    QLocale::setDefault(deviceLocale);
    HXAddressManager::shareInstance().reset();

    info->rightBarButtonItemAction(nullptr);
    ASSERT_TRUE(waitForTop<TOMyViewController>());
    const QJsonObject onServer = serverUser(10001);
    EXPECT_EQ(onServer.value("sex").toString(), QStringLiteral("保密"));
    EXPECT_EQ(onServer.value("province").toString(), QStringLiteral("浙江省"));
    EXPECT_EQ(onServer.value("city").toString(), QStringLiteral("杭州市"));
}

// The editor's region picker reads the stored region as its older twin does: an empty
// province with a city preselects no province.
TEST_F(ProfileScreens, EditorRegionPickerKeepsAnEmptyProvince)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("zh-Hans")));
    const QLocale deviceLocale;
    QLocale::setDefault(QLocale(QStringLiteral("zh_CN")));
    HXAddressManager::shareInstance().reset();
    QVariantMap stored = UserDefaults::standard().dictionaryForKey(QStringLiteral("myInfo"));
    // The country is set as well, so that the region row opens the Chinese provinces. All of this
    // is stored before the editor is opened, since the editor starts from the stored profile.
    stored.insert(QStringLiteral("country"), QStringLiteral("中国"));
    stored.insert(QStringLiteral("province"), QString());
    stored.insert(QStringLiteral("city"), QStringLiteral("北京市"));
    UserDefaults::standard().setObject(stored, QStringLiteral("myInfo"));

    me->tableView()->tapRow(IndexPath::forRow(0, 0));
    auto* editor = waitForTop<ToPersonnalInfoVc>();
    ASSERT_TRUE(editor);
    editor->tableView()->tapRow(IndexPath::forRow(1, 3));
    settle();
    HXProvincialCitiesCountiesPickerview* region = editor->regionPickerView();
    ASSERT_TRUE(region);
    EXPECT_EQ(region->selectedRow(0), 0) << "the city is not read as a province";
    region->cancel();
    settle();
    QLocale::setDefault(deviceLocale);
    HXAddressManager::shareInstance().reset();
}

// A stored "not chosen" marker for the province or city is shown as nothing and saved as nothing.
TEST_F(ProfileScreens, EditorSavesTheRegionMarkersAsEmptyTexts)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("zh-Hans")));
    const QString profile = QStringLiteral("/chat/updateProfile");
    const auto saves = [&] {
        return s_server->control("GET", "requests", QJsonObject{{"path", profile}}).toObject().value("count").toInt(-1);
    };
    // The two markers change places between the rounds, so each of them is tried once as the
    // province and once as the city.
    for (const auto& [province, city] : {std::pair{"未选择", "未填写"}, std::pair{"未填写", "未选择"}}) {
        SCOPED_TRACE(province);
        QVariantMap stored = UserDefaults::standard().dictionaryForKey(QStringLiteral("myInfo"));
        stored.insert(QStringLiteral("country"), QStringLiteral("中国"));
        stored.insert(QStringLiteral("province"), QString::fromUtf8(province));
        stored.insert(QStringLiteral("city"), QString::fromUtf8(city));
        UserDefaults::standard().setObject(stored, QStringLiteral("myInfo"));
        me->tableView()->tapRow(IndexPath::forRow(0, 0));
        auto* editor = waitForTop<ToPersonnalInfoVc>();
        ASSERT_TRUE(editor);
        EXPECT_EQ(valueOf(editor->tableView()->cellForRowAtIndexPath(IndexPath::forRow(1, 3))), QString());
        const int before = saves();
        editor->save();
        // Waiting for the count to rise by one makes sure that the fields read next belong to this
        // save and not to the one from the round before.
        ASSERT_TRUE(testsupport::waitUntil([&] { return saves() == before + 1; }, 10000));
        const QVariantMap sent = lastFields(profile);
        // A missing key would read as an empty text as well. This assertion shows that the
        // province is sent as an empty value and not left out.
        ASSERT_TRUE(sent.contains(QStringLiteral("province")));
        EXPECT_EQ(sent.value(QStringLiteral("province")).toString(), QString());
        EXPECT_EQ(sent.value(QStringLiteral("city")).toString(), QString());
        ASSERT_TRUE(waitForTop<TOMyViewController>());
    }
}

// A save answered after its screen has gone still reaches the stored user and tells the Me
// tab: on the editor and on the older screen alike.
TEST_F(ProfileScreens, SavesAnsweredAfterTheScreenWentStillStoreTheProfile)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("zh-Hans")));
    int refreshes = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("REFRESH_HEADIMAGE"),
                                                    [&](const Notification&) { ++refreshes; });
    me->tableView()->tapRow(IndexPath::forRow(0, 0));
    auto* editor = waitForTop<ToPersonnalInfoVc>();
    ASSERT_TRUE(editor && editor->signField());
    editor->signField()->replaceRange(0, int(editor->signField()->text().size()), QStringLiteral("雨天"));
    editor->save();
    // The guarded pointer turns null if the pop has destroyed the editor already, and deleting
    // null does nothing. Either way the editor is gone exactly once before its reply is handled.
    QPointer<ToPersonnalInfoVc> leaving(editor);
    navigation()->popViewController(false);
    delete leaving.data();
    ASSERT_TRUE(testsupport::waitUntil([&] { return refreshes == 1; }, 10000));
    EXPECT_EQ(TOAccountModel::myself().sign, QStringLiteral("雨天"));
    EXPECT_EQ(serverUser(10001).value("sign").toString(), QStringLiteral("雨天"));
    clearMessages();

    auto* info = new TOMyInfoViewController;
    navigation()->pushViewController(info, false);
    settle();
    // Sets the signature on the screen's own member, which the save sends, without going through
    // the signature editor.
    info->Sign = QStringLiteral("晴天");
    info->rightBarButtonItemAction(nullptr);
    QPointer<TOMyInfoViewController> gone(info);
    navigation()->popViewController(false);
    delete gone.data();
    // No delegate was set on this screen and it is gone by now, so the notice is what tells that
    // the reply was handled. The messages were cleared after the editor's half, so this text
    // cannot be left over from there.
    EXPECT_TRUE(waitForMessage(QStringLiteral("保存成功")));
    EXPECT_EQ(TOAccountModel::myself().sign, QStringLiteral("晴天"));
    EXPECT_EQ(serverUser(10001).value("sign").toString(), QStringLiteral("晴天"));
}

// The three avatar screens take the front camera for still pictures, and, when the camera takes
// none, their one photo-library picker with the editing step, made once and shown again.
TEST_F(ProfileScreens, AvatarScreensTakeTheFrontCameraOrTheirOneEditingLibraryPicker)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("zh-Hans")));
    QImage shot(200, 200, QImage::Format_RGB32);
    shot.fill(QColor(30, 160, 90));
    // Supplies a plain picture in place of a real camera. The source and the media types set below
    // are static, so the last lines of the test clear both.
    ImagePickerController::setCameraSource([shot] { return shot; });
    // One entry for each screen: how to make it, how to open the sheet with the picture sources,
    // and how to read the library picker it keeps. The functions cast without a check, so they
    // must be given the screen built by the make of the same entry.
    struct AvatarScreen {
        const char* name;
        std::function<ViewController*()> make;
        std::function<void(ViewController*)> openSheet;
        std::function<ImagePickerController*(ViewController*)> kept;
    };
    const AvatarScreen screens[] = {
        {"older info", [] { return new TOMyInfoViewController; },
         [](ViewController* s) { static_cast<TOMyInfoViewController*>(s)->tableView()->tapRow(IndexPath::forRow(0, 0)); },
         [](ViewController* s) { return static_cast<TOMyInfoViewController*>(s)->imagePickerController(); }},
        {"editor", [] { return new ToPersonnalInfoVc; },
         [](ViewController* s) { static_cast<ToPersonnalInfoVc*>(s)->getIconBtnClick(); },
         [](ViewController* s) { return static_cast<ToPersonnalInfoVc*>(s)->imagePickerController(); }},
        {"completion", [] { return new FillPersonalStatisticsVc; },
         [](ViewController* s) { static_cast<FillPersonalStatisticsVc*>(s)->getIconBtnClick(); },
         [](ViewController* s) { return static_cast<FillPersonalStatisticsVc*>(s)->imagePickerController(); }},
    };
    for (const AvatarScreen& c : screens) {
        SCOPED_TRACE(c.name);
        ViewController* screen = c.make();
        navigation()->pushViewController(screen, false);
        settle();
        // Opens the sheet, chooses "拍照" and returns the picker that comes up. A missing choice or
        // a picker that does not appear gives null, which then fails the check at the call.
        const auto pickCamera = [&]() -> ImagePickerController* {
            c.openSheet(screen);
            if (!chooseAlert(screen, AppLocalizedString(QStringLiteral("拍照"))))
                return nullptr;
            ImagePickerController* shown = nullptr;
            // The assignment inside the condition is meant: it keeps the picker for the return and
            // serves as the test that ends the wait.
            testsupport::waitUntil([&] { return (shown = dynamic_cast<ImagePickerController*>(screen->presentedViewController())); });
            settle();
            return shown;
        };
        const auto dismiss = [&](ImagePickerController* shown) {
            shown->cancel();
            // The next call opens a sheet on the same screen, so nothing may be presented there
            // any more.
            testsupport::waitUntil([&] { return screen->presentedViewController() == nullptr; });
            settle();
        };

        // Takes back the override for each screen, because the round before left the camera at
        // movies only.
        ImagePickerController::setCameraMediaTypes(std::nullopt);
        ImagePickerController* camera = pickCamera();
        ASSERT_TRUE(camera);
        EXPECT_EQ(camera->sourceType(), ImagePickerController::SourceType::Camera);
        EXPECT_EQ(camera->cameraDevice(), ImagePickerController::CameraDevice::Front);
        EXPECT_EQ(camera->mediaTypes(), QStringList{QStringLiteral("public.image")});
        EXPECT_EQ(c.kept(screen), nullptr) << "the editing picker is made only when needed";
        dismiss(camera);

        // A camera that takes no still pictures: the library picker with the editing step.
        ImagePickerController::setCameraMediaTypes(QStringList{QStringLiteral("public.movie")});
        // The same choice on the sheet as before. With nothing but movies on offer it must lead to
        // the library, and the picker shown must be the one the screen keeps.
        ImagePickerController* editing = pickCamera();
        ASSERT_TRUE(editing);
        EXPECT_EQ(editing, c.kept(screen));
        EXPECT_EQ(editing->sourceType(), ImagePickerController::SourceType::PhotoLibrary);
        EXPECT_TRUE(editing->allowsEditing());
        dismiss(editing);
        ASSERT_TRUE(c.kept(screen)) << "kept after its dismissal";
        // The same pointer after a dismissal shows that the picker is used again and not made
        // anew.
        EXPECT_EQ(pickCamera(), editing);
        dismiss(editing);
        navigation()->popViewController(false);
        settle();
    }
    ImagePickerController::setCameraMediaTypes(std::nullopt);
    ImagePickerController::setCameraSource({});
}

// Both information screens: no scroll indicator, an empty white footer of no height and rows
// whose layout margins and separators start 10 in. The editor takes the stored nickname as it
// is; the older screen's signature editor starts empty while no signature is stored.
TEST_F(ProfileScreens, InformationTablesAndTheirEditorsStartFromTheStoredProfile)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("zh-Hans")));
    QVariantMap stored = UserDefaults::standard().dictionaryForKey(QStringLiteral("myInfo"));
    stored.insert(QStringLiteral("nickName"), QString());
    stored.insert(QStringLiteral("sign"), QString());
    UserDefaults::standard().setObject(stored, QStringLiteral("myInfo"));
    // An assertion in here ends the lambda and not the test, so the steps after the call still
    // run. The cells are asserted to exist because the loop would otherwise check nothing and
    // pass.
    const auto checkTable = [](TableView* table) {
        ASSERT_TRUE(table);
        EXPECT_FALSE(table->showsVerticalScrollIndicator());
        QWidget* footer = table->tableFooterView();
        ASSERT_TRUE(footer);
        EXPECT_EQ(Geometry::frame(footer).height(), 0);
        EXPECT_EQ(Geometry::backgroundColor(footer), QColor(Qt::white));
        ASSERT_FALSE(table->visibleCells().isEmpty());
        for (TableViewCell* cell : table->visibleCells()) {
            EXPECT_EQ(cell->layoutMargins(), QMarginsF(10, 0, 0, 0));
            // The inset is optional. An unset one becomes zero margins here, which differ from the
            // left margin of 10, so it fails the check as a wrong inset would.
            EXPECT_EQ(cell->separatorInset().value_or(QMarginsF()), QMarginsF(10, 0, 0, 0));
        }
    };

    me->tableView()->tapRow(IndexPath::forRow(0, 0));
    auto* editor = waitForTop<ToPersonnalInfoVc>();
    ASSERT_TRUE(editor && editor->nickNameField());
    EXPECT_FALSE(navigation()->isNavigationBarHidden());
    checkTable(editor->tableView());
    EXPECT_TRUE(editor->NickName.isEmpty());
    EXPECT_TRUE(editor->nickNameField()->text().isEmpty()) << "the name does not stand in for the nickname";
    EXPECT_EQ(editor->nickNameField()->placeholder(), QStringLiteral("请输入昵称"));
    screenshot(QStringLiteral("profile-editor-empty-nickname"));
    back();

    auto* info = new TOMyInfoViewController;
    navigation()->pushViewController(info, false);
    settle();
    checkTable(info->tableView());
    // The screen's own value and the stored one are made to differ. While no signature is stored,
    // the editor must open blank in spite of this text. Once "晴" is stored, it opens with "雨天":
    // the store decides whether there is a text to show, and the screen supplies which.
    info->Sign = QStringLiteral("雨天");
    info->tableView()->tapRow(IndexPath::forRow(2, 1));
    auto* signEditor = waitForTop<TONameViewController>();
    ASSERT_TRUE(signEditor);
    EXPECT_EQ(signEditor->viewType, QStringLiteral("sign"));
    EXPECT_TRUE(signEditor->name.isEmpty()) << "no stored signature: the editor starts empty";
    back();
    stored.insert(QStringLiteral("sign"), QStringLiteral("晴"));
    UserDefaults::standard().setObject(stored, QStringLiteral("myInfo"));
    info->tableView()->tapRow(IndexPath::forRow(2, 1));
    signEditor = waitForTop<TONameViewController>();
    ASSERT_TRUE(signEditor);
    EXPECT_EQ(signEditor->name, QStringLiteral("雨天"));
}

// Rows 1, 2, 3 and 6 of the settings list open their screens, row 1 after its loading HUD.
TEST_F(ProfileScreens, SettingsRowsOpenTheLanguagesPasswordsAndBlacklist)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("zh-Hans")));
    me->tableView()->tapRow(IndexPath::forRow(0, 3));
    auto* settings = waitForTop<BRSettingViewController>();
    ASSERT_TRUE(settings);
    // opened judges the screen that came up. The type alone settles the blacklist, while the other
    // three also compare a mode or a title, since a screen of the right class could have been
    // opened for another purpose.
    const struct {
        int row;
        std::function<bool(ViewController*)> opened;
    } cases[] = {
        {1, [](ViewController* top) {
             auto* languages = dynamic_cast<BRLanguagesViewController*>(top);
             return languages && languages->type() == QStringLiteral("show");
         }},
        {2, [](ViewController* top) {
             auto* pay = dynamic_cast<SetPayCodeVC*>(top);
             return pay && pay->title() == QStringLiteral("设置支付密码") && pay->naviTitle() == QStringLiteral("设置支付密码");
         }},
        {3, [](ViewController* top) {
             auto* change = dynamic_cast<ChangeCodeStepOneVC*>(top);
             return change && change->naviTitle() == QStringLiteral("修改密码");
         }},
        {6, [](ViewController* top) { return dynamic_cast<TOBlackListViewController*>(top) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        clearMessages();
        settings->tableView()->tapRow(IndexPath::forRow(c.row, 0));
        if (c.row == 1) {
            EXPECT_TRUE(waitForMessage(QStringLiteral("努力加载中...")));
        }
        ViewController* top = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            top = navigation()->topViewController();
            // Waits for the push to finish as well as for another screen on top, because the pop
            // below should not start in the middle of a transition.
            return top != settings && !navigation()->isTransitioning();
        }));
        EXPECT_TRUE(c.opened(top));
        // Pops to the settings list and not to root, so that the same list and its pointer serve
        // the next row.
        navigation()->popToViewController(settings, false);
        settle();
    }
}

// Row 1 left at once: its delay keeps the list until it fires, then pushes nothing and lets it go.
TEST_F(ProfileScreens, SettingsLeftBeforeTheLanguagesOpenStayUntilTheDelayEndsAndPushNothing)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("zh-Hans")));
    me->tableView()->tapRow(IndexPath::forRow(0, 3));
    // A guarded pointer, because this test is about when the list is destroyed: it turns null at
    // that moment, and a plain pointer could not show it.
    QPointer<BRSettingViewController> settings = waitForTop<BRSettingViewController>();
    ASSERT_TRUE(settings);
    settle();
    // From here on the delay runs under the test's control and passes when advance() is called.
    // The list has opened and settled before that, under the ordinary clock.
    ManualClock clock;
    settings->tableView()->tapRow(IndexPath::forRow(1, 0));
    // Leaves the list while its delay is still pending. Popping takes it off the stack, so what
    // keeps it alive in the next check must be the delay itself.
    navigation()->popViewController(false);
    settle();
    EXPECT_FALSE(settings.isNull()) << "the pending delay holds the list";
    clock.advance(250);
    settle();
    EXPECT_EQ(navigation()->topViewController(), me);
    // One controller on the stack shows that the languages screen was not pushed under or over the
    // Me tab when the delay fired.
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return settings.isNull(); }));
    // The HUD may have been removed or just hidden, and either counts as taken down.
    QWidget* hud = testsupport::findByText(QStringLiteral("努力加载中..."));
    EXPECT_TRUE(!hud || !testsupport::isShown(hud)) << "the loading HUD is taken down";
}

}  // namespace
