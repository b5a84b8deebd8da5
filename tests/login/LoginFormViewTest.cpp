/*
 * Drives the login form by itself in a plain scrolling screen, with the base fixture's local
 * server behind it. Saved values have to be written before showForm, which builds the form and
 * sets the pointers that the tests use. A sign-in is answered later, so tests wait either for a
 * message on screen or for an entry in the log of Notices, the delegate used here, and then
 * compare what was stored.
 */
#include "LoginScreenFixture.h"
#include "PixelCheck.h"

#include "login/TOCountryGroupModel.h"
#include "login/TOLoginView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/ScrollView.h"

using namespace loginscreen;

namespace {

// A QObject as well, so that its destruction can be noticed by whoever still refers to it; the
// last test destroys one that is set on the form.
class Notices final : public QObject, public TOLoginViewDelegate {
public:
    void clickToChooseCountry() override { log << QStringLiteral("country"); }
    void clickToRegister() override { log << QStringLiteral("register"); }
    void clickToLostPwd() override { log << QStringLiteral("lostPwd"); }
    void clickToSure() override { log << QStringLiteral("sure"); }
    QStringList log;
};

}  // namespace

class LoginFormView : public LoginScreenTestBase {
protected:
    // The form in a plain screen, scrollable so that the links below the screen's height
    // can be reached.
    TOLoginView* showForm()
    {
        // A plain screen takes the place of the login screen the base class can build, so login
        // and navigation stay null in these tests.
        auto* screen = new BaseViewController;
        window = testsupport::showInWindow(screen);
        const QRectF b = Screen::bounds();
        auto* scroll = new ScrollView(screen->view());
        Geometry::setFrame(scroll, QRectF(QPointF(0, 0), b.size()));
        // The form is 70 points taller than the screen and the content size below matches it. On a
        // screen 667 high, both are 737, and the last 70 points come into view by scrolling.
        form = new TOLoginView(QRectF(0, 0, b.width(), b.height() + 70));
        scroll->addSubview(form);
        scroll->setContentSize(QSizeF(b.width(), b.height() + 70));
        scroll->show();
        testsupport::settle();
        return form;
    }

    QString countryTitle() const { return form->countryChooseBtn()->title(); }

    // Turns null by itself when the form is deleted, whether by a test or along with its screen.
    QPointer<TOLoginView> form;
};

TEST_F(LoginFormView, WithNothingSavedTheFormShowsTheDefaultCountry)
{
    showForm();
    // The country list may or may not know 86, so the expected name goes through the same lookup,
    // with a fixed name as the fallback.
    const QString listed = TOCountryGroupModel::searchDataFromDataSourceWithPhoneCode(QStringLiteral("86"));
    const QString name = listed.isEmpty() ? QStringLiteral("中国") : listed;
    EXPECT_EQ(countryTitle(), name + QStringLiteral("   +86"));
    EXPECT_EQ(form->phoneCode(), QStringLiteral("86"));
    EXPECT_TRUE(form->phoneNumberFiled()->text().isEmpty());
    EXPECT_TRUE(form->passWordFiled()->text().isEmpty());
    EXPECT_TRUE(form->passWordFiled()->isSecureTextEntry());
    EXPECT_FALSE(form->activityView()->isVisible());
    // A blue line under each row, at y 55, 110 and 165 of the field block, all three seen.
    auto* block = form->findChild<QWidget*>(QStringLiteral("loginFormFields"));
    // A fatal check, because the next line needs the widget to find its place on screen.
    ASSERT_NE(block, nullptr);
    const QRectF fields = testsupport::screenArea(block);
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        // The search is limited to a band of 12 points around the expected height, so that one
        // line falls into it. For row 2 that is 110 - 6 = 104 to 116 below the top of the block.
        const auto line = testsupport::pixelsNear(QRectF(fields.x(), fields.y() + 55 * row - 6, fields.width(), 12), QColor(0, 175, 240), 24);
        EXPECT_NEAR(line.bounds.top(), fields.y() + 55 * row, 0.5);
        EXPECT_NEAR(line.bounds.height(), 1, 0.5);
        EXPECT_NEAR(line.bounds.left(), fields.x() + 15, 0.5);
        // Together with the left edge this gives a margin of 15 points on both sides.
        EXPECT_NEAR(line.bounds.width(), fields.width() - 30, 0.5);
    }
    testsupport::screenshot(QStringLiteral("login_form_view"));
}

TEST_F(LoginFormView, SavedValuesFillTheFormAndNullTextCountsAsMissing)
{
    struct Case {
        QVariant name;
        QVariant code;
        QString title;
    };
    // The first row shows a title without its code, although 852 is saved: that name is the prompt
    // to choose a country. The last row shows that a code no list needs to know is still displayed
    // as saved.
    const Case cases[] = {
        {QStringLiteral("选择国家"), QStringLiteral("852"), QStringLiteral("选择国家")},
        {QStringLiteral("(null)"), QStringLiteral("(null)"), {}},  // both as missing: the default
        {QStringLiteral("Atlantis"), QStringLiteral("999999"), QStringLiteral("Atlantis   +999999")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toString().toStdString());
        // The stored values go in before the form is built, since it fills itself from them when
        // it is created.
        UserDefaults::standard().setObject(c.name, QStringLiteral("USERLogin_countryName"));
        UserDefaults::standard().setObject(c.code, QStringLiteral("USERLogin_phoneCode"));
        UserDefaults::standard().setObject(QStringLiteral("2025550106"), QStringLiteral("USERLogin_phoneNumber"));
        // The text "(null)" must count as no password; taken literally, it would appear in the
        // field as six characters.
        UserDefaults::standard().setObject(QStringLiteral("(null)"), QStringLiteral("USERLogin_phonePwd"));
        showForm();
        // An empty title marks the row that falls back to the default. Just the end is compared
        // there, because the country's name depends on the list.
        if (!c.title.isEmpty()) {
            EXPECT_EQ(countryTitle(), c.title);
        } else {
            EXPECT_TRUE(countryTitle().endsWith(QStringLiteral("   +86")));
        }
        EXPECT_EQ(form->phoneNumberFiled()->text(), QStringLiteral("2025550106"));
        EXPECT_TRUE(form->passWordFiled()->text().isEmpty());
        // Removes this row's form, so the next row builds a new one from its own values.
        testsupport::resetScreen();
    }
}

TEST_F(LoginFormView, EmptyFieldsStopTheSignInPhoneFirst)
{
    showForm();
    form->clickToSure();
    EXPECT_TRUE(waitForMessage(QStringLiteral("手机号码不能为空")));
    EXPECT_FALSE(messages().contains(QStringLiteral("密码不能为空")));
    // Takes the first message down, so what is on screen after the second attempt belongs to that
    // attempt.
    TOShowLoding::sharedInstance().hiddenLoading();
    type(form->phoneNumberFiled(), QStringLiteral("13800000001"));
    form->clickToSure();
    EXPECT_TRUE(waitForMessage(QStringLiteral("密码不能为空")));
    // Nothing was sent: no loading indicator came up.
    for (QWidget* hud : TOShowLoding::hudViews())
        EXPECT_TRUE(TOShowLoding::isTextHud(hud));
}

TEST_F(LoginFormView, SignInJoinsTheCodeAndTheNumberAndSavesAfterSuccess)
{
    Notices notices;
    showForm();
    form->setDelegate(&notices);
    // Stands for a choice in the country list. It stores countryCode at once, whereas the
    // USERLogin_ values wait for a successful sign-in.
    form->loginViewCreatCountry(QStringLiteral("United States"), QStringLiteral("1"));
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("countryCode")), QStringLiteral("1"));
    EXPECT_EQ(countryTitle(), QStringLiteral("United States   +1"));
    type(form->phoneNumberFiled(), QStringLiteral("2025550106"));
    type(form->passWordFiled(), QStringLiteral("demo1234"));
    static_cast<Button*>(testsupport::findByName(QStringLiteral("loginFormButton")))->tap();
    // The delegate is told after the values are saved, so they can be read as soon as its entry is
    // in the log.
    ASSERT_TRUE(testsupport::waitUntil([&] { return notices.log.contains(QStringLiteral("sure")); }, 15000));
    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("USERLogin_countryName")), QStringLiteral("United States"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("USERLogin_phoneCode")), QStringLiteral("1"));
    // Remembered without the country code, so that the form can show the two apart again. The
    // joined form, "+" with 1 and 2025550106, is kept under Login_mobile.
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("USERLogin_phoneNumber")), QStringLiteral("2025550106"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("USERLogin_phonePwd")), QStringLiteral("demo1234"));
    // The session layer stored the login with the joined mobile.
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("Login_mobile")), QStringLiteral("+12025550106"));
}

TEST_F(LoginFormView, AFormDeletedDuringSignInStillSavesAndTellsItsDelegate)
{
    Notices notices;
    showForm();
    form->setDelegate(&notices);
    type(form->phoneNumberFiled(), QStringLiteral("13800000001"));
    type(form->passWordFiled(), QStringLiteral("demo1234"));
    form->clickToSure();
    // Deleted with no wait after the request, so the answer finds no form. What is to be saved,
    // and whom to tell, must therefore travel with the request and not be read from the fields
    // later.
    delete form.data();
    ASSERT_TRUE(testsupport::waitUntil([&] { return notices.log.contains(QStringLiteral("sure")); }, 15000));
    // The whole log is compared, so a second notice would fail the test.
    EXPECT_EQ(notices.log, QStringList{QStringLiteral("sure")});
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("USERLogin_phoneNumber")), QStringLiteral("13800000001"));
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("USERLogin_phonePwd")), QStringLiteral("demo1234"));
}

TEST_F(LoginFormView, FailuresShowTheirTextsAndSaveNothing)
{
    struct Case {
        const char* name;
        QJsonObject failNext;  // empty: the real server answers
        QString toast;
    };
    // The three rows take different ways to fail: the server's own refusal, a well-formed answer
    // with another code, and status 500 with a body that is plain text.
    const Case cases[] = {
        {"wrong password", {}, QStringLiteral("密码错误")},
        {"no such user", QJsonObject{{"path", "/chat/doLogin"}, {"body", QJsonObject{{"code", 2}, {"data", "x"}}}},
         QStringLiteral("用户不存在")},
        {"no answer", QJsonObject{{"path", "/chat/doLogin"}, {"status", 500}, {"body", "busy"}}, QStringLiteral("网络繁忙，请稍后重试~")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Notices notices;
        showForm();
        form->setDelegate(&notices);
        form->loginViewCreatCountry(QStringLiteral("中国"), QStringLiteral("852"));
        if (!c.failNext.isEmpty()) {
            // An undefined result means that the control request itself failed; without the armed
            // answer the row would test something else.
            ASSERT_FALSE(s_server->control("POST", "failNext", c.failNext).isUndefined());
        }
        type(form->phoneNumberFiled(), QStringLiteral("13800000001"));
        type(form->passWordFiled(), QStringLiteral("wrongpass"));
        form->clickToSure();
        EXPECT_TRUE(waitForMessage(c.toast, 15000));
        EXPECT_TRUE(notices.log.isEmpty());
        EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("USERLogin_phoneCode")));
        EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("USERLogin_phonePwd")));
        // The chosen country outlives the failed attempt, since it was stored on choosing and not
        // on signing in.
        EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("countryCode")), QStringLiteral("852"));
        EXPECT_EQ(form->passWordFiled()->text(), QStringLiteral("wrongpass"));
        TOShowLoding::sharedInstance().hiddenLoading();
        // The toast and the form both go before the next row, whose checks would otherwise meet
        // the remains of this one.
        testsupport::resetScreen();
    }
}

TEST_F(LoginFormView, TapsReachTheDelegateWhenThereIsOne)
{
    // This part has no expectations: it passes if the taps come back without a crash.
    showForm();
    // No delegate: the taps do nothing.
    form->countryChooseBtn()->tap();
    static_cast<Button*>(testsupport::findByName(QStringLiteral("loginFormRegister")))->tap();

    Notices notices;
    form->setDelegate(&notices);
    form->countryChooseBtn()->tap();
    static_cast<Button*>(testsupport::findByName(QStringLiteral("loginFormRegister")))->tap();
    static_cast<Button*>(testsupport::findByName(QStringLiteral("loginFormLostPwd")))->tap();
    EXPECT_EQ(notices.log, (QStringList{QStringLiteral("country"), QStringLiteral("register"), QStringLiteral("lostPwd")}));

    // A destroyed delegate is forgotten.
    {
        // Goes out of scope at the closing brace while the form still has it as its delegate, so
        // the tap that follows would reach a dead object if the form kept a bare pointer.
        Notices gone;
        form->setDelegate(&gone);
    }
    form->countryChooseBtn()->tap();
    EXPECT_EQ(form->delegate(), nullptr);
}
