// The feedback form alone on a navigation stack.

#include "ProfileStackFixture.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "profile/TOGiveAdviceViewController.h"

#include <gtest/gtest.h>

using testsupport::settle;

namespace {

class ProfileFeedback : public ProfileStackTest {};

TEST_F(ProfileFeedback, FeedbackFormChecksBothFieldsAndSendsNothing)
{
    auto* advice = new TOGiveAdviceViewController;
    push(advice);
    EXPECT_EQ(advice->textField()->placeholder(), QStringLiteral("邮箱或手机等联系方式"));
    testsupport::screenshot(QStringLiteral("profile-feedback"));
    advice->sendButtonOnClick();
    EXPECT_TRUE(shows(QStringLiteral("请输入您对我们的建议")));
    testsupport::pump(900);
    // Blanks count as a suggestion; typing hides the hint, deleting shows it again.
    advice->textView()->setText(QStringLiteral("  "));
    advice->textViewDidChange(*advice->textView());
    EXPECT_TRUE(advice->placeHolderLabel()->isHidden());
    advice->sendButtonOnClick();
    EXPECT_TRUE(shows(QStringLiteral("请填写您的联系方式")));
    testsupport::pump(900);
    advice->textView()->setText(QString());
    advice->textViewDidChange(*advice->textView());
    EXPECT_FALSE(advice->placeHolderLabel()->isHidden());
}

// A tap on the screen outside both fields closes the keyboard, from either field.
TEST_F(ProfileFeedback, ATapOutsideTheFieldsClosesTheKeyboard)
{
    auto* advice = new TOGiveAdviceViewController;
    push(advice);
    for (QWidget* field : {static_cast<QWidget*>(advice->textView()), static_cast<QWidget*>(advice->textField())}) {
        SCOPED_TRACE(field->metaObject()->className());
        testsupport::tap(field);
        settle();
        ASSERT_TRUE(Screen::main().keyboard().isShown());
        // Well below both fields and the button, above the keyboard.
        testsupport::tapAt(QPointF(20, Screen::bounds().height() - Screen::main().keyboard().height() - 20));
        settle();
        EXPECT_FALSE(Screen::main().keyboard().isShown());
    }
}

}  // namespace
