// The chat picture viewer: a burn picture from the devserver is shown once, then gone from the
// message store; a picture that does not load keeps its message.
#include "DevServer.h"
#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "media/TOShowImageControl.h"
#include "messaging/TOMessageModel.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/gestures/PanGesture.h"
#include "platform/ui/gestures/PinchGesture.h"
#include "platform/ui/gestures/RotationGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QPainter>
#include <QPointer>

#include <cmath>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

std::shared_ptr<TOMessageModel> storeBurnMessage(const QString& msgId, const QString& content)
{
    TOMessageModel message;
    message.msgId = msgId;
    message.messageType = QStringLiteral("46");
    message.content = content;
    message.fromId = QStringLiteral("10002");
    message.sessionId = QStringLiteral("10002");
    TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithmessageModel(message);
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(msgId));
    return std::make_shared<TOMessageModel>(message);
}

TEST(BurnPictureTest, ShownOnceThenGoneAndAFailedLoadKeepsIt)
{
    DevServer server;
    ASSERT_TRUE(server.start());
    server.applyToConfig();
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), QStringLiteral("10001")}}, QStringLiteral("userInfo"));

    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    QPainter painter(&picture);
    painter.fillRect(QRect(100, 50, 100, 100), QColor(250, 200, 40));
    painter.end();
    QString address;
    TOBusinessManager::upLoadImageWithImage(picture, [&address](int result, const QVariant& info) {
        if (result == 1)
            address = info.toList().value(0).toString();
    });
    ASSERT_TRUE(waitUntil([&] { return !address.isEmpty(); }));
    ASSERT_TRUE(address.startsWith(server.baseUrl()));

    auto* root = new ViewController;
    showInWindow(root);
    auto* bubble = new ImageView(picture.scaled(120, 80), root->view());
    Geometry::setFrame(bubble, QRectF(200, 300, 120, 80));
    bubble->show();
    settle();

    const auto burned = storeBurnMessage(QStringLiteral("burn-1"), address);
    TOShowImageControl::showImageView(bubble, 46, burned);
    ASSERT_NE(TOShowImageControl::backgroundView(), nullptr);
    ASSERT_TRUE(waitUntil([] { return !TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(QStringLiteral("burn-1")); }));
    auto* shown = qobject_cast<ImageView*>(Geometry::viewWithTag(TOShowImageControl::backgroundView(), TOShowImageControl::kPictureTag));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->image().size(), picture.size());
    // Full width, the bubble's aspect, centred.
    EXPECT_NEAR(Geometry::frame(shown).width(), 375, 0.5);
    EXPECT_NEAR(Geometry::frame(shown).height(), 250, 0.5);
    settle();
    screenshot(QStringLiteral("media_burn_picture_shown"));
    TOShowImageControl::hideImage();
    settle();
    pump(50);
    EXPECT_EQ(TOShowImageControl::backgroundView(), nullptr);

    // A picture that is not there: the message stays, and the viewer says so.
    const auto missing = storeBurnMessage(QStringLiteral("burn-2"), server.baseUrl() + QStringLiteral("/tvdMobile/files/none.png"));
    TOShowImageControl::showImageView(bubble, 46, missing);
    ASSERT_TRUE(waitUntil([] { return findByText(QStringLiteral("图片加载失败")) != nullptr; }));
    screenshot(QStringLiteral("media_burn_picture_failed"));
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(QStringLiteral("burn-2")));
    TOShowImageControl::hideImage();
    settle();

    // A picture that never ends, coming in while the UI is busy: given up past the size cap,
    // having let through no more than the cap and the sockets' buffers.
    const auto flood = storeBurnMessage(QStringLiteral("burn-4"), server.baseUrl() + QStringLiteral("/_control/raw?contentType=image/png&endless=true"));
    TOShowImageControl::showImageView(bubble, 46, flood);
    keepBusy(6);
    ASSERT_TRUE(waitUntil([] { return findByText(QStringLiteral("图片加载失败")) != nullptr; }, 30000));
    const double written = server.endlessBytesWritten();
    ASSERT_GE(written, 0) << "the reply is still being written";
    EXPECT_LT(written, double(TOShowImageControl::kMaxBytes) + 16.0 * 1024 * 1024);
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(QStringLiteral("burn-4")));
    TOShowImageControl::hideImage();
    settle();

    // A picture whose bytes trickle in without end: given up at the time-out, counted from the
    // request, however steadily its bytes come.
    {
        ManualClock clock;
        const auto trickling = storeBurnMessage(
            QStringLiteral("burn-5"), server.baseUrl() + QStringLiteral("/_control/raw?contentType=image/png&trickleMs=50&endless=true"));
        TOShowImageControl::showImageView(bubble, 46, trickling);
        ASSERT_TRUE(waitUntil([&] { return server.endlessRepliesOpen() == 1; }, 10000));
        clock.advance(30000);
        ASSERT_TRUE(waitUntil([] { return findByText(QStringLiteral("图片加载失败")) != nullptr; }, 5000)) << "the picture never ended";
        EXPECT_GE(server.endlessBytesWritten(), 0) << "the connection was kept";
        EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(QStringLiteral("burn-5")));
        TOShowImageControl::hideImage();
        settle();
    }

    // Only http(s) pictures are fetched.
    const auto local = storeBurnMessage(QStringLiteral("burn-3"), QStringLiteral("file:///etc/passwd"));
    TOShowImageControl::showImageView(bubble, 46, local);
    pump(400);
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(QStringLiteral("burn-3")));
    TOShowImageControl::hideImage();

    // The zoom takes the thumbnail's aspect, not that of the view showing it.
    auto* square = new ImageView(picture.scaled(120, 80), root->view());
    Geometry::setFrame(square, QRectF(40, 300, 120, 120));
    square->show();
    TOShowImageControl::showImageView(square, 3, storeBurnMessage(QStringLiteral("plain-2"), QString()));
    auto* zoomed = qobject_cast<ImageView*>(Geometry::viewWithTag(TOShowImageControl::backgroundView(), TOShowImageControl::kPictureTag));
    ASSERT_NE(zoomed, nullptr);
    EXPECT_NEAR(Geometry::frame(zoomed).width(), 375, 0.5);
    EXPECT_NEAR(Geometry::frame(zoomed).height(), 250, 0.5);
    TOShowImageControl::hideImage();
    settle();

    // A source view without a size still opens (square), and a dropped bubble is not kept.
    auto* flat = new ImageView(root->view());
    TOShowImageControl::showImageView(flat, 3, storeBurnMessage(QStringLiteral("plain-1"), QString()));
    delete flat;
    TOShowImageControl::hideImage();
    settle();
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(QStringLiteral("plain-1")));
}

}  // namespace

TEST(BurnPictureTest, AViewerOpenedOverAnotherClosesByItselfAndUncoversIt)
{
    auto* root = new ViewController;
    showInWindow(root);
    const auto bubbleOf = [&](const QColor& colour, double y) {
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(colour);
        auto* bubble = new ImageView(picture, root->view());
        Geometry::setFrame(bubble, QRectF(200, y, 120, 80));
        bubble->show();
        return bubble;
    };
    const QColor red(220, 40, 40);
    const QColor blue(40, 80, 220);
    ImageView* first = bubbleOf(red, 200);
    ImageView* second = bubbleOf(blue, 400);
    settle();
    const QPointF middle = Screen::bounds().center();

    TOShowImageControl::showImageView(first, 3, nullptr);
    settle();
    const QPointer<QWidget> under = TOShowImageControl::backgroundView();
    TOShowImageControl::showImageView(second, 3, nullptr);
    settle();
    const QPointer<QWidget> over = TOShowImageControl::backgroundView();
    ASSERT_TRUE(under && over) << "the first viewer stays under the second";
    ASSERT_NE(under, over);
    EXPECT_TRUE(isShown(under));
    EXPECT_EQ(colourAt(middle), blue);

    // A tap closes the viewer on top; the first one is seen again and closes with the next tap.
    tapAt(middle);
    settle();
    pump(50);
    EXPECT_EQ(TOShowImageControl::backgroundView(), under);
    EXPECT_EQ(colourAt(middle), red);
    screenshot(QStringLiteral("media_burn_picture_under"));
    tapAt(middle);
    settle();
    pump(50);
    EXPECT_EQ(TOShowImageControl::backgroundView(), nullptr);
    EXPECT_NE(colourAt(middle), red);
}

TEST(ChatPictureGestures, RotationTurnsAndPanMovesTheirView)
{
    QWidget superview;
    superview.resize(375, 667);
    auto* view = new QWidget(&superview);
    Geometry::setFrame(view, QRectF(10, 20, 100, 100));

    // Each step turns the view by the rotation so far and starts the count again.
    auto* rotation = new RotationGesture(view);
    for (double step : {0.3, 0.2}) {
        rotation->setRotation(step);
        rotation->forceState(GestureRecognizer::State::Changed);
        TOShowImageControl::rotateView(*rotation);
        EXPECT_EQ(rotation->rotation(), 0);
    }
    const QTransform turned = Geometry::transform(view);
    EXPECT_NEAR(std::atan2(turned.m12(), turned.m11()), 0.5, 1e-9);
    rotation->setRotation(1);
    rotation->forceState(GestureRecognizer::State::Ended);
    TOShowImageControl::rotateView(*rotation);  // an ended gesture turns nothing
    EXPECT_EQ(Geometry::transform(view), turned);

    auto* pan = new PanGesture(view);
    pan->forceState(GestureRecognizer::State::Began);
    pan->setTranslation(QPointF(30, -15), &superview);
    TOShowImageControl::panView(*pan);
    EXPECT_EQ(Geometry::frame(view), QRectF(40, 5, 100, 100));
    EXPECT_EQ(pan->translationIn(&superview), QPointF(0, 0));
}

// A pinch scales the whole viewer while it goes on; when it ends, a viewer much narrower than
// the screen closes, a little narrower one fills the screen again, a larger one stays larger.
TEST(ChatPictureGestures, APinchScalesTheViewerThenClosesSnapsBackOrKeepsIt)
{
    auto* root = new ViewController;
    showInWindow(root);
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(30, 160, 60));
    auto* bubble = new ImageView(picture, root->view());
    Geometry::setFrame(bubble, QRectF(200, 300, 120, 80));
    bubble->show();
    settle();
    enum class End { Closes, FillsTheScreen, StaysLarger };
    const struct {
        const char* name;
        QList<double> steps;
        End end;
    } cases[] = {
        {"to 63 %: 139 points narrower", {0.9, 0.7}, End::Closes},
        {"to 81 %: 71 points narrower", {0.9, 0.9}, End::FillsTheScreen},
        {"to 150 %", {1.5}, End::StaysLarger},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOShowImageControl::showImageView(bubble, 3, nullptr);
        settle();
        const QPointer<QWidget> background = TOShowImageControl::backgroundView();
        ASSERT_TRUE(background);
        auto* pinch = background->findChild<PinchGesture*>();
        ASSERT_NE(pinch, nullptr);
        double scale = 1;
        for (double step : c.steps) {
            pinch->setScale(step);
            pinch->forceState(GestureRecognizer::State::Changed);
            TOShowImageControl::pinchView(*pinch);
            // Each step applies only the change since the one before.
            EXPECT_EQ(pinch->scale(), 1);
            scale *= step;
            EXPECT_NEAR(Geometry::transform(background).m11(), scale, 1e-9);
        }
        pinch->forceState(GestureRecognizer::State::Ended);
        TOShowImageControl::pinchView(*pinch);
        settle();
        pump(50);
        switch (c.end) {
        case End::Closes:
            EXPECT_FALSE(background);
            EXPECT_EQ(TOShowImageControl::backgroundView(), nullptr);
            EXPECT_NE(colourAt(QPointF(20, 20)), picture.pixelColor(0, 0));
            break;
        case End::FillsTheScreen: {
            ASSERT_TRUE(background);
            EXPECT_TRUE(Geometry::transform(background).isIdentity());
            EXPECT_EQ(Geometry::frame(background), Screen::bounds());
            QWidget* shown = Geometry::viewWithTag(background, TOShowImageControl::kPictureTag);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(Geometry::frame(shown), Geometry::bounds(background));
            // The picture, scaled to fill, covers the screen to its corners.
            for (const QPointF& at : {QPointF(3, 3), QPointF(372, 664), Screen::bounds().center()})
                EXPECT_EQ(colourAt(at), picture.pixelColor(0, 0)) << at.x() << "," << at.y();
            screenshot(QStringLiteral("media_burn_picture_pinch_snapped"));
            break;
        }
        case End::StaysLarger:
            ASSERT_TRUE(background);
            EXPECT_NEAR(Geometry::transform(background).m11(), 1.5, 1e-9);
            break;
        }
        TOShowImageControl::hideImage();
        settle();
        pump(50);
        ASSERT_EQ(TOShowImageControl::backgroundView(), nullptr);
    }
}

// The immediate opening: the given picture over the whole screen on a dimmed background, a burn
// message deleted at once, the block told "yes"; a tap closes it.
TEST(BurnPictureTest, TheImmediateViewerShowsThePictureAndDeletesABurnMessageAtOnce)
{
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), QStringLiteral("10001")}}, QStringLiteral("userInfo"));
    auto* root = new ViewController;
    showInWindow(root);
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(40, 80, 220));
    const struct {
        int type;
        bool deleted;
    } cases[] = {{46, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const QString msgId = QStringLiteral("at-once-%1").arg(c.type);
        const auto message = storeBurnMessage(msgId, QString());
        QStringList told;
        TOShowImageControl::showImage(picture, c.type, message, [&told](const QString& text) { told << text; });
        EXPECT_EQ(told, QStringList{QStringLiteral("yes")});
        EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(msgId), !c.deleted);
        QWidget* background = TOShowImageControl::backgroundView();
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(Geometry::frame(background), Screen::bounds());
        EXPECT_EQ(Geometry::backgroundColor(background), QColor(0, 0, 0, 178));
        auto* shown = qobject_cast<ImageView*>(Geometry::viewWithTag(background, TOShowImageControl::kPictureTag));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(Geometry::frame(shown), Screen::bounds());
        settle();
        for (const QPointF& at : {QPointF(3, 3), Screen::bounds().center()})
            EXPECT_EQ(colourAt(at), picture.pixelColor(0, 0));
        if (c.deleted)
            screenshot(QStringLiteral("media_show_image_at_once"));
        tapAt(Screen::bounds().center());
        settle();
        pump(50);
        EXPECT_EQ(TOShowImageControl::backgroundView(), nullptr);
    }
}
