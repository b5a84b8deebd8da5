#include "LoginScreenFixture.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"

#include <QCoreApplication>
#include <QEvent>

using namespace loginscreen;

namespace {

Button* promptButton(const char* name)
{
    return static_cast<Button*>(testsupport::findByName(QString::fromLatin1(name)));
}

}  // namespace

class UpdateCheck : public LoginScreenTestBase {
protected:
    // Shows the login screen and waits until the version reply was handled.
    void showAndWaitForReply(bool expectResult = true)
    {
        showLoginScreen();
        if (expectResult) {
            ASSERT_TRUE(testsupport::waitUntil([&] { return login && !login->resultObject().isEmpty(); }, 10000));
        } else {
            testsupport::pump(600);
        }
        testsupport::settle();
    }
};

TEST_F(UpdateCheck, TheReplyDecidesWhetherThePromptShows)
{
    struct Case {
        const char* name;
        QJsonObject version;
        bool prompt;
    };
    const Case cases[] = {
        {"current", QJsonObject{{"isNew", 1}, {"isForce", 0}}, false},
        {"new", QJsonObject{{"isNew", 0}, {"isForce", 0}, {"content", "修复了一些问题"}}, true},
        {"new as text", QJsonObject{{"isNew", "0"}, {"isForce", "1"}}, true},
        {"current as text", QJsonObject{{"isNew", "1"}}, false},
        {"not a number", QJsonObject{{"isNew", "abc"}}, false},
        // Read as an integer: the digits it starts with.
        {"new as a decimal", QJsonObject{{"isNew", "0.0"}}, true},
        {"current as a decimal", QJsonObject{{"isNew", " 1.0"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setVersionReply(c.version);
        showAndWaitForReply();
        EXPECT_EQ(login->versionView() != nullptr, c.prompt);
        EXPECT_EQ(testsupport::findByName(QStringLiteral("versionView")) != nullptr, c.prompt);
        testsupport::resetScreen();
    }
}

TEST_F(UpdateCheck, AReplyWithoutAnOfferShowsNoPrompt)
{
    // No "resultObject", no "isNew", not an object at all: none of them is a new version.
    const QJsonValue bodies[] = {
        QJsonObject{{"code", 1}},
        QJsonObject{{"code", 1}, {"resultObject", QJsonObject{{"isForce", 1}, {"content", "x"}}}},
        QJsonArray{1, 2},
        QJsonValue(7),
    };
    for (const QJsonValue& body : bodies) {
        ASSERT_FALSE(s_server->control("POST", "version", QJsonObject{{"status", 200}, {"body", body}}).isUndefined());
        showAndWaitForReply(false);
        EXPECT_EQ(login->versionView(), nullptr);
        EXPECT_EQ(testsupport::findByName(QStringLiteral("versionView")), nullptr);
        testsupport::resetScreen();
    }
    // A failed check leaves the screen working.
    ASSERT_FALSE(s_server->control("POST", "version", QJsonObject{{"status", 500}, {"body", "oops"}}).isUndefined());
    showAndWaitForReply(false);
    EXPECT_EQ(login->versionView(), nullptr);
}

TEST_F(UpdateCheck, LaterEndsTheAppOnlyForAForcedUpdate)
{
    setVersionReply(QJsonObject{{"isNew", 0}, {"isForce", 1}, {"content", "修复了已知问题，提升了稳定性"},
                                {"downloadAddress", "http://127.0.0.1/download"}});
    showAndWaitForReply();
    ASSERT_TRUE(login->versionView());
    testsupport::screenshot(QStringLiteral("login_update_prompt"));
    Button* later = promptButton("versionLaterButton");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->tag(), 10);
    testsupport::tap(later);
    testsupport::settle();
    EXPECT_EQ(terminated, QList<int>{0});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(testsupport::findByName(QStringLiteral("versionView")), nullptr);
    testsupport::resetScreen();

    terminated.clear();
    setVersionReply(QJsonObject{{"isNew", 0}, {"isForce", 0}});
    showAndWaitForReply();
    ASSERT_TRUE(promptButton("versionLaterButton"));
    testsupport::tap(promptButton("versionLaterButton"));
    testsupport::settle();
    EXPECT_TRUE(terminated.isEmpty());
    EXPECT_EQ(testsupport::findByName(QStringLiteral("versionView")), nullptr);
}

TEST_F(UpdateCheck, UpdateNowOpensOnlyWebAddresses)
{
    struct Case {
        const char* address;
        bool opens;
    };
    const Case cases[] = {
        {"http://127.0.0.1/app/download", true},
        {"https://127.0.0.1/app", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"tavrendo://run", false},
        {"not an address", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        opened.clear();
        setVersionReply(QJsonObject{{"isNew", 0}, {"isForce", 1}, {"downloadAddress", c.address}});
        showAndWaitForReply();
        Button* now = promptButton("versionUpdateButton");
        ASSERT_TRUE(now);
        EXPECT_EQ(now->tag(), 20);
        testsupport::tap(now);
        testsupport::settle();
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(opened.value(0), QUrl(QString::fromLatin1(c.address)));
        }
        // The app keeps running, also for a forced update.
        EXPECT_TRUE(terminated.isEmpty());
        EXPECT_EQ(testsupport::findByName(QStringLiteral("versionView")), nullptr);
        testsupport::resetScreen();
    }
}

TEST_F(UpdateCheck, ThePromptOutlivesTheLoginScreen)
{
    setVersionReply(QJsonObject{{"isNew", 0}, {"isForce", 1}});
    showAndWaitForReply();
    ASSERT_TRUE(promptButton("versionLaterButton"));
    // A quick login replaced the root: the screen is gone, the prompt stays on the window.
    window->setRootViewController(new RCDNavigationViewController(new BaseViewController));
    testsupport::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(login.isNull());
    Button* later = promptButton("versionLaterButton");
    ASSERT_TRUE(later);
    testsupport::tap(later);
    testsupport::settle();
    EXPECT_EQ(terminated, QList<int>{0});
    EXPECT_EQ(testsupport::findByName(QStringLiteral("versionView")), nullptr);
}

TEST_F(UpdateCheck, AReplyThatComesAfterTheLoginScreenWentStillShowsAWorkingPrompt)
{
    setVersionReply(QJsonObject{{"isNew", 0}, {"isForce", 1}, {"content", "修复了一些问题"}});
    const QString path = QStringLiteral("/api/v1/app_version/update");
    ASSERT_FALSE(s_server->control("POST", "failNext", QJsonObject{{"path", path}, {"hold", true}}).isUndefined());
    showAndWaitForReply(false);
    EXPECT_EQ(testsupport::findByName(QStringLiteral("versionView")), nullptr);
    // A quick login replaces the root before the server answers.
    window->setRootViewController(new RCDNavigationViewController(new BaseViewController));
    testsupport::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(login.isNull());
    ASSERT_FALSE(s_server->control("POST", "release", QJsonObject{{"path", path}}).isUndefined());
    ASSERT_TRUE(testsupport::waitUntil([] { return testsupport::findByName(QStringLiteral("versionView")) != nullptr; }, 10000));
    EXPECT_NE(testsupport::findByText(QStringLiteral("修复了一些问题")), nullptr);
    Button* later = promptButton("versionLaterButton");
    ASSERT_TRUE(later);
    testsupport::tap(later);
    testsupport::settle();
    EXPECT_EQ(terminated, QList<int>{0}) << "a forced update still ends the app";
    EXPECT_EQ(testsupport::findByName(QStringLiteral("versionView")), nullptr);
}
