// The profile client against the devserver: the fields of every operation (read back from the
// server's echo), the success code and the data handed on (from hand-made replies), and the
// pure helpers (partner key, version order, user record).

#include "ServerSuite.h"
#include "TestSupport.h"

#include "app/StdBase64Coder.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "profile/TOMyManager.h"
#include "profile/TOMyViewController.h"
#include "profile/TOUserInfoModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <optional>

namespace {

using Operation = std::function<void(TOMyManager::Completed)>;

// One client call and what both ends must see of it. The path follows the API's context path,
// successCode is the reply code that turns into a result of 1, and wholeReply tells whether the
// callback gets the entire reply object or just its data member.
struct ClientCase {
    const char* path;
    Operation operation;
    QVariantMap fields;  // what the server must receive
    int successCode;
    bool wholeReply;
};

struct Outcome {
    int result = 0;
    QVariant data;
};

// The uid is Base64 over the configured key directly followed by the user id. The key is read from
// Config on each call, so the expectation follows the configuration.
QString partnerUid(const QString& userId)
{
    return StdBase64Coder::encodeBase64String(Config::string(QStringLiteral("exchange/partnerKey")) + userId);
}

QList<ClientCase> everyOperation()
{
    // The user signed in by SetUp. Calls that take no user id, such as getBalance, must fill in
    // this one themselves.
    const QString me = QStringLiteral("10001");
    const QString other = QStringLiteral("10002");
    // The success code is kept per row because the path does not tell it: /app/login takes 0 as
    // success, /app/pay.php takes 1. Arguments without an entry in fields must not be sent, like
    // the fourth one of setUserInfoWithUserIdCountry. Entries without an argument are added by the
    // client, like needAuth. A null string still goes out, as an empty field.
    return {
        {"/chat/updateProfile", [](auto done) { TOMyManager::setUserInfoWithUserId("10001", QString(), "安娜", "浙江", "女", "晴", done); },
         {{"userId", "10001"}, {"city", ""}, {"province", "浙江"}, {"sex", "女"}, {"sign", "晴"}, {"nickName", "安娜"}}, 1, false},
        {"/chat/updateProfile",
         [](auto done) { TOMyManager::setUserInfoWithUserIdCountry("10001", "中国", "杭州", "不发送", QString(), "男", QString(), "阿娜", done); },
         {{"userId", "10001"}, {"country", "中国"}, {"city", "杭州"}, {"province", ""}, {"sex", "男"}, {"sign", ""}, {"nickName", "阿娜"}}, 1, false},
        {"/chat/updatePrivateSetting",
         [](auto done) { TOMyManager::userSetPrivateSetting({{"newNotification", "0"}, {"searchMobile", "1"}}, done); },
         {{"newNotification", "0"}, {"searchMobile", "1"}, {"needAuth", "0"}, {"userId", me}}, 1, false},
        {"/chat/updateHead", [](auto done) { TOMyManager::uploadUserHeadImageWithheadUrl("http://h/a.png", "10001", done); },
         {{"headUrl", "http://h/a.png"}, {"userId", "10001"}}, 1, true},
        {"/pay/setPayPwd", [](auto done) { TOMyManager::setPayPwdWithpwd("123456", done); },
         {{"pwd", "123456"}, {"userId", me}}, 1, true},
        {"/pay/setPayPwd", [](auto done) { TOMyManager::setOrUpdatePayPassword("654321", "138", "9999", done); },
         {{"pwd", "654321"}, {"lyToken", "ly-token"}}, 1, true},
        {"/pay/validatePayPwd", [](auto done) { TOMyManager::validatePayPwd("123456", done); },
         {{"pwd", "123456"}, {"userId", me}}, 1, true},
        {"/wallet/getBalance", [](auto done) { TOMyManager::getBalance(done); }, {{"userId", me}}, 1, true},
        {"/wallet/getWalletHistory", [](auto done) { TOMyManager::getWalletHistory(done); }, {{"userId", me}}, 1, true},
        {"/chat/updateAuth", [](auto done) { TOMyManager::updateAutheWithUserId("10001", "138", "1234", "安", "110", done); },
         {{"userId", "10001"}, {"mobile", "138"}, {"validateNum", "1234"}, {"name", "安"}, {"idNo", "110"}}, 1, true},
        {"/user/authcheck", [](auto done) { TOMyManager::autheCheckWithUserId("10002", done); },
         {{"uid", partnerUid(other)}}, 1, false},
        {"/user/walletupdate", [](auto done) { TOMyManager::userWalletUpdateWithUserId("10002", "1", "5", done); },
         {{"uid", partnerUid(other)}, {"type", "1"}, {"money", "5"}}, 1, false},
        {"/app/pay.php", [](auto done) { TOMyManager::appPayWithPrice("9.9", done); },
         {{"price", "9.9"}, {"name", "VUV"}, {"num", "1"}, {"subtotal", "9.9"}, {"total", "9.9"}}, 1, false},
        {"/user/import", [](auto done) { TOMyManager::userImportPhoneWithPhone("138,139", "10002", done); },
         {{"uid", partnerUid(other)}, {"phones", "138,139"}}, 1, false},
        {"/app/login", [](auto done) { TOMyManager::userWChatLogincompleted(done); },
         {{"username", "7260931847516 "}, {"password", "604817"}}, 0, false},
        {"/app/getAppList", [](auto done) { TOMyManager::userWChatGetAppListWithtoken("tk", done); }, {{"token", "tk"}}, 0, true},
        {"/app/getPayCodeUrl", [](auto done) { TOMyManager::userWChatGetPayCodeWithtoken("tk", "100", "7", done); },
         {{"token", "tk"}, {"total_fee", "100"}, {"app_id", "7"}, {"title", "VUV"}}, 0, false},
        {"/user/wxorders", [](auto done) { TOMyManager::userWChatSaveOrderWithoutTradeNo("T1", "3", done); },
         {{"uid", partnerUid(me)}, {"money", "3"}, {"outTradeNo", "T1"}}, 1, false},
        {"/getVersion", [](auto done) { TOMyManager::checkVersionCompleted(done); }, {{"device", "2"}}, 1, false},
        {"/user/paypal", [](auto done) { TOMyManager::payPalWithPrice("2", "10002", done); },
         {{"uid", partnerUid(other)}, {"num", "1"}, {"name", "VUV_USD"}, {"price", "2"}, {"total", "2"}}, 1, false},
        {"/user/setrefer", [](auto done) { TOMyManager::userSetreferWithPhone("13900000000", done); },
         {{"uid", partnerUid(me)}, {"mobile", "13900000000"}}, 1, false},
        {"/user/getrefer", [](auto done) { TOMyManager::userGetreferWithPhone("13900000000", done); },
         {{"mobile", "13900000000"}}, 1, false},
        {"/geo/findRandom", [](auto done) { TOMyManager::userRockWithLat("30.25", "120.16", done); },
         {{"userId", me}, {"latitude", "30.25"}, {"longitude", "120.16"}}, 1, false},
    };
}

// Runs each test against a reset server with one user signed in. The tests reach the client
// through run(), and those that need a made-up reply call arm() first.
class ProfileClientTest : public testsupport::ServerSuite {
protected:
    void SetUp() override
    {
        // A fatal failure inside resetServer() would leave only that helper, so the macro is
        // needed to stop SetUp too.
        ASSERT_NO_FATAL_FAILURE(resetServer());
        const auto outcome = signIn(QStringLiteral("13800000001"));
        ASSERT_TRUE(outcome && outcome->result == 1);
        UserDefaults::standard().setObject(QStringLiteral("ly-token"), QStringLiteral("lyToken"));
    }

    // Config holds the echo test's override beyond the fixture's life, so later tests would still
    // go to the echo. TearDown also runs after a failed assertion, which brings the usual path
    // back either way.
    void TearDown() override { Config::setOverride(QStringLiteral("server/contextPath"), QStringLiteral("/tvdMobile")); }

    // Turns a callback into a return value: it starts the operation, then waits until the callback
    // has stored an outcome. If none arrives in time the optional comes back empty, which callers
    // catch with ASSERT_TRUE.
    static std::optional<Outcome> run(const Operation& operation)
    {
        std::optional<Outcome> outcome;
        int calls = 0;
        operation([&](int result, const QVariant& data) {
            ++calls;
            outcome = Outcome{result, data};
        });
        testsupport::waitUntil([&] { return outcome.has_value(); }, 10000);
        testsupport::pump(30);
        // The extra pump gives a second callback the chance to be counted. Zero calls pass here
        // because the empty outcome already reports them.
        EXPECT_LE(calls, 1);
        return outcome;
    }

    // Tells the server how to answer the given path, by sending the spec with the path added. The
    // ASSERT macro needs a void function and leaves only this one, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    static void arm(const char* path, const QJsonObject& spec)
    {
        QJsonObject body = spec;
        body.insert(QStringLiteral("path"), QLatin1String(path));
        ASSERT_FALSE(s_server->control("POST", "failNext", body).isUndefined()) << s_server->errorString().toStdString();
    }
};

TEST_F(ProfileClientTest, EveryOperationSendsItsFields)
{
    // The API base points at the server's echo, which answers {code: 1, data: what it got}.
    Config::setOverride(QStringLiteral("server/contextPath"), QStringLiteral("/_control/echo"));
    for (const ClientCase& c : everyOperation()) {
        SCOPED_TRACE(c.path);
        const auto outcome = run(c.operation);
        ASSERT_TRUE(outcome);
        // The echo answers code 1 to every call, so an operation whose success code is 0 must
        // report -1 here. Its fields are checked all the same.
        EXPECT_EQ(outcome->result, c.successCode == 1 ? 1 : -1);
        const QVariantMap reply = outcome->data.toMap();
        // With the whole reply the echo lies one level down, under data; otherwise the callback's
        // data is the echo itself.
        const QVariantMap echo = c.wholeReply ? reply.value("data").toMap() : reply;
        EXPECT_EQ(echo.value("path").toString(), QStringLiteral("/_control/echo") + QLatin1String(c.path));
        // Comparing the full maps makes an extra field fail as well as a missing or changed one.
        EXPECT_EQ(echo.value("fields").toMap(), c.fields);
    }
}

TEST_F(ProfileClientTest, CodesReadByTheirLeadingDigits)
{
    // Two flags are needed because a code can read as neither number: 2, -1 and 11 are failures
    // for both kinds of operation.
    struct Code {
        QJsonValue code;  // undefined: no "code" member
        bool readsAsOne;
        bool readsAsZero;
    };
    // Leading space and a plus sign are accepted and reading stops at the first other character,
    // so " 1x" gives 1 while "11" gives 11. Text without leading digits and a missing code give 0,
    // which is a success for the operations that take 0.
    const QList<Code> codes{
        {1, true, false}, {"1", true, false}, {" 1x", true, false}, {"+1", true, false}, {QJsonValue::Undefined, false, true},
        {"abc", false, true}, {0, false, true}, {"0", false, true}, {2, false, false}, {"-1", false, false}, {"11", false, false},
    };
    const QJsonObject data{{"versions", "2.0"}, {"url", "http://127.0.0.1/app"}};
    const QList<ClientCase> all = everyOperation();
    for (const ClientCase& c : all) {
        for (const Code& code : codes) {
            SCOPED_TRACE(std::string(c.path) + " " + QJsonDocument(QJsonObject{{"c", code.code}}).toJson(QJsonDocument::Compact).toStdString());
            // info sits beside data and versions inside it, so finding one or the other below
            // tells which level was handed on.
            QJsonObject body{{"data", data}, {"info", "x"}};
            if (!code.code.isUndefined())
                body.insert("code", code.code);
            ASSERT_NO_FATAL_FAILURE(arm(c.path, {{"contentType", "application/json"}, {"body", body}}));
            const auto outcome = run(c.operation);
            ASSERT_TRUE(outcome);
            const bool success = c.successCode == 1 ? code.readsAsOne : code.readsAsZero;
            EXPECT_EQ(outcome->result, success ? 1 : -1);
            // The data is checked after failure codes too: a -1 that comes from the code still
            // brings the server's reply with it.
            if (c.wholeReply) {
                EXPECT_EQ(outcome->data.toMap().value("info").toString(), "x");
            } else {
                EXPECT_EQ(outcome->data.toMap().value("versions").toString(), "2.0");
            }
        }
    }
}

TEST_F(ProfileClientTest, FailuresGiveMinusOneAndTheErrorAlone)
{
    // The first body carries code 1, so a client that trusted the body over the HTTP status would
    // report success for most rows.
    const QList<QJsonObject> failures{
        {{"status", 500}, {"contentType", "application/json"}, {"body", QJsonObject{{"code", 1}}}},
        {{"contentType", "text/plain"}, {"body", "not json"}},
    };
    for (const ClientCase& c : everyOperation()) {
        for (const QJsonObject& failure : failures) {
            SCOPED_TRACE(std::string(c.path) + " " + QJsonDocument(failure).toJson(QJsonDocument::Compact).toStdString());
            ASSERT_NO_FATAL_FAILURE(arm(c.path, failure));
            const auto outcome = run(c.operation);
            ASSERT_TRUE(outcome);
            EXPECT_EQ(outcome->result, -1);
            const QVariantMap error = outcome->data.toMap();
            // The keys must match exactly: nothing of the reply, such as the code in the 500 body,
            // may be mixed in with the error.
            EXPECT_EQ(error.keys(), QStringList{"error"});
        }
    }
}

// Uses neither the echo nor armed replies, so the server's own handling of the fields decides the
// results.
TEST_F(ProfileClientTest, ProfileChangesReachTheServer)
{
    const auto saved = run([](auto done) {
        TOMyManager::setUserInfoWithUserIdCountry("10001", "中国", "杭州市", "", "浙江省", "男", "晴天", "阿娜", done);
    });
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->result, 1);
    EXPECT_EQ(saved->data.toMap().value("sex").toString(), "男");
    EXPECT_EQ(saved->data.toMap().value("name").toString(), "阿娜");
    // Another user's id is refused.
    const auto refused = run([](auto done) { TOMyManager::setUserInfoWithUserId("10002", "", "x", "", "", "", done); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->result, -1);
    const auto privacy = run([](auto done) {
        TOMyManager::userSetPrivateSetting({{"newNotification", "0"}, {"searchMobile", "1"}}, done);
    });
    ASSERT_TRUE(privacy);
    EXPECT_EQ(privacy->result, 1);
}

TEST(ProfileHelpers, VersionsCompareNumberByNumber)
{
    struct Case {
        const char* newest;
        const char* current;
        bool newer;
    };
    // 1.10 beats 1.9 because 10 and 9 are compared as numbers; as text the order would be
    // reversed. A further part makes 1.9.1 newer than 1.9. An empty string on either side gives
    // false, as does "abc" for the newest version, while "v2" still beats 1.9.
    const Case cases[] = {
        {"2.0", "1.9", true},   {"1.10", "1.9", true},  {"1.9", "1.10", false}, {"1.9", "1.9", false},
        {"1.9.1", "1.9", true}, {"1.9", "1.9.0", false}, {"2.1.3", "2.1", true}, {"v2", "1.9", true},
        {"", "1.0", false},     {"abc", "1.0", false},   {"1.0", "", false},     {"10", "9.99", true},
        {"1.0.0", "1.0.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOMyViewController::isNewerVersion(c.newest, c.current), c.newer) << c.newest << " vs " << c.current;
}

TEST(ProfileHelpers, UserRecordFromADictionary)
{
    const TOUserInfoModel m = TOUserInfoModel::fromDictionary(
        {{"id", 7}, {"name", "安"}, {"sex", "1"}, {"city", "杭州"}, {"head_img", QVariant()}});
    EXPECT_EQ(m.userId, "7");
    EXPECT_EQ(m.name, "安");
    EXPECT_EQ(m.sex, "1");
    // isNull() is stricter than isEmpty(): a null entry and absent keys must both leave a null
    // string, not an empty one.
    EXPECT_TRUE(m.head_img.isNull());
    EXPECT_TRUE(m.mail.isNull());
    EXPECT_TRUE(m.nick_name.isNull());
}

}  // namespace
