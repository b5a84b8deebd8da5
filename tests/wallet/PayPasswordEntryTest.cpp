#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/BaseViewController.h"
#include "app/TOShowLoding.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/VisualEffectView.h"
#include "platform/ui/kernel/Window.h"
#include "wallet/FieldView.h"
#include "wallet/InputView.h"
#include "wallet/PasswordView.h"
#include "wallet/TOShowPayPwdView.h"
#include "wallet/ZPTradeInputView.h"
#include "wallet/ZPTradeView.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

class PayPasswordEntry : public testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        screen = new BaseViewController;
        screen->setTitle(QStringLiteral("付款"));
        window = testsupport::showInWindow(screen);
        testsupport::settle();
    }

    // Plays keys on the focused field: a digit or text is typed, "<" deletes.
    static void play(TextField* field, const QStringList& keys)
    {
        for (const QString& key : keys) {
            if (key == QLatin1String("<"))
                field->deleteBackward();
            else
                field->insertText(key);
        }
        testsupport::settle();
    }

    BaseViewController* screen = nullptr;
    Window* window = nullptr;
};

struct SheetCase {
    const char* name;
    QStringList keys;
    int dots;
    QString digits;
};

TEST_F(PayPasswordEntry, SheetTakesSingleDigitsUpToSix)
{
    const SheetCase cases[] = {
        {"nothing", {}, 0, {}},
        {"three digits", {"1", "2", "3"}, 3, {}},
        {"seven digits keep six", {"1", "2", "3", "4", "5", "6", "7"}, 6, "123456"},
        {"delete then retype", {"1", "2", "3", "4", "5", "6", "<", "9"}, 6, "123459"},
        {"delete on empty", {"<", "<", "4"}, 1, {}},
        {"paste refused", {"12", "345678", "1", "2", "3", "4", "5", "6"}, 6, "123456"},
        {"letters refused", {"a", "1", "x", "2", "3", "4", "5", "6", "一"}, 6, "123456"},
        {"full-width digit refused", {"１", "1", "2", "3", "4", "5"}, 5, {}},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList received;
        QPointer<ZPTradeView> sheet = ZPTradeView::tradeView();
        sheet->setFinish([&](const QString& password) { received << password; });
        sheet->show();
        testsupport::settle();
        ZPTradeInputView* panel = sheet->inputView();
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->responsder()->isFirstResponder());
        play(panel->responsder(), c.keys);
        EXPECT_EQ(panel->fieldView()->num(), c.dots);
        EXPECT_EQ(panel->okBtn()->isEnabled(), c.dots == 6);
        EXPECT_TRUE(panel->responsder()->text().isEmpty());
        // The dots a person sees run from the first cell to the last typed one (each dot picture
        // is inked over four fifths of its square).
        const testsupport::ColourPatch dots = testsupport::pixelsNear(panel->fieldView(), QColor(40, 40, 40));
        const double f = panel->fieldView()->width();
        if (c.dots == 0)
            EXPECT_EQ(dots.pixels, 0);
        else
            EXPECT_NEAR(dots.bounds.width(), f * (0.167 * (c.dots - 1) + 0.067 * 0.8), 1.5);
        if (c.dots == 6) {
            panel->okBtn()->sendActionsForControlEvents(ControlEventFlag::TouchUpInside);
            panel->okBtn()->sendActionsForControlEvents(ControlEventFlag::TouchUpInside);
            EXPECT_EQ(received, QStringList{c.digits});
            EXPECT_EQ(sheet->passWord(), c.digits);
            // The six dots stay while the sheet leaves.
            EXPECT_EQ(panel->numsArr().size(), 6);
        } else {
            panel->cancleBtn()->sendActionsForControlEvents(ControlEventFlag::TouchUpInside);
            EXPECT_TRUE(received.isEmpty());
            EXPECT_TRUE(panel->numsArr().isEmpty());
        }
        testsupport::settle();
        testsupport::pump(30);
        EXPECT_TRUE(sheet.isNull());
    }
}

// The six-cell field is white at alpha 0.8 as a whole, cells and dots with it; the number pad
// goes down with the sheet when the leave ends, not when it begins.
TEST_F(PayPasswordEntry, FieldIsTranslucentAndTheNumberPadLeavesWithTheSheet)
{
    QPointer<ZPTradeView> sheet = ZPTradeView::tradeView();
    sheet->setFinish([](const QString&) {});
    sheet->show();
    testsupport::settle();
    QPointer<ZPTradeInputView> panel = sheet->inputView();
    ASSERT_TRUE(panel);
    EXPECT_NEAR(Geometry::alpha(panel->fieldView()), 0.8, 1e-6);
    EXPECT_EQ(panel->fieldView()->backgroundColor(), QColor(Qt::white));
    play(panel->responsder(), {"1", "2", "3", "4", "5", "6"});
    ASSERT_TRUE(Screen::main().keyboard().isShown());
    Animation::setEnabled(true);
    panel->okBtn()->sendActionsForControlEvents(ControlEventFlag::TouchUpInside);
    // Leaving: the panel moves, the number pad stays up under it.
    EXPECT_TRUE(Animation::isAnimating(panel));
    EXPECT_TRUE(Screen::main().keyboard().isShown());
    EXPECT_TRUE(panel->responsder()->isFirstResponder());
    // Each of the two leave steps, the second started by the first's end.
    Animation::finishAll();
    Animation::finishAll();
    Animation::setEnabled(false);
    EXPECT_FALSE(Screen::main().keyboard().isShown());
    testsupport::settle();
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(PayPasswordEntry, SheetCoversTheScreenAndSwallowsTouches)
{
    int screenTaps = 0;
    auto* behind = new Button(ButtonType::Custom, screen->view());
    behind->setTitle(QStringLiteral("behind"));
    behind->setGeometry(20, 500, 200, 40);
    behind->show();
    behind->addTarget(ControlEventFlag::TouchUpInside, [&](Control*) { ++screenTaps; });

    ZPTradeView* sheet = new ZPTradeView(QRectF(10, 10, 50, 50));
    sheet->setTitleText(QStringLiteral("ignored before show"));
    bool finished = false;
    sheet->setFinish([&](const QString&) { finished = true; });
    sheet->show();
    testsupport::settle();
    EXPECT_EQ(sheet->geometry(), QRect(0, 0, 375, 667));
    EXPECT_EQ(sheet->inputView()->titleLbl()->text(), QStringLiteral("支付密码"));
    sheet->setTitleText(QStringLiteral("请输入支付密码"));
    EXPECT_EQ(sheet->inputView()->titleLbl()->text(), QStringLiteral("请输入支付密码"));
    EXPECT_TRUE(sheet->keyboardShow());
    EXPECT_DOUBLE_EQ(sheet->keyboardHeight(), 258);
    // The panel rests 5 points below the middle of the room above the number pad.
    const double panelHeight = 0.4 * 375;
    EXPECT_NEAR(sheet->inputView()->frame().y(), (667 - panelHeight - 258) / 2 + 5, 0.5);
    play(sheet->inputView()->responsder(), {"1", "3", "5"});
    testsupport::screenshot(QStringLiteral("wallet_sheet_three_digits"));
    // The extra-light blur lies behind the panel's content: the grey title sits on near white.
    {
        ZPTradeInputView* panel = sheet->inputView();
        auto* blur = testsupport::findByType<VisualEffectView>(panel);
        ASSERT_TRUE(blur);
        EXPECT_EQ(blur->style(), VisualEffectView::BlurStyle::ExtraLight);
        EXPECT_EQ(blur->geometry(), panel->rect());
        EXPECT_EQ(panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).first(), blur);
        const QImage image = panel->grab().toImage();
        const double scale = image.devicePixelRatio();
        const QRectF title = panel->titleLbl()->geometry();
        const QColor beside = image.pixelColor(int(4 * scale), int(title.center().y() * scale));
        EXPECT_GT(beside.lightness(), 220);
    }

    testsupport::tap(behind);
    testsupport::settle();
    EXPECT_EQ(screenTaps, 0);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(sheet->isLeaving());
}

TEST_F(PayPasswordEntry, SixBoxEntryCutsAndReports)
{
    struct Case {
        const char* name;
        QString typed;
        QString reported;
        int boxes;
    };
    const Case cases[] = {
        {"empty", "", "", 0},
        {"four", "1234", "1234", 4},
        {"seven cut to six", "1234567", "123456", 6},
        {"letters dropped", "12ab34", "1234", 4},
    };
    InputView* entry = new InputView(screen->view());
    entry->setGeometry(screen->view()->rect());
    entry->setTip(QStringLiteral("请输入密码"));
    entry->show();
    QStringList reports;
    entry->setTextChangeBlock([&](const QString& text) { reports << text; });
    TextField* field = entry->passwordView()->textField();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        field->setText(c.typed);
        Q_EMIT field->editingChanged();
        EXPECT_EQ(reports.value(0), c.reported);
        EXPECT_EQ(field->text(), c.reported);
        EXPECT_EQ(entry->passwordView()->numberOfInputBits(), c.boxes);
    }
    // Deleting reports the shorter text; clear reports nothing.
    field->setText(QStringLiteral("12345"));
    Q_EMIT field->editingChanged();
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("wallet_six_box_entry"));
    // Each box is one of the four box pictures, all shipped.
    const struct {
        int index;
        qint64 filled;
        const char* picture;
    } pictures[] = {
        {0, 0, "set_password_empty_border"},
        {4, 5, "set_password_input_border"},
        {5, 5, "set_password_empty_no_border"},
        {5, 6, "set_password_input_no_border"},
    };
    for (const auto& p : pictures) {
        EXPECT_EQ(PasswordView::boxImageName(p.index, p.filled), QString::fromLatin1(p.picture));
        EXPECT_FALSE(Images::named(QString::fromLatin1(p.picture)).isNull()) << p.picture;
    }
    // The boxes are the six cells of a collection, each with its box picture as background.
    CollectionView* collection = entry->passwordView()->collectionView();
    ASSERT_EQ(collection->numberOfItemsInSection(0), 6);
    for (int i = 0; i < 6; ++i) {
        CollectionViewCell* cell = collection->cellForItemAtIndexPath(IndexPath::forItem(i, 0));
        ASSERT_NE(cell, nullptr) << i;
        auto* picture = qobject_cast<ImageView*>(cell->backgroundView());
        ASSERT_NE(picture, nullptr) << i;
        EXPECT_TRUE(picture->image() == Images::named(PasswordView::boxImageName(i, 5))) << i;
    }
    // What a person sees: a dot in each of the five filled boxes, none in the sixth.
    const QWidget* boxes = entry->passwordView()->collectionView();
    const QPointF origin = boxes->mapTo(boxes->window(), QPoint(0, 0));
    const double side = boxes->width() / 6.0;
    for (int i = 0; i < 6; ++i) {
        const QRectF centre(origin.x() + (i + 0.5) * side - 8, origin.y() + boxes->height() / 2 - 8, 16, 16);
        EXPECT_EQ(testsupport::checkPixels(centre).differing > 100, i < 5) << "box " << i;
    }
    reports.clear();
    entry->clear();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(entry->passwordView()->numberOfInputBits(), 0);
    EXPECT_TRUE(field->text().isEmpty());
    // A tap on the boxes brings the keyboard up.
    field->resignFirstResponder();
    testsupport::tap(entry->passwordView()->collectionView());
    testsupport::settle();
    EXPECT_TRUE(field->isFirstResponder());
}

TEST_F(PayPasswordEntry, PromptNeedsTextAndABlock)
{
    auto* prompt = new TOShowPayPwdView;
    QPointer<TOShowPayPwdView> alive(prompt);
    prompt->show();
    testsupport::settle();
    EXPECT_TRUE(prompt->payPwdTF()->isFirstResponder());
    testsupport::screenshot(QStringLiteral("wallet_pay_password_prompt"));
    prompt->tapSureBtn(prompt->sureBtn());
    EXPECT_TRUE(testsupport::waitUntil([] {
        for (QWidget* hud : TOShowLoding::hudViews())
            for (QWidget* w : testsupport::shownWidgets(hud))
                if (testsupport::textOf(w) == QStringLiteral("请输入支付密码"))
                    return true;
        return false;
    }, 3000));
    prompt->payPwdTF()->setText(QStringLiteral("123456"));
    prompt->tapSureBtn(prompt->sureBtn());
    testsupport::pump(30);
    ASSERT_FALSE(alive.isNull());
    QString given;
    prompt->showPayPwdViewBlock([&](const QString& text) { given = text; });
    prompt->tapSureBtn(prompt->sureBtn());
    testsupport::pump(30);
    EXPECT_EQ(given, QStringLiteral("123456"));
    EXPECT_TRUE(alive.isNull());
}

}  // namespace
