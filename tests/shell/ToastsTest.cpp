// Loading indicator, text and bottom toasts, message box and confirm panel in the key window.
#include "PixelCheck.h"
#include "ScreenMessages.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/TOShowBalanceNotEnoughView.h"
#include "app/TOShowLoding.h"
#include "app/TOShowMessage.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Window.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

QList<QWidget*> shownHuds()
{
    QList<QWidget*> out;
    for (QWidget* hud : TOShowLoding::hudViews())
        if (hud->isVisible())
            out.append(hud);
    return out;
}

TEST(TOShowLodingTest, HiddenLoadingRemovesEveryIndicatorAtOnce)
{
    showWhiteScreen();
    TOShowLoding& loading = TOShowLoding::sharedInstance();
    loading.showLoading();
    loading.showLoadingWithTitle(QStringLiteral("请稍候"));
    EXPECT_EQ(TOShowLoding::hudViews().size(), 2);
    EXPECT_NE(findByText(QStringLiteral("加载中...")), nullptr);
    // The newer indicator shows its own label only: nothing of the one below shows through
    // beside it.
    QWidget* label = findByText(QStringLiteral("请稍候"));
    ASSERT_NE(label, nullptr);
    const auto onScreen = [](const QWidget* w) {
        return QRectF(QPointF(w->mapTo(w->window(), QPoint(0, 0))), QSizeF(w->size()));
    };
    const QRectF box = onScreen(label->parentWidget());
    const QRectF text = onScreen(label);
    for (const QRectF& side : {QRectF(box.left() + 4, text.top(), text.left() - box.left() - 6, text.height()),
                               QRectF(text.right() + 2, text.top(), box.right() - text.right() - 6, text.height())}) {
        const PixelCheck check = checkPixels(side, 12);
        EXPECT_GT(check.total, 0);
        EXPECT_EQ(check.differing, 0) << "a ghost of the lower label shows beside the top one";
    }
    screenshot(QStringLiteral("shell_loading"));
    loading.hiddenLoading();
    EXPECT_TRUE(TOShowLoding::hudViews().isEmpty());
    loading.hiddenLoading();  // nothing shown: nothing happens
}

// A second text toast takes the place of the first: a person reads the new text alone, with
// nothing of the wider box below showing beside it; it goes 1.5 s after it came.
TEST(TOShowLodingTest, ANewTextToastReplacesTheOneShowing)
{
    ManualClock clock;
    showWhiteScreen();
    TOShowLoding& loading = TOShowLoding::sharedInstance();
    loading.showText(QStringLiteral("申请已同意，可以开始聊天了"));
    EXPECT_TRUE(TOShowLoding::hudViews().isEmpty());  // shown from the main queue
    pump(0);
    clock.advance(200);
    ASSERT_EQ(toastTexts(), QStringList{QStringLiteral("申请已同意，可以开始聊天了")});
    QWidget* first = findByText(QStringLiteral("申请已同意，可以开始聊天了"));
    ASSERT_NE(first, nullptr);
    const QRectF wide = screenArea(first->parentWidget());
    loading.showText(QStringLiteral("修改成功"));
    pump(0);
    clock.advance(400);  // the new one has faded in
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("修改成功")});
    QWidget* second = findByText(QStringLiteral("修改成功"));
    ASSERT_NE(second, nullptr);
    const QRectF narrow = screenArea(second->parentWidget());
    ASSERT_LT(narrow.width(), wide.width() - 40);
    for (const QRectF& side : {QRectF(wide.left() + 2, wide.top() + 2, narrow.left() - wide.left() - 4, wide.height() - 4),
                               QRectF(narrow.right() + 2, wide.top() + 2, wide.right() - narrow.right() - 4, wide.height() - 4)}) {
        const PixelCheck check = checkPixels(side, 12);
        EXPECT_GT(check.total, 0);
        EXPECT_EQ(check.differing, 0) << "the earlier toast still shows beside the new one";
    }
    screenshot(QStringLiteral("shell_text_toast"));
    clock.advance(TOShowLoding::kTextToastMs - 400 - 1);
    pump(0);
    EXPECT_EQ(shownHuds().size(), 1);
    clock.advance(1);
    pump(0);
    clock.advance(400);
    EXPECT_TRUE(shownHuds().isEmpty());
    // Hidden toasts stay in the window until hiddenLoading removes them.
    EXPECT_EQ(TOShowLoding::hudViews().size(), 2);
    loading.hiddenLoading();
    EXPECT_TRUE(TOShowLoding::hudViews().isEmpty());
}

// A request that ends takes the loading indicator down and the toasts already gone, but not a
// text toast still being read: it keeps its 1.5 seconds.
TEST(TOShowLodingTest, AFinishedRequestLeavesATextToastUpForItsTime)
{
    ManualClock clock;
    showWhiteScreen();
    TOShowLoding& loading = TOShowLoding::sharedInstance();
    loading.showText(QStringLiteral("旧的提示"));
    pump(0);
    clock.advance(TOShowLoding::kTextToastMs);
    pump(0);
    ASSERT_TRUE(shownHuds().isEmpty());
    loading.showLoading();
    loading.showText(QStringLiteral("网络连接失败"));
    pump(0);
    ASSERT_EQ(TOShowLoding::hudViews().size(), 3);
    loading.hideLoadingIndicators();
    ASSERT_EQ(TOShowLoding::hudViews().size(), 1);
    QWidget* toast = TOShowLoding::hudViews().first();
    EXPECT_TRUE(TOShowLoding::isTextHud(toast));
    EXPECT_TRUE(isShown(toast));
    EXPECT_TRUE(findByText(QStringLiteral("网络连接失败")));
    clock.advance(TOShowLoding::kTextToastMs - 1);
    pump(0);
    EXPECT_TRUE(isShown(toast));
    clock.advance(1);
    pump(0);
    EXPECT_TRUE(shownHuds().isEmpty());
    loading.hideLoadingIndicators();
    EXPECT_TRUE(TOShowLoding::hudViews().isEmpty());
}

TEST(TOShowLodingTest, BottomToastFadesOverThreeSecondsOnOneLine)
{
    ManualClock clock;
    Animation::setEnabled(true);
    Window* window = showWhiteScreen();
    const QString longText = QString(QStringLiteral("很长的提示文字")).repeated(8);
    TOShowLoding::sharedInstance().showMessage(longText);
    QWidget* box = findByName(QStringLiteral("TOShowLodingMessage"), window);
    ASSERT_NE(box, nullptr);
    const QRectF frame = Geometry::frame(box);
    EXPECT_EQ(frame.y(), Geometry::bounds(window).height() - 100);
    EXPECT_GT(frame.height(), 30);  // measured on several lines
    auto* label = box->findChild<Label*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->numberOfLines(), 1);
    // It fades out over three seconds (in frames of 16 ms), then goes.
    clock.advance(TOShowLoding::kBottomToastMs - 16);
    pump(0);
    EXPECT_NE(findByName(QStringLiteral("TOShowLodingMessage"), window), nullptr);
    clock.advance(32);
    pump(0);
    EXPECT_EQ(findByName(QStringLiteral("TOShowLodingMessage"), window), nullptr);
}

TEST(TOShowMessageTest, StaysForItsDurationAndBlocksTouches)
{
    ManualClock clock;
    Window* window = showWhiteScreen();
    auto* button = new Button(ButtonType::System, window->rootViewController()->view());
    button->setTitle(QStringLiteral("发送"));
    Geometry::setFrame(button, QRectF(20, 120, 120, 44));
    button->show();
    int taps = 0;
    button->addTarget(ControlEventFlag::TouchUpInside, [&taps](Control*) { ++taps; });
    TOShowMessage::showOnKeyWindowWithMessage(QStringLiteral("保存成功"));
    QWidget* layer = findByName(QStringLiteral("TOShowMessage"), window);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(Geometry::frame(layer), Geometry::bounds(window));
    screenshot(QStringLiteral("shell_message_box"));
    // A finger on the control under the layer reaches nothing while the box shows: 0.8 s.
    tap(button);
    EXPECT_EQ(taps, 0);
    clock.advance(799);
    pump(0);
    EXPECT_NE(findByName(QStringLiteral("TOShowMessage"), window), nullptr);
    tap(button);
    EXPECT_EQ(taps, 0);
    clock.advance(1);
    pump(0);
    EXPECT_EQ(findByName(QStringLiteral("TOShowMessage"), window), nullptr);
    tap(button);
    EXPECT_EQ(taps, 1);
}

TEST(TOShowBalanceNotEnoughViewTest, SureRunsCallerActionAndCancelOnlyCloses)
{
    Window* window = showWhiteScreen();
    struct Case {
        const char* button;
        bool actionRuns;
    };
    for (const Case& c : {Case{"sureBtn", true}, Case{"cancleBtn", false}}) {
        auto* panel = new TOShowBalanceNotEnoughView;
        bool ran = false;
        panel->sureBtn()->addTarget(ControlEventFlag::TouchUpInside, [&ran](Control*) { ran = true; });
        panel->setTitleText(QStringLiteral("清空聊天记录"), QStringLiteral("确定清空吗？"), QStringLiteral("取消"),
                            QStringLiteral("确定"));
        panel->showInView(window);
        EXPECT_NE(findByText(QStringLiteral("确定清空吗？")), nullptr);
        if (c.actionRuns)
            screenshot(QStringLiteral("shell_confirm_panel"));
        tap(findByName(QString::fromLatin1(c.button), window));
        pump(50);
        EXPECT_EQ(ran, c.actionRuns) << c.button;
        EXPECT_EQ(findByName(QStringLiteral("TOShowBalanceNotEnoughView"), window), nullptr) << c.button;
    }
}

}  // namespace
