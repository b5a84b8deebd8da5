/*
 * Puts text fields and text views on a 375 by 667 screen and checks that focus, the on-screen
 * keyboard, its notifications and the edited text agree with each other. Most tests show a
 * FormScreen in a window, focus a field by a tap or by becomeFirstResponder(), and then type.
 * KeyboardLog gathers the notifications posted meanwhile, while DigitsOnly and NoNewLine act as
 * delegates that can refuse a change. The keyboard is reached through Screen::main() rather than
 * through the form, so a log has to be cleared just before the focus change it is meant to
 * describe.
 */
#include "UiLifeCycleProbe.h"

#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// One notification cut down to the values the tests compare. The end frame is in screen
// coordinates, so a hidden keyboard is one whose top lies at 667.
struct KeyboardEvent {
    QString name;
    QRectF end;
    double duration = 0;
};

// Records the keyboard notifications.
class KeyboardLog : public QObject {
public:
    KeyboardLog()
    {
        // The four names share one handler and one list, so events keeps their relative order. The
        // tests compare that order, not just the presence of a name.
        for (const char* name : {"UIKeyboardWillShowNotification", "UIKeyboardDidShowNotification",
                                 "UIKeyboardWillHideNotification", "UIKeyboardDidHideNotification"}) {
            NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(name), [this](const Notification& n) {
                events.append({n.name, n.userInfo.value("UIKeyboardFrameEndUserInfoKey").toRectF(),
                               n.userInfo.value("UIKeyboardAnimationDurationUserInfoKey").toDouble()});
            });
        }
    }
    QStringList names() const
    {
        QStringList out;
        for (const auto& e : events)
            out.append(e.name);
        return out;
    }
    QList<KeyboardEvent> events;
};

// A form screen: two fields; a tap on the empty background ends editing.
class FormScreen : public ViewController {
public:
    // The fields are created here, so name and phone stay null until the view has loaded. Tests
    // therefore call showInWindow() before they use either pointer.
    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        name = new TextField(QRectF(20, 100, 335, 40), view());
        name->setPlaceholder("Name");
        name->setBorderStyle(TextField::BorderStyle::RoundedRect);
        phone = new TextField(QRectF(20, 160, 335, 40), view());
        phone->setPlaceholder("Phone");
        phone->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    }
    // The call must stay qualified: inside this class the bare name endEditing is the bool that
    // stores the result.
    void touchesBegan(const QList<Touch>&) override { endEditing = Responder::endEditing(view()); }
    TextField* name = nullptr;
    TextField* phone = nullptr;
    bool endEditing = false;
};

class DigitsOnly : public TextFieldDelegate {
public:
    // Allows a change only if each character of the replacement is a digit. A deletion brings an
    // empty replacement, skips the loop and is allowed.
    bool textFieldShouldChangeCharacters(TextField&, int location, int length, const QString& replacement) override
    {
        // Recorded before the check, so refused changes are in the list as well.
        calls.append(QStringLiteral("%1,%2,%3").arg(location).arg(length).arg(replacement));
        for (const QChar c : replacement)
            if (!c.isDigit())
                return false;
        return true;
    }
    bool textFieldShouldReturn(TextField& field) override
    {
        ++returns;
        field.resignFirstResponder();
        return true;
    }
    QStringList calls;
    int returns = 0;
};

}  // namespace

TEST(UiKeyboard, FocusShowsTheKeyboardAndPostsItsFrame)
{
    KeyboardLog log;
    auto* form = new FormScreen;
    showInWindow(form);
    Keyboard& keyboard = Screen::main().keyboard();
    EXPECT_FALSE(keyboard.isVisible());

    tap(form->name);
    EXPECT_TRUE(form->name->isFirstResponder());
    EXPECT_TRUE(keyboard.isVisible());
    // Has to be an ASSERT, because first() below needs a list that is not empty.
    ASSERT_EQ(log.names(), (QStringList{"UIKeyboardWillShowNotification", "UIKeyboardDidShowNotification"}));
    // The keyboard sits at the bottom edge: 667 - 258 puts its top at 409.
    EXPECT_EQ(log.events.first().end, QRectF(0, 667 - 258, 375, 258));
    EXPECT_DOUBLE_EQ(log.events.first().duration, 0.25);
    EXPECT_EQ(Geometry::frame(&keyboard), QRectF(0, 409, 375, 258));

    // Moving to another field keeps the keyboard up and announces it again.
    log.events.clear();
    tap(form->phone);
    EXPECT_TRUE(form->phone->isFirstResponder());
    EXPECT_EQ(log.names(), (QStringList{"UIKeyboardWillShowNotification", "UIKeyboardDidShowNotification"}));
    EXPECT_FALSE(keyboard.keyRect("1").isEmpty());  // the number pad
    EXPECT_TRUE(keyboard.keyRect("q").isEmpty());

    // A tap on the background ends editing because the screen asks for it.
    log.events.clear();
    // The point must miss both fields, which end at y 200, and the keyboard, which starts at 409.
    // At y 400 it lands on the form's own view.
    tapAt(QPointF(200, 400));
    EXPECT_TRUE(form->endEditing);
    EXPECT_EQ(Responder::current(), nullptr);
    EXPECT_EQ(log.names(), (QStringList{"UIKeyboardWillHideNotification", "UIKeyboardDidHideNotification"}));
    // Same size as before, but moved down by its full height to just below the screen.
    EXPECT_EQ(log.events.first().end, QRectF(0, 667, 375, 258));
    EXPECT_FALSE(keyboard.isVisible());
}

TEST(UiKeyboard, KeysAndDesktopTypingGoIntoTheFocusedField)
{
    auto* form = new FormScreen;
    showInWindow(form);
    int changes = 0;
    QObject::connect(form->name, &TextField::editingChanged, [&] { ++changes; });
    form->name->becomeFirstResponder();
    typeOnKeyboard("Hi 2u");
    EXPECT_EQ(form->name->text(), "Hi 2u");
    typeText("!x");
    EXPECT_EQ(form->name->text(), "Hi 2u!x");
    typeOnKeyboard("\b");
    EXPECT_EQ(form->name->text(), "Hi 2u!");
    // Each inserted or deleted character counts once: five for "Hi 2u", two for "!x" and one for
    // the backspace make 8.
    EXPECT_EQ(changes, 8);
    // Text set by code is not an edit.
    form->name->setText("Ann");
    EXPECT_EQ(changes, 8);
}

TEST(UiKeyboard, PadsOfferOnlyTheKeysOfTheirKind)
{
    auto* form = new FormScreen;
    showInWindow(form);
    Keyboard& keyboard = Screen::main().keyboard();
    struct Case {
        KeyInput::KeyboardType type;
        const char* extra;  // the key left of 0, none on a number pad
    };
    const Case cases[] = {
        {KeyInput::KeyboardType::NumberPad, nullptr},
        {KeyInput::KeyboardType::DecimalPad, "."},
        {KeyInput::KeyboardType::PhonePad, "+"},
    };
    for (const Case& c : cases) {
        // Focus goes to name first, so that phone is not being edited while its type changes and
        // regains focus with the new type in each round.
        form->name->becomeFirstResponder();
        form->phone->setText(QString());
        form->phone->setKeyboardType(c.type);
        form->phone->becomeFirstResponder();
        EXPECT_FALSE(keyboard.keyRect("0").isEmpty());
        // For DecimalPad "." must have a key and "+" must not. On a number pad extra is null, and
        // the && stops before a string is built from it.
        for (const char* key : {".", "+"})
            EXPECT_EQ(!keyboard.keyRect(key).isEmpty(), c.extra && QLatin1String(key) == QLatin1String(c.extra)) << key;
        const bool decimal = c.extra && QLatin1String(c.extra) == QLatin1String(".");
        // tapKey() reports whether the key was there. Only the decimal pad takes the ".", so the 7
        // that follows gives ".7" there and "7" on the other two.
        EXPECT_EQ(keyboard.tapKey("."), decimal);
        keyboard.tapKey("7");
        EXPECT_EQ(form->phone->text(), decimal ? QStringLiteral(".7") : QStringLiteral("7"));
    }
}

TEST(UiKeyboard, DelegateVetoesChangesAndHandlesReturn)
{
    auto* form = new FormScreen;
    showInWindow(form);
    DigitsOnly digits;
    form->phone->setDelegate(&digits);
    tap(form->phone);
    typeText("1a2");
    EXPECT_EQ(form->phone->text(), "12");
    // The refused "a" leaves the text at "1", so "2" is proposed at location 1 again, not at 2.
    EXPECT_EQ(digits.calls, (QStringList{"0,0,1", "1,0,a", "1,0,2"}));
    pressBackspace();
    EXPECT_EQ(form->phone->text(), "1");
    // Backspace on "12" proposes to replace one character at location 1 with nothing, hence the
    // empty last part.
    EXPECT_EQ(digits.calls.last(), "1,1,");
    // The field does not give up focus by itself here: the delegate's textFieldShouldReturn()
    // resigns it, and the keyboard goes with it.
    pressReturn();
    EXPECT_EQ(digits.returns, 1);
    EXPECT_FALSE(form->phone->isFirstResponder());
    EXPECT_FALSE(Screen::main().keyboard().isVisible());
}

TEST(UiKeyboard, ClearButtonAndSecureEntry)
{
    auto* form = new FormScreen;
    showInWindow(form);
    form->name->setClearButtonMode(TextField::ViewMode::WhileEditing);
    form->name->setSecureTextEntry(true);
    form->name->becomeFirstResponder();
    typeText("secret");
    ASSERT_TRUE(isShown(form->name->clearButton()));
    EXPECT_NE(form->name->displayText(), "secret");
    tap(form->name->clearButton());
    EXPECT_EQ(form->name->text(), "");
    // The field still has focus, but an empty text is enough to hide the button. Below, text
    // without focus hides it too, so both are needed.
    EXPECT_FALSE(isShown(form->name->clearButton()));
    form->name->resignFirstResponder();
    form->name->setText("kept");
    EXPECT_FALSE(isShown(form->name->clearButton()));  // only while editing
}

TEST(UiKeyboard, ResponderResignsWhenItsScreenGoes)
{
    KeyboardLog log;
    auto* root = new ViewController;
    auto* navigation = new NavigationController(root);
    showInWindow(navigation);
    auto* form = new FormScreen;
    navigation->pushViewController(form, false);
    form->name->becomeFirstResponder();
    log.events.clear();
    // Nothing resigns the field by hand. The pop alone must take away the focus and hide the
    // keyboard.
    navigation->popViewController(false);
    settle();
    EXPECT_EQ(Responder::current(), nullptr);
    EXPECT_EQ(log.names(), (QStringList{"UIKeyboardWillHideNotification", "UIKeyboardDidHideNotification"}));
}

namespace {

// The text box of a publish screen: return closes the keyboard instead of a new line.
class NoNewLine : public TextViewDelegate {
public:
    // Only a replacement that is exactly one line break counts as return. Longer text with a break
    // inside it is accepted.
    bool textViewShouldChangeText(TextView& view, int, int, const QString& replacement) override
    {
        if (replacement == "\n") {
            view.resignFirstResponder();
            return false;
        }
        return true;
    }
    void textViewDidChange(TextView&) override { ++changes; }
    int changes = 0;
};

}  // namespace

TEST(UiKeyboard, TextViewGrowsVetoesAndSwapsInputView)
{
    KeyboardLog log;
    auto* screen = new ViewController;
    showInWindow(screen);
    auto* text = new TextView(QRectF(10, 100, 300, 36), screen->view());
    text->setFont(Fonts::systemFont(16));
    text->setPlaceholder("Say something");
    text->show();
    // Measured after the font is set, as the base for the growth check below.
    const QSizeF empty = text->contentSize();
    QList<QSizeF> sizes;
    QObject::connect(text, &TextView::contentSizeChanged, [&](const QSizeF& s) { sizes.append(s); });
    text->becomeFirstResponder();
    typeText("one");
    const QRectF caretOne = text->caretRect();
    text->insertText("\ntwo\nthree");
    EXPECT_EQ(text->text(), "one\ntwo\nthree");
    // Two line breaks add two line heights to the empty size. The 2 taken off leaves room for
    // rounding.
    EXPECT_GT(text->contentSize().height(), empty.height() + 2 * Fonts::lineHeight(Fonts::systemFont(16)) - 2);
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_EQ(sizes.last(), text->contentSize());
    EXPECT_GT(text->caretRect().top(), caretOne.top());

    // Set only now, so that changes counts the "!" alone and not the text entered before.
    NoNewLine delegate;
    text->setDelegate(&delegate);
    typeText("!");
    EXPECT_EQ(delegate.changes, 1);
    pressReturn();
    EXPECT_EQ(text->text(), "one\ntwo\nthree!");
    EXPECT_FALSE(text->isFirstResponder());

    // An input view takes the keys' place, at its own height.
    auto* panel = new QWidget;
    panel->resize(375, 216);
    text->setInputView(panel);
    log.events.clear();
    text->becomeFirstResponder();
    ASSERT_FALSE(log.events.isEmpty());
    // The frame follows the panel's own height: 667 - 216 puts the top at 451 instead of 409.
    EXPECT_EQ(log.events.first().end, QRectF(0, 667 - 216, 375, 216));
    EXPECT_TRUE(isShown(panel));
    EXPECT_EQ(Screen::main().keyboard().currentInputView(), panel);
    // Back to the keys.
    text->setInputView(nullptr);
    // Cleared after the input view is unset, so the frame checked next is the one announced by
    // reloadInputViews() while the view keeps its focus.
    log.events.clear();
    text->reloadInputViews();
    EXPECT_EQ(log.events.first().end, QRectF(0, 409, 375, 258));
    EXPECT_FALSE(isShown(panel));
    // The test made the panel without a parent and frees it itself, once it is no longer the input
    // view.
    delete panel;
}

TEST(UiKeyboard, TextViewAttachmentsReadBackAsTokens)
{
    auto* screen = new ViewController;
    showInWindow(screen);
    auto* text = new TextView(QRectF(10, 100, 300, 80), screen->view());
    text->show();
    text->becomeFirstResponder();
    typeText("hi ");
    QImage smile(40, 40, QImage::Format_ARGB32);
    smile.fill(Qt::yellow);
    text->insertAttachment(smile, QSizeF(20, 20), "[smile]");
    typeText("!");
    EXPECT_EQ(text->text(), "hi [smile]!");
    // The attachment counts as one position: "hi " is three, the image one and "!" one. text()
    // spells the image out as its token and so has 11 characters.
    EXPECT_EQ(text->length(), 5);
    // The first backspace removes "!", the second the whole attachment, not just the last
    // character of its token.
    pressBackspace();
    pressBackspace();
    EXPECT_EQ(text->text(), "hi ");
}
