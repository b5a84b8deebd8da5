// The kit's own words (back button, picker, keyboard keys) in the app's UI language.
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextField.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// One row per language: the code to store, then the words the kit must show for it. The row
// without a code and the zh-Hans row expect the same words, so Simplified Chinese is what the kit
// falls back to.
struct Case {
    const char* language;  // "" : none chosen yet
    const char* back;
    const char* photos;
    const char* cancel;
    const char* search;
    const char* ret;
};

}  // namespace

TEST(KitTexts, FollowTheAppLanguage)
{
    const Case cases[] = {
        {"", "返回", "照片", "取消", "搜索", "换行"},
        {"zh-Hans", "返回", "照片", "取消", "搜索", "换行"},
        {"en", "Back", "Photos", "Cancel", "Search", "return"},
        {"ja", "戻る", "写真", "キャンセル", "検索", "改行"},
        {"ko", "뒤로", "사진", "취소", "검색", "줄바꿈"},
    };
    for (const Case& c : cases) {
        // An empty code means the key is removed rather than stored as empty text, so that row
        // covers a user who has no appLanguage entry at all.
        if (*c.language)
            UserDefaults::standard().setObject(QString::fromUtf8(c.language), QStringLiteral("appLanguage"));
        else
            UserDefaults::standard().removeObjectForKey(QStringLiteral("appLanguage"));
        // The screens are built after the language is stored, so no word made under the previous
        // row's language gets compared.
        auto* first = new ViewController;
        // The previous screen has a title of 23 characters, yet the back button is expected to
        // show the kit's generic word instead of it.
        first->setTitle(QStringLiteral("A title longer than ten"));
        auto* navigation = new NavigationController(first);
        showInWindow(navigation);
        navigation->pushViewController(new ViewController, false);
        settle();
        EXPECT_EQ(textOf(findByName(QStringLiteral("backButton"))), QString::fromUtf8(c.back)) << c.language;

        auto* field = new TextField(QRectF(20, 200, 300, 30), navigation->topViewController()->view());
        field->setReturnKeyType(KeyInput::ReturnKeyType::Search);
        field->show();
        field->becomeFirstResponder();
        settle();
        EXPECT_EQ(Screen::main().keyboard().returnKeyTitle(), QString::fromUtf8(c.search)) << c.language;
        // The field gives up the keyboard before its key type changes and takes it again
        // afterwards, so the second title is read from a keyboard brought up with the Default
        // type.
        field->resignFirstResponder();
        field->setReturnKeyType(KeyInput::ReturnKeyType::Default);
        field->becomeFirstResponder();
        settle();
        EXPECT_EQ(Screen::main().keyboard().returnKeyTitle(), QString::fromUtf8(c.ret)) << c.language;
        if (QString::fromUtf8(c.language) == QLatin1String("ko"))
            screenshot(QStringLiteral("kit_texts_keyboard_ko"));
        field->resignFirstResponder();

        auto* picker = new ImagePickerController(ImagePickerController::SourceType::PhotoLibrary);
        navigation->presentViewController(picker, false);
        settle();
        EXPECT_NE(findByText(QString::fromUtf8(c.photos)), nullptr) << c.language;
        EXPECT_NE(findByText(QString::fromUtf8(c.cancel)), nullptr) << c.language;
        if (QString::fromUtf8(c.language) == QLatin1String("en"))
            screenshot(QStringLiteral("kit_texts_picker_en"));
        else if (!*c.language)
            screenshot(QStringLiteral("kit_texts_picker"));
        // The next row looks up the back button and the picker's words by name and text, and two
        // neighbouring rows share the same words, so a screen left over from this row could
        // satisfy its checks.
        resetScreen();
    }
}
