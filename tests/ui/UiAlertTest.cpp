/*
 * Drives alerts, action sheets, the edit menu, progress HUDs and toasts with simulated touches and
 * checks what they report back. The fixture puts a new ViewController in a window before a test
 * and resets the screen after it. A test then shows an overlay over that screen, finds its buttons
 * by their visible text, taps them, and compares the values that handlers or delegates recorded in
 * local variables. Those locals are captured by reference or passed by pointer, so they have to
 * stay in scope for as long as a tap can still reach them.
 */
#include "UiLifeCycleProbe.h"

#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/text/EditMenu.h"
#include "platform/ui/text/Pasteboard.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/overlays/Toast.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Window.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The screen pointer is filled in again for each test. The fixture has no delete of its own, and
// what is on screen is cleared through resetScreen().
class UiAlert : public testing::Test {
protected:
    void SetUp() override { screen = new ViewController; showInWindow(screen); }
    void TearDown() override { resetScreen(); }
    ViewController* screen = nullptr;
};

}  // namespace

TEST_F(UiAlert, ActionsRunTheirHandlerAfterTheAlertHasGone)
{
    struct Case {
        const char* tapped;
        const char* expected;
    };
    // One pass for each action style, with an alert of its own, so a handler that runs for the
    // wrong button shows up as the wrong word in chosen.
    for (const Case& c : {Case{"Cancel", "cancel"}, Case{"OK", "ok"}, Case{"Delete", "delete"}}) {
        QString chosen;
        bool goneFirst = false;
        auto* alert = new AlertController("Notice", "Clear the history?");
        alert->addAction("Cancel", AlertAction::Style::Cancel, [&](AlertAction&) {
            chosen = "cancel";
            // Sampled inside the handler, because afterwards the alert is gone in either case and
            // the order could no longer be told.
            goneFirst = !screen->presentedViewController();
        });
        alert->addAction("OK", AlertAction::Style::Default, [&](AlertAction&) { chosen = "ok"; });
        alert->addAction("Delete", AlertAction::Style::Destructive, [&](AlertAction&) { chosen = "delete"; });
        screen->presentViewController(alert, true);
        ASSERT_NE(findByText("Clear the history?"), nullptr);
        tap(findByText(c.tapped));
        EXPECT_EQ(chosen, c.expected) << c.tapped;
        EXPECT_EQ(screen->presentedViewController(), nullptr);
        // Only the cancel handler records goneFirst, so the other two passes would fail this check
        // without meaning anything.
        if (chosen == "cancel") {
            EXPECT_TRUE(goneFirst);
        }
        // The title is searched for as well, since a cleared presentedViewController alone would
        // not show that the alert's widgets have left the screen.
        EXPECT_EQ(findByText("Notice"), nullptr);
    }
}

TEST_F(UiAlert, TwoButtonsSitSideBySideWithCancelLeft)
{
    auto* alert = new AlertController("Tip", "Sure?");
    // OK is added first on purpose: if the buttons were laid out in the order of adding, OK would
    // be on the left and the x comparison below would fail.
    alert->addAction("OK");
    alert->addAction("Cancel", AlertAction::Style::Cancel);
    // A second cancel action is refused.
    alert->addAction("Never", AlertAction::Style::Cancel);
    EXPECT_EQ(alert->actions().size(), 2);
    screen->presentViewController(alert, false);
    QWidget* ok = findByText("OK");
    QWidget* cancel = findByText("Cancel");
    ASSERT_TRUE(ok && cancel);
    // Both corners are mapped to window coordinates, because plain x() and y() are relative to
    // each button's parent and can't be compared if the parents differ.
    EXPECT_EQ(ok->mapTo(ok->window(), QPoint()).y(), cancel->mapTo(cancel->window(), QPoint()).y());
    EXPECT_LT(cancel->mapTo(cancel->window(), QPoint()).x(), ok->mapTo(ok->window(), QPoint()).x());
    // A tap beside an alert does nothing.
    tapAt(QPointF(20, 40));
    EXPECT_EQ(screen->presentedViewController(), alert);
}

TEST_F(UiAlert, AlertTextFieldTakesTheKeyboard)
{
    QString typed;
    auto* alert = new AlertController("Pay password", QString());
    // The lambda receives the new field to set it up. The field is read back later through
    // textFields().
    alert->addTextField([](TextField& field) {
        field.setSecureTextEntry(true);
        field.setPlaceholder("Password");
    });
    alert->addAction("Cancel", AlertAction::Style::Cancel);
    // The handler reads the field through the alert pointer, so the alert and its text field must
    // still be alive when handlers run, even though the alert has already left the screen.
    alert->addAction("Pay", AlertAction::Style::Default,
                     [&](AlertAction&) { typed = alert->textFields().first()->text(); });
    screen->presentViewController(alert, true);
    ASSERT_EQ(alert->textFields().size(), 1);
    // Nothing has tapped the field, so being presented must be what gives it the focus. The typing
    // that follows depends on this.
    EXPECT_TRUE(alert->textFields().first()->isFirstResponder());
    typeOnKeyboard("1234");
    QPointer<AlertController> guard(alert);
    tap(findByText("Pay"));
    EXPECT_EQ(typed, "1234");
}

TEST_F(UiAlert, ActionSheetIndicesAndTapBeside)
{
    // One delegate serves both sheets and keeps appending, so the second expectation still
    // contains the index from the first sheet.
    struct Delegate : ActionSheetDelegate {
        void actionSheetClickedButtonAtIndex(ActionSheet&, int index) override { clicked.append(index); }
        QList<int> clicked;
    } delegate;
    // A null destructive title takes no index: Sent is 0, Received is 1 and Cancel comes last at
    // 2.
    auto* sheet = new ActionSheet("Red packet records", &delegate, "Cancel", QString(), {"Sent", "Received"});
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 0);
    sheet->showInView(screen->view());
    tap(findByText("Received"));
    EXPECT_EQ(delegate.clicked, (QList<int>{1}));

    // With a destructive title and no others, Log out takes 0 and Cancel moves to 1.
    auto* leave = new ActionSheet("Leave?", &delegate, "Cancel", "Log out", {});
    EXPECT_EQ(leave->destructiveButtonIndex(), 0);
    EXPECT_EQ(leave->cancelButtonIndex(), 1);
    leave->showInView(screen->view());
    ASSERT_NE(findByText("Log out"), nullptr);
    tapAt(QPointF(187, 200));  // beside the sheet: the cancel button
    // The first 1 is Received on the first sheet, the second 1 is Cancel on this sheet.
    EXPECT_EQ(delegate.clicked, (QList<int>{1, 1}));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(UiAlert, AlertViewTellsItsDelegateTheIndexAndTag)
{
    struct Delegate : AlertViewDelegate {
        void alertViewClickedButtonAtIndex(AlertView& alert, int index) override
        {
            tags.append(alert.tag());
            indices.append(index);
        }
        QList<int> tags;
        QList<int> indices;
    } delegate;
    // Here the cancel button takes index 0, so OK is 1. An action sheet counts the other way, with
    // cancel last.
    auto* alert = new AlertView("Tip", "Sure?", &delegate, "Cancel", {"OK"});
    alert->setTag(7);
    alert->show();
    tap(findByText("OK"));
    // Without a cancel title OK moves up to index 0. No tag is set, so the delegate sees 0 for it.
    auto* single = new AlertView("Tip", "Done", &delegate, QString(), {"OK"});
    single->show();
    tap(findByText("OK"));
    EXPECT_EQ(delegate.indices, (QList<int>{1, 0}));
    EXPECT_EQ(delegate.tags, (QList<int>{7, 0}));
}

TEST_F(UiAlert, EditMenuPointsAtItsTargetAndRunsItems)
{
    auto* bubble = new View(QRectF(100, 300, 150, 60), screen->view());
    bubble->show();
    QStringList chosen;
    EditMenu& menu = EditMenu::shared();
    menu.setMenuItems({{"Copy", [&] { chosen << "copy"; }}, {"Delete", [&] { chosen << "delete"; }}});
    menu.setArrowDirection(EditMenu::ArrowDirection::Down);
    // The rectangle is in the bubble's own coordinates, which is why the view is passed along with
    // it.
    menu.setTargetRect(bubble->bounds(), bubble);
    menu.setMenuVisible(true, true);
    ASSERT_TRUE(menu.isMenuVisible());
    // An arrow pointing down puts the menu above the bubble, whose top is at y 300. The extra 1
    // allows for rounding.
    EXPECT_LE(menu.menuFrame().bottom(), 300 + 1);
    // The bubble's middle is 100 + 150 / 2 = 175.
    EXPECT_NEAR(menu.menuFrame().center().x(), 175, 1);
    tap(menu.itemButton("Copy"));
    EXPECT_EQ(chosen, (QStringList{"copy"}));
    // Choosing an item also closes the menu, so it has to be made visible again for the next step.
    // Its items and target are kept.
    EXPECT_FALSE(menu.isMenuVisible());
    // A touch elsewhere hides it without choosing.
    menu.setMenuVisible(true);
    tapAt(QPointF(50, 600));
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_EQ(chosen.size(), 1);

    Pasteboard::general().setString("copied text");
    EXPECT_EQ(Pasteboard::general().string(), "copied text");
    EXPECT_TRUE(Pasteboard::general().hasStrings());
}

TEST_F(UiAlert, ProgressHudBlocksTouchesAndHidesAfterADelay)
{
    Window* window = Window::keyWindow();
    int taps = 0;
    auto* button = new QPushButton("Tap", screen->view());
    // Placed away from the middle of the screen, so a blocked tap shows that the HUD covers more
    // than its visible box.
    button->setGeometry(100, 500, 100, 40);
    button->show();
    QObject::connect(button, &QPushButton::clicked, [&] { ++taps; });

    ProgressHUD* hud = ProgressHUD::showAddedTo(window, true);
    hud->setLabelText("Loading...");
    EXPECT_NE(findByText("Loading..."), nullptr);
    tap(button);
    EXPECT_EQ(taps, 0);  // the HUD takes the touch
    hud->setMode(ProgressHUD::Mode::Text);
    hud->hide(true, 100);
    // Hiding is delayed, so the test waits for the result instead of checking straight away.
    EXPECT_TRUE(waitUntil([&] { return !hud->isVisible(); }));
    // Hidden, it stays in the window (not removed) and lets touches through.
    EXPECT_EQ(ProgressHUD::allIn(window).size(), 1);
    tap(button);
    EXPECT_EQ(taps, 1);

    // A QPointer turns null when its object is deleted. This lets the test tell a removed HUD from
    // one that is merely hidden, as the first one is.
    QPointer<ProgressHUD> second = ProgressHUD::showAddedTo(window, false);
    second->setMask(ProgressHUD::Mask::None);
    tap(button);
    EXPECT_EQ(taps, 2);  // this one lets touches through
    EXPECT_TRUE(ProgressHUD::hideFor(window, false));
    EXPECT_TRUE(waitUntil([&] { return second.isNull(); }));

    // The toast must delete itself when its time is up. The text check and the tap come first,
    // while it is still showing.
    QPointer<Toast> toast = Toast::show("Network lost", 50);
    EXPECT_NE(findByText("Network lost"), nullptr);
    tap(button);
    EXPECT_EQ(taps, 3);  // a toast takes no touches
    EXPECT_TRUE(waitUntil([&] { return toast.isNull(); }));
}
