// The registration screen's avatar, taken with the camera or picked from the library, cropped
// on the crop screen, uploaded and sent with the registration.
#include "AccountFlowFixture.h"

#include "login/TORegisterViewController.h"
#include "app/ImageTouchView.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/ImageCropViewController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/controllers/ViewController.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QJsonDocument>
#include <QPainter>

using accountflow::AccountFlowTest;

namespace {

// A picture of one colour with a white disc in its middle.
QString writeAvatarPicture(const QString& path, const QColor& colour)
{
    // The image writer does not create folders, so the parent path is made first; mkpath also
    // succeeds when the folder is already there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The disc spans 60 pixels around (240, 160), the exact centre of the 480 by 320 image. A
    // centred crop therefore has white in its middle and the given colour in its corners, which
    // the tests sample.
    QImage image(QSize(480, 320), QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(240, 160), 30, 30);
    p.end();
    // The format follows the path's suffix; the callers use .png, which is lossless, so colours
    // can later be compared exactly. A failed write marks the test as failed but still returns the
    // path.
    EXPECT_TRUE(QImageWriter(path).write(image));
    return path;
}

// Fixture that puts a new registration screen up before each test, on top of what the account flow
// fixture prepares.
class RegisterAvatar : public AccountFlowTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base only leaves the base's own SetUp. This wrapper makes it end
        // this one too, before a screen is built on a broken setup.
        ASSERT_NO_FATAL_FAILURE(AccountFlowTest::SetUp());
        screen = new TORegisterViewController;
        push(screen);
    }
    // Turns null if the screen is destroyed, instead of dangling.
    QPointer<TORegisterViewController> screen;
};

// Runs both picture sources through the same steps on one screen, then registers with the address
// left by the second round.
TEST_F(RegisterAvatar, FromTheCameraOrTheLibraryCroppedAndRegistered)
{
    // The library photo is blue and the camera picture green, so the colour of the finished avatar
    // tells which source it came from.
    writeAvatarPicture(QDir(PhotoLibrary::folder()).filePath(QStringLiteral("me.png")), QColor(40, 90, 200));
    Config::setOverride(QStringLiteral("camera/source"),
                       writeAvatarPicture(QDir(Sandbox::home()).filePath(QStringLiteral("camera.png")), QColor(30, 160, 70)));
    struct Case {
        const char* choice;  // the sheet's button
        const char* take;    // what takes the picture: a library photo or the shutter
        QColor colour;       // of the picture around the disc
    };
    const Case cases[] = {
        {"从相册中选择", "pickerPhoto", QColor(40, 90, 200)},
        {"拍照", "cameraShutter", QColor(30, 160, 70)},
    };
    // Upload addresses of the finished rounds, used to tell a new address from the one still held
    // by the screen.
    QStringList addresses;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        testsupport::tap(screen->headImgView());
        testsupport::settle();
        // Checked before the tap, so a missing sheet button stops the test here and the tap gets a
        // real widget.
        ASSERT_NE(testsupport::findByText(QString::fromUtf8(c.choice)), nullptr);
        testsupport::tap(testsupport::findByText(QString::fromUtf8(c.choice)));
        testsupport::settle();
        // The picker is presented by the screen, while the crop screen is later found on top of
        // the picker's own stack.
        auto* picker = qobject_cast<ImagePickerController*>(screen->presentedViewController());
        ASSERT_NE(picker, nullptr);
        QWidget* take = nullptr;
        // The photo or shutter may turn up late or start out disabled. The lambda stores what it
        // last found, so after the wait the pointer refers to an enabled widget.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            take = testsupport::findByName(QString::fromLatin1(c.take));
            return take && take->isEnabled();
        }));
        testsupport::screenshot(QStringLiteral("login_register_avatar_%1").arg(QString::fromLatin1(c.take)));
        testsupport::tap(take);
        testsupport::settle();
        auto* cropper = qobject_cast<ImageCropViewController*>(picker->topViewController());
        ASSERT_NE(cropper, nullptr);
        testsupport::screenshot(QStringLiteral("login_register_avatar_crop_%1").arg(QString::fromLatin1(c.take)));
        // The crop screen's pinch zooms in on the disc; "选取" keeps the square.
        cropper->zoomBy(2.0);
        testsupport::settle();
        testsupport::tap(testsupport::findByText(QStringLiteral("选取")));
        testsupport::settle();
        ASSERT_TRUE(testsupport::waitUntil([&] { return screen->presentedViewController() == nullptr; }));
        // In the second round the first address is still set, so a non-empty address alone would
        // end the wait before the new upload is done.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->headImgUpLoadUrl().isEmpty() && !addresses.contains(screen->headImgUpLoadUrl()); },
                                           10000));
        addresses << screen->headImgUpLoadUrl();
        EXPECT_TRUE(screen->headImgUpLoadUrl().startsWith(s_server->baseUrl() + QStringLiteral("/tvdMobile/files/")));
        const QImage avatar = screen->headImgView()->image();
        // One pixel of difference is allowed for rounding in the crop.
        EXPECT_NEAR(avatar.width(), avatar.height(), 1);
        EXPECT_LT(avatar.width(), 320);  // zoomed in: a part of the picture
        // With the disc only 60 pixels wide, white here shows that the zoom stayed near the
        // picture's middle.
        EXPECT_EQ(QColor(avatar.pixel(avatar.width() / 2, avatar.height() / 2)), QColor(Qt::white));
        // Sampled two pixels in from the corner, away from the border, where the disc does not
        // reach.
        EXPECT_EQ(QColor(avatar.pixel(2, 2)), c.colour);
        testsupport::settle();
        testsupport::screenshot(QStringLiteral("login_register_avatar_shown_%1").arg(QString::fromLatin1(c.take)));
    }

    // The registration carries the last avatar's address.
    type(screen->nameTF(), QStringLiteral("avatar77"));
    type(screen->phoneTF(), QStringLiteral("13900000079"));
    screen->tapGetCodeBtn();
    // The code is read from the server, so the wait lasts until the request has been handled and a
    // six-character code exists.
    ASSERT_TRUE(testsupport::waitUntil([] { return smsCode(QStringLiteral("13900000079")).size() == 6; }, 10000));
    type(screen->codeTF(), smsCode(QStringLiteral("13900000079")));
    type(screen->pwdTF(), QStringLiteral("secret79"));
    screen->selectBtn()->tap();
    screen->tapRegisterBtn();
    EXPECT_TRUE(waitForMessage(QStringLiteral("注册成功")));
    // Signing in afresh reads the account back from the server, which shows that the address was
    // stored there.
    const auto login = signIn(QStringLiteral("avatar77"), QStringLiteral("secret79"));
    ASSERT_TRUE(login);
    ASSERT_EQ(login->result, 1);
    // Searching the JSON text finds the address at whatever depth the reply holds it.
    EXPECT_TRUE(QJsonDocument::fromVariant(login->data).toJson().contains(addresses.last().toUtf8()))
        << QJsonDocument::fromVariant(login->data).toJson().toStdString();
}

// Covers the ways out that leave no avatar: no camera, cancelling the crop, and cancelling the
// picker.
TEST_F(RegisterAvatar, NoCameraIsToldAndCancelKeepsThePlaceholder)
{
    Config::setOverride(QStringLiteral("camera/source"), QString());
    // With the system camera switched off, the result is meant to be the same on a machine that
    // has one.
    Config::setOverride(QStringLiteral("camera/useSystemCamera"), false);
    const QImage placeholder = screen->headImgView()->image();
    testsupport::tap(screen->headImgView());
    testsupport::settle();
    testsupport::tap(testsupport::findByText(QStringLiteral("拍照")));
    testsupport::settle();
    ASSERT_NE(testsupport::findByText(QStringLiteral("相机不可用")), nullptr);
    // The cast asks for a picker in particular, because the notice itself may be what the screen
    // presents.
    EXPECT_EQ(qobject_cast<ImagePickerController*>(screen->presentedViewController()), nullptr);
    testsupport::screenshot(QStringLiteral("login_register_avatar_no_camera"));
    // The notice has to go before the avatar can be tapped again.
    testsupport::tap(testsupport::findByText(QStringLiteral("确定")));
    testsupport::settle();

    // The library, then "取消" on the crop screen (back to the photos) and on the picker.
    writeAvatarPicture(QDir(PhotoLibrary::folder()).filePath(QStringLiteral("me.png")), Qt::darkRed);
    testsupport::tap(screen->headImgView());
    testsupport::settle();
    testsupport::tap(testsupport::findByText(QStringLiteral("从相册中选择")));
    testsupport::settle();
    auto* picker = qobject_cast<ImagePickerController*>(screen->presentedViewController());
    ASSERT_NE(picker, nullptr);
    testsupport::tap(testsupport::findByName(QStringLiteral("pickerPhoto")));
    testsupport::settle();
    ASSERT_NE(qobject_cast<ImageCropViewController*>(picker->topViewController()), nullptr);
    // Both the crop screen and the picker may show this text, so the first match is taken;
    // value(0) gives null for an empty list.
    testsupport::tap(testsupport::findAllByText(QStringLiteral("取消")).value(0));
    testsupport::settle();
    EXPECT_EQ(qobject_cast<ImageCropViewController*>(picker->topViewController()), nullptr);
    ASSERT_NE(testsupport::findByName(QStringLiteral("pickerPhoto")), nullptr);
    picker->cancel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->presentedViewController() == nullptr; }));
    EXPECT_EQ(screen->headImgView()->image(), placeholder);
    EXPECT_TRUE(screen->headImgUpLoadUrl().isEmpty());
}

// An upload error arrives after the crop screen has closed, so the screen must report it and stay
// without an avatar.
TEST_F(RegisterAvatar, AFailedUploadSaysSoAndKeepsThePlaceholder)
{
    writeAvatarPicture(QDir(PhotoLibrary::folder()).filePath(QStringLiteral("me.png")), Qt::darkYellow);
    const QImage placeholder = screen->headImgView()->image();
    // Set before the crop is confirmed, since that starts the upload; the next request to this
    // path is answered with status 500.
    s_server->control(QStringLiteral("POST"), QStringLiteral("failNext"),
                      {{QStringLiteral("path"), QStringLiteral("/chat/uploadImage")}, {QStringLiteral("status"), 500}});
    testsupport::tap(screen->headImgView());
    testsupport::settle();
    testsupport::tap(testsupport::findByText(QStringLiteral("从相册中选择")));
    testsupport::settle();
    testsupport::tap(testsupport::findByName(QStringLiteral("pickerPhoto")));
    testsupport::settle();
    testsupport::tap(testsupport::findByText(QStringLiteral("选取")));
    // Waiting for the message first means the checks below see the state after the failure.
    EXPECT_TRUE(waitForMessage(QStringLiteral("上传头像失败")));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(screen->headImgView()->image(), placeholder);
    EXPECT_TRUE(screen->headImgUpLoadUrl().isEmpty());
    testsupport::screenshot(QStringLiteral("login_register_avatar_upload_failed"));
}

}  // namespace
