// An operator whose TLS certificate the trust store refuses: the sign-in says so, whether typed on
// the login page or made by the launch screen from the remembered fields.
#include "LoginScreenFixture.h"
#include "TlsFront.h"

#include "app/BRViewController.h"
#include "platform/foundation/Config.h"
#include "platform/net/TrustStore.h"
#include "platform/ui/controls/Button.h"

using namespace loginscreen;

namespace {

class UntrustedCertificate : public LoginScreenTestBase {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoginScreenTestBase::SetUp());
        // Signed by a CA the app is not given; the test CA is trusted, so only the certificate is at fault.
        ASSERT_TRUE(front.start({s_server->httpPort(), s_server->socketPort()}, false)) << front.errorString().toStdString();
        qputenv("SSL_CERT_FILE", front.caFile().toUtf8());
        TrustStore::apply();
        Config::setOverride(QStringLiteral("server/apiBase"), QStringLiteral("https://127.0.0.1:%1").arg(front.ports().at(0)));
        Config::setOverride(QStringLiteral("server/socketPort"), front.ports().at(1));
    }
    void TearDown() override
    {
        qunsetenv("SSL_CERT_FILE");
        TrustStore::apply();
        LoginScreenTestBase::TearDown();
    }

    testsupport::TlsFront front;
};

}  // namespace

TEST_F(UntrustedCertificate, TheSignInSaysSoOnTheLoginPageAndAfterTheLaunchScreen)
{
    const QString message = QStringLiteral("服务器证书不受信任，无法安全连接");
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed on the login page" : "remembered, at launch");
        TOShowLoding::sharedInstance().hiddenLoading();
        if (typed) {
            showLoginScreen();
            type(login->userNameTextField(), QStringLiteral("13800000001"));
            type(login->passwordTextField(), QStringLiteral("demo1234"));
            login->loginButton()->tap();
        } else {
            UserDefaults::standard().setString(QStringLiteral("13800000001"), QStringLiteral("USERLogin_phoneNumber"));
            UserDefaults::standard().setString(QStringLiteral("demo1234"), QStringLiteral("USERLogin_phonePwd"));
            if (BRHelper::appOpenTimes() == 0)
                UserDefaults::standard().setInteger(2, QStringLiteral("opentimes"));
            window = AppDelegate::sharedInstance().ensureWindow();
            window->setRootViewController(new BRViewController);
            window->makeKeyAndVisible();
        }
        ASSERT_TRUE(waitForMessage(message, 15000)) << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(messages().contains(QStringLiteral("网络繁忙，请稍后重试~")));
        // Left at the login page, signed in nowhere.
        auto* page = qobject_cast<RCDNavigationViewController*>(windowRoot());
        ASSERT_TRUE(page);
        EXPECT_TRUE(qobject_cast<RCDLoginViewController*>(page->topViewController()));
        EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("userInfo")));
        testsupport::screenshot(typed ? QStringLiteral("login_untrusted_certificate")
                                      : QStringLiteral("login_untrusted_certificate_at_launch"));
    }
}
