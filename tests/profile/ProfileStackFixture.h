#pragma once

// One screen at a time on a navigation stack in the key window, in Chinese: the fixture of the
// tests of the profile's editors and forms.

#include "NavigationStack.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/text/Label.h"

#include <gtest/gtest.h>

class ProfileStackTest : public testing::Test {
protected:
    void SetUp() override
    {
        AppDelegate::installIntegrations();
        UserDefaults::standard().setString(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        std::tie(root, navigation, std::ignore) = testsupport::showBaseStack();
    }

    void push(ViewController* screen)
    {
        navigation->pushViewController(screen, false);
        testsupport::settle();
    }

    // Texts of labels shown in the key window (the notices).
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
