// The feedback form alone on a navigation stack.

#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "profile/TOGiveAdviceViewController.h"

#include <gtest/gtest.h>

using testsupport::settle;

namespace {

class ProfileFeedback : public testing::Test {
protected:
    void SetUp() override
    {
        AppDelegate::installIntegrations();
        UserDefaults::standard().setString(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        root = new BaseViewController;
        navigation = new RCDNavigationViewController(root);
        testsupport::showInWindow(navigation);
        settle();
    }

    void push(ViewController* screen)
    {
        navigation->pushViewController(screen, false);
        settle();
    }

    static bool shows(const QString& text)
    {
        for (auto* label : testsupport::findAllByType<Label>(Window::keyWindow()))
            if (label->text() == text)
                return true;
        return false;
    }

    BaseViewController* root = nullptr;
    RCDNavigationViewController* navigation = nullptr;
};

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

}  // namespace
