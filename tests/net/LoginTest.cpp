// The login and ready sequence against the devserver.
#include "ServerFixture.h"

#include "contacts/TOContactsModel.h"
#include "groups/TOGroupModel.h"
#include "net/TOAccountModel.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/CookieStore.h"
#include "storage/TOSQDBAccountDataModel.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBTopListDataModel.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>

namespace {

// Each name starts with a slash because it is appended straight to the documents path, which
// supplies no separator.
const char* const kStoreFiles[] = {"/DataStored.db", "/ContactData.db", "/GroupData.db", "/TopListData.db"};

// Returns the ids from the contacts store's full query. Sorting makes the comparison independent
// of row order, and duplicates are kept, so a row stored twice shows up as a longer list.
// Blacklisted contacts are expected to be absent from this query: 10004 has a row after login, yet
// is not in the expected list.
QStringList friendIds()
{
    QStringList ids;
    for (const auto& c : TOSQDBContactsDataModel::sharedInstance().queryAllDataFromDataBase())
        ids << c->contactId;
    ids.sort();
    return ids;
}

// Works like friendIds() on the group store: sorted as text, with duplicates kept.
QStringList groupIds()
{
    QStringList ids;
    for (const auto& g : TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBase())
        ids << g->groupId;
    ids.sort();
    return ids;
}

}  // namespace

using Login = ServerTest;

TEST_F(Login, LoginAndReadyFillTheDefaultsAndStores)
{
    const auto outcome = login("13800000001");
    // The outcome is an optional, so this has to stop the test before the next line dereferences
    // it.
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->result, 1) << outcome->data.toString().toStdString();

    UserDefaults& d = UserDefaults::standard();
    EXPECT_EQ(d.dictionaryForKey("userInfo").value("id").toString(), "10001");
    EXPECT_EQ(d.stringForKey("imServerUrl"), "127.0.0.1");
    // Only the prefix that carries the user id is fixed here; the rest of the token is left open.
    EXPECT_TRUE(d.stringForKey("token").startsWith("tvd|10001|"));
    EXPECT_FALSE(d.stringForKey("lyToken").isEmpty());
    EXPECT_EQ(d.stringForKey("Login_mobile"), "13800000001");
    EXPECT_FALSE(d.contains("Login_pwd"));   // the password digest is not kept
    EXPECT_TRUE(d.contains("payInfo"));
    const QVariantList groups = d.arrayForKey("groupsInfo");
    EXPECT_EQ(groups.size(), 2);

    // Friends (the blacklisted one is stored too, marked), groups and pins.
    EXPECT_EQ(friendIds(), (QStringList{"10002", "10003", "10006"}));
    EXPECT_TRUE(TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId("10002"));
    const auto blocked = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId("10004");
    // An assertion rather than an expectation, because first() on an empty list is undefined.
    ASSERT_EQ(blocked.size(), 1);
    EXPECT_EQ(blocked.first()->isBlack, "1");
    EXPECT_EQ(groupIds(), (QStringList{"20001", "20002"}));
    EXPECT_EQ(TOSQDBTopListDataModel::sharedInstance().queryTopFlagWithDestId("20001", "2"), "1");

    // The account row carries the mobile used at login.
    const auto accounts = TOSQDBAccountDataModel::sharedInstance().queryDataFromDataBaseWithAccountUid("", "10001");
    ASSERT_EQ(accounts.size(), 1);
    EXPECT_EQ(accounts.first().account, "13800000001");

    // The HTTP session rides on the cookie the login set.
    bool hasSession = false;
    // The flag is or-ed over all cookies, so one match is enough and a later cookie with another
    // name cannot clear it.
    for (const QNetworkCookie& c : CookieStore::shared().cookies())
        hasSession |= c.name() == "JSESSIONID";
    EXPECT_TRUE(hasSession);
}

// Both names lead to the same user, 10001, so the second login writes the same rows again. If it
// appended instead of replacing, friendIds() would return six entries rather than three.
TEST_F(Login, LoggingInTwiceKeepsOneCopyOfEveryRow)
{
    ASSERT_EQ(login("13800000001")->result, 1);
    ASSERT_EQ(login("demo01")->result, 1);
    EXPECT_EQ(friendIds(), (QStringList{"10002", "10003", "10006"}));
    // The blacklisted contact needs its own count, since friendIds() leaves it out and would not
    // reveal a duplicate.
    EXPECT_EQ(TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId("10004").size(), 1);
    EXPECT_EQ(groupIds(), (QStringList{"20001", "20002"}));
    EXPECT_EQ(TOSQDBTopListDataModel::sharedInstance().queryDataFromTopListDataBaseWithDestId("20001", "2").size(), 1);
    EXPECT_EQ(TOSQDBAccountDataModel::sharedInstance().queryDataFromDataBaseWithAccountUid("", "10001").size(), 1);
}

TEST_F(Login, ARefusedLoginReportsTheServersCodeAndChangesNothing)
{
    // A token is planted first, so the test can tell an untouched value from one that was cleared
    // or overwritten.
    UserDefaults::standard().setString("old-token", "token");
    const auto outcome = login("13800000001", "wrong-password");
    ASSERT_TRUE(outcome);
    // The refusal keeps the server's own code, 3, and its text as a plain string. Failures that do
    // not come from the login answer are reported as -1 instead.
    EXPECT_EQ(outcome->result, 3);
    EXPECT_EQ(outcome->data.toString(), QStringLiteral("用户不存在或者密码错误"));
    EXPECT_EQ(UserDefaults::standard().stringForKey("token"), "old-token");
    EXPECT_FALSE(UserDefaults::standard().contains("userInfo"));
    EXPECT_FALSE(UserDefaults::standard().contains("Login_mobile"));
}

TEST_F(Login, ATransportFailureReportsTheErrorText)
{
    // Sends the requests to a loopback port other than the devserver's, so the call fails before
    // there is an HTTP reply to interpret.
    Config::setOverride(QStringLiteral("server/apiBase"), QStringLiteral("http://127.0.0.1:9"));
    const auto outcome = login("13800000001");
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->result, -1);
    // Transport errors arrive as a map with an "error" text, not as the bare string that a server
    // refusal gives.
    EXPECT_FALSE(outcome->data.toMap().value("error").toString().isEmpty());
}

// Arms one oversized reply per round: first for the ready step, then for the login step, then for
// an image upload. All three must end as -1, though each body holds a success code of 1.
TEST_F(Login, RepliesPastTheBoundFailAsNetworkFailuresAndChangeNothing)
{
    // The bound is 65536 bytes and the replies are padded to twice that, 131072, so the small
    // overhead of headers or encoding cannot decide the result.
    constexpr int kBound = 64 * 1024;
    Config::setOverride(QStringLiteral("net/maxReplyBytes"), kBound);
    // Well-formed replies, only too long: a friend list padded past the bound, an upload's answer.
    const QJsonObject ready{{"code", 1}, {"data", QJsonObject{{"myInfo", QJsonObject{{"id", 10001}, {"mobile", "13800000001"}}}}}};
    const QJsonObject uploaded{{"code", 1}, {"data", QJsonObject{{"info", QJsonArray{"http://x/a.jpg"}}}}};
    for (const auto& [path, body] : {std::pair{"/chat/ready", ready}, std::pair{"/chat/doLogin", ready},
                                     std::pair{"/chat/uploadImage", uploaded}}) {
        SCOPED_TRACE(path);
        // The body goes to the server as JSON text rather than as an object, so that the padding
        // extends a complete document.
        const QString padded = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
        // The arming itself is asserted: without the padded reply the request would get a normal
        // answer and the test would fail for a misleading reason.
        ASSERT_FALSE(server().control("POST", "failNext", {{"path", path}, {"body", padded}, {"padTo", 2 * kBound}})
                         .isUndefined());
        // Declared inside the loop so that a result from an earlier round cannot satisfy the wait.
        std::optional<std::pair<int, QVariant>> got;
        // The path is a plain char pointer, so it is wrapped to compare the text and not the
        // addresses.
        if (QLatin1String(path) == QLatin1String("/chat/uploadImage")) {
            QImage picture(8, 8, QImage::Format_RGB32);
            // A new QImage has uninitialised pixels; filling it gives the upload defined content.
            picture.fill(Qt::red);
            TOBusinessManager::upLoadImageWithImage(picture, [&](int result, const QVariant& data) { got = {result, data}; });
            ASSERT_TRUE(testsupport::waitUntil([&] { return got.has_value(); }, 10000));
            EXPECT_EQ(got->first, -1);
            // An upload does not go through login, so the checks on the stored session below do
            // not apply to it.
            continue;
        }
        const auto outcome = login("13800000001");
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->result, -1);
        // The message has to name the limit, here "65536", which separates this failure from any
        // other network error.
        EXPECT_TRUE(outcome->data.toMap().value("error").toString().contains(QString::number(kBound)))
            << outcome->data.toMap().value("error").toString().toStdString();
        // In the /chat/ready round the login request has already succeeded. Finding no user and no
        // token therefore shows that its results are held back until the ready reply is accepted.
        EXPECT_FALSE(UserDefaults::standard().contains("userInfo"));
        EXPECT_FALSE(UserDefaults::standard().contains("token"));
        EXPECT_TRUE(friendIds().isEmpty());
    }
}

TEST_F(Login, ANewLoginClosesTheSocketBeforeItRebuildsTheState)
{
    ASSERT_EQ(login("13800000001")->result, 1);
    TOSocketManager::sharedInstance().connect();
    // Connecting is asynchronous. Without this wait the second login could start before there is
    // an open socket to close, and the checks below would prove nothing.
    ASSERT_TRUE(testsupport::waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000));
    ASSERT_EQ(login("13800000002")->result, 1);
    // A null socket means the object was let go, which is more than being disconnected.
    EXPECT_EQ(TOSocketManager::sharedInstance().socket(), nullptr);
    EXPECT_FALSE(TOSocketManager::sharedInstance().isConnect());
    EXPECT_EQ(UserDefaults::standard().dictionaryForKey("userInfo").value("id").toString(), "10002");
    // These are the friends of 10002. The first user's 10006 is gone and 10001 has appeared, so
    // the store was replaced and not merged.
    EXPECT_EQ(friendIds(), (QStringList{"10001", "10003", "10004"}));
}

TEST_F(Login, ReadyFailureLeavesThePreviousUserWhole)
{
    ASSERT_EQ(login("13800000001")->result, 1);
    // Kept for comparison, because the second login's own request succeeds and brings a new
    // session before the ready step fails.
    const QString token = UserDefaults::standard().stringForKey("token");

    // The ready step of the next login fails: nothing of the previous session may go.
    const QJsonValue armed = server().control(
        "POST", "failNext", {{"path", "/chat/ready"}, {"count", 1}, {"status", 200}, {"contentType", "application/json"},
                             {"body", QJsonObject{{"code", 0}, {"data", "登录已失效，请重新登录"}}}});
    ASSERT_FALSE(armed.isUndefined()) << server().errorString().toStdString();
    // The armed reply has HTTP status 200 and code 0, so the failure comes from the body and not
    // from the transport. Only /chat/ready is affected; the login request before it gets its
    // normal answer.
    const auto outcome = login("13800000002");
    ASSERT_TRUE(outcome);
    // A refusal in the ready step is reported as -1, whatever code the server gave, with its text
    // passed on as a plain string.
    EXPECT_EQ(outcome->result, -1);
    EXPECT_EQ(outcome->data.toString(), QStringLiteral("登录已失效，请重新登录"));
    EXPECT_EQ(UserDefaults::standard().stringForKey("token"), token);
    EXPECT_EQ(UserDefaults::standard().dictionaryForKey("userInfo").value("id").toString(), "10001");
    // The mobile is still the first user's, so it may be written only once the whole sequence has
    // succeeded.
    EXPECT_EQ(UserDefaults::standard().stringForKey("Login_mobile"), "13800000001");
    for (const char* name : kStoreFiles) {
        // Leaves the contact, group and top-list files to check. The name is wrapped in a QString
        // so that the comparison is by text.
        if (QString(name) != "/DataStored.db") {
            EXPECT_TRUE(QFile::exists(Sandbox::documentsPath() + name)) << name;
        }
    }
    // A file that exists could still have been emptied, so the rows are read as well.
    EXPECT_EQ(friendIds(), (QStringList{"10002", "10003", "10006"}));
}

TEST_F(Login, AReadyReplyWithoutAUserOrWithNullsIsHandled)
{
    // No "myInfo": a failure that changes nothing.
    ASSERT_FALSE(server()
                     .control("POST", "failNext",
                              {{"path", "/chat/ready"}, {"count", 1}, {"status", 200}, {"contentType", "application/json"},
                               {"body", QJsonObject{{"code", 1}, {"data", QJsonObject{{"friendsInfo", "x"}}}}}})
                     .isUndefined())
        << server().errorString().toStdString();
    auto outcome = login("13800000001");
    ASSERT_TRUE(outcome);
    // The reply says code 1, but without "myInfo" there is no user to log in, so it counts as a
    // failure.
    EXPECT_EQ(outcome->result, -1);
    EXPECT_FALSE(UserDefaults::standard().contains("token"));

    // Nulls, lists that are not lists and no "topList": stored without them, still a success.
    server().control("POST", "failNext",
                     {{"path", "/chat/ready"}, {"count", 1}, {"status", 200}, {"contentType", "text/html"},
                      {"body", QJsonObject{{"code", "1"},
                                           {"data", QJsonObject{{"myInfo", QJsonObject{{"id", 10001}, {"sign", QJsonValue()}}},
                                                                {"friendsInfo", QJsonArray{QJsonObject{{"id", 10002}}, 5}},
                                                                {"groupsInfo", QJsonArray{QJsonObject{{"id", 20001}, {"detail", QJsonValue()}}, QJsonValue()}},
                                                                {"payInfo", QJsonValue()}}}}}});
    // The armed reply also carries its code as the text "1" and is labelled text/html; neither may
    // turn a usable answer into a failure.
    outcome = login("13800000001");
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->result, 1);
    EXPECT_EQ(UserDefaults::standard().dictionaryForKey("userInfo").value("id").toString(), "10001");
    // A null field is dropped from the stored map instead of being kept as an empty value.
    EXPECT_FALSE(UserDefaults::standard().dictionaryForKey("userInfo").contains("sign"));
    EXPECT_FALSE(UserDefaults::standard().contains("payInfo"));
    // The defaults keep the list at its full length, the null entry included, while the group
    // store below takes only the entry that is an object. A reader of "groupsInfo" must therefore
    // expect entries that are not groups.
    EXPECT_EQ(UserDefaults::standard().arrayForKey("groupsInfo").size(), 2);
    // The second entry of the friend list is the number 5, which is skipped without losing the
    // valid one before it.
    EXPECT_EQ(friendIds(), QStringList{"10002"});
    EXPECT_EQ(groupIds(), QStringList{"20001"});
    EXPECT_TRUE(TOSQDBTopListDataModel::sharedInstance().queryDataFromTopListDataBaseWithDestId("20001", "2").isEmpty());
}

TEST_F(Login, AccountCallsReportAsTheirCallersExpect)
{
    std::optional<std::pair<int, QVariant>> got;
    // Waits for one callback, hands its result out and empties the shared slot, so that the next
    // call starts clean. On a timeout the returned optional is empty.
    auto wait = [&] {
        testsupport::waitUntil([&] { return got.has_value(); }, 10000);
        auto r = got;
        got.reset();
        return r;
    };
    // One callback serves all the calls below. They must run one after another, each finished by
    // wait(), or an answer could be taken for that of another call.
    auto keep = [&](int result, const QVariant& data) { got = std::make_pair(result, data); };

    TOAboutLoginManager::acquireCodeWithMobile("+8613900000009", keep);
    auto r = wait();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, 1);
    EXPECT_EQ(r->second.toString().size(), 6);

    TOAboutLoginManager::checkUserNameWithAccount("demo01", keep);
    EXPECT_EQ(wait()->second.toString(), QStringLiteral("用户可以注册"));
    TOAboutLoginManager::checkUserNameWithAccount("nobody_here", keep);
    EXPECT_EQ(wait()->second.toString(), QStringLiteral("用户已存在"));
    TOAboutLoginManager::checkUserNameWithAccount(QString(), keep);
    // A callback that must not come can only be tested by running the event loop for a while;
    // checking at once would pass even if it were on its way.
    testsupport::pump(300);
    EXPECT_FALSE(got.has_value());

    // Registration with a wrong code is refused with the server's data.
    TOAboutLoginManager::userRegisterWithMobile("+8613900000009", "secret12", "000000", QString(), "newbie", QString(), keep);
    r = wait();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, -1);

    // A transport failure: plain text for the SMS code, {"error"} for registration.
    Config::setOverride(QStringLiteral("server/apiBase"), QStringLiteral("http://127.0.0.1:9"));
    // The override stays in force for the rest of the test, so the calls that need a working
    // server have to come before this point.
    TOAboutLoginManager::acquireCodeWithMobile("+8613900000009", keep);
    r = wait();
    EXPECT_EQ(r->first, -1);
    // The type is checked because a map would also be a valid QVariant, and the caller of this
    // method expects text it can show directly.
    EXPECT_EQ(r->second.typeId(), QMetaType::QString);
    TOAboutLoginManager::userRegisterWithMobile("+8613900000009", "secret12", "000000", "h", "newbie", "1", keep);
    r = wait();
    EXPECT_EQ(r->first, -1);
    EXPECT_TRUE(r->second.toMap().contains("error"));
}

TEST_F(Login, AccountCallsPostTheirFieldsAndOnlyTheGivenOptionalOnes)
{
    using M = TOAboutLoginManager;
    using Call = std::function<void(M::Completed)>;
    // One call and the exact form fields it must post. The call is a function taking the
    // completion, so methods with different arguments fit in one table.
    struct Case {
        const char* name;
        const char* path;
        Call call;
        QVariantMap fields;
    };
    // Phone binding takes no token argument; it is expected to read this stored value and post it.
    UserDefaults::standard().setString("LY-1", "lyToken");
    // The two registration rows differ only in their last optional values. Null strings for
    // picture and referrer must leave "headUrl" and "recommandUserId" out altogether, giving four
    // fields; with both given there are six.
    const Case cases[] = {
        {"sms code", "/chat/getValidateNum", [](auto done) { M::acquireCodeWithMobile("+8613900000009", done); },
         {{"mobile", "+8613900000009"}}},
        {"pay-password sms code", "/chat/getValidateNum",
         [](auto done) { M::acquireSetPayPasswordCodeWithMobile("+8613900000009", done); }, {{"mobile", "+8613900000009"}}},
        {"registration without picture or referrer", "/chat/register",
         [](auto done) { M::userRegisterWithMobile("+8613900000009", "secret12", "123456", QString(), "newbie", QString(), done); },
         {{"mobile", "+8613900000009"}, {"pwd", "secret12"}, {"validateNum", "123456"}, {"account", "newbie"}}},
        {"registration with both", "/chat/register",
         [](auto done) { M::userRegisterWithMobile("+8613900000009", "secret12", "123456", "http://h/a.jpg", "newbie", "10002", done); },
         {{"mobile", "+8613900000009"}, {"pwd", "secret12"}, {"validateNum", "123456"}, {"account", "newbie"},
          {"headUrl", "http://h/a.jpg"}, {"recommandUserId", "10002"}}},
        {"password reset", "/chat/findPwd",
         [](auto done) { M::userGetLosePwdWithMobile("+8613900000009", "demo09", "newpass1", "654321", done); },
         {{"mobile", "+8613900000009"}, {"pwd", "newpass1"}, {"validateNum", "654321"}, {"account", "demo09"}}},
        {"phone binding", "/chat/setMobile", [](auto done) { M::bindingCellPhoneNumber("+8613900000009", "777777", done); },
         {{"lyToken", "LY-1"}, {"mobile", "+8613900000009"}, {"vfcode", "777777"}}},
    };
    // The API base points at the server's echo, which answers {code: 1, data: what it got}.
    Config::setOverride(QStringLiteral("server/contextPath"), QStringLiteral("/_control/echo"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::pair<int, QVariant>> got;
        c.call([&](int result, const QVariant& data) { got = std::make_pair(result, data); });
        ASSERT_TRUE(testsupport::waitUntil([&] { return got.has_value(); }, 10000));
        EXPECT_EQ(got->first, 1);
        const QVariantMap echo = got->second.toMap();
        // The context path is put in front of the method's own path, so registration arrives as
        // /_control/echo/chat/register.
        EXPECT_EQ(echo.value("path").toString(), QStringLiteral("/_control/echo") + QLatin1String(c.path));
        // Whole maps are compared, so an extra field fails the test just as a missing or changed
        // one does.
        EXPECT_EQ(echo.value("fields").toMap(), c.fields);
    }

    // The outside-account logins: numbers for type and sex, "" for a text that is missing, empty
    // or not a text; the Weibo type is always 2.
    M manager;
    // These methods take separate success and failure callbacks and return the running operation,
    // so they need a table of their own.
    const struct {
        const char* name;
        std::function<HttpOperationPtr(HttpClient::Success, HttpClient::Failure)> call;
        QVariantMap fields;
    } outside[] = {
        {"weixin",
         [&](auto ok, auto fail) {
             // The number 3 is posted as "3", while the empty name and the invalid picture value
             // both become "". Unlike the optional registration fields, these keys are still sent.
             return manager.weixinLoginWithDev("dev-1", 3, "open-1", QString(""), QString("1"), QVariant(), ok, fail);
         },
         {{"type", "3"}, {"dev", "dev-1"}, {"openId", "open-1"}, {"name", ""}, {"sex", "1"}, {"headImgUrl", ""}}},
        {"weibo",
         [&](auto ok, auto fail) {
             // The type 9 passed in is ignored and "2" is posted. The 5 given for the gender is a
             // number and not a text, so it goes out as "".
             return manager.weiboLoginWithType(9, "dev-1", "u-1", "t-1", "Ann", 5, "http://h/p.jpg", ok, fail);
         },
         {{"type", "2"}, {"dev", "dev-1"}, {"uId", "u-1"}, {"token", "t-1"}, {"name", "Ann"}, {"gender", ""},
          {"profileImageUrl", "http://h/p.jpg"}}},
    };
    for (const auto& c : outside) {
        SCOPED_TRACE(c.name);
        // A failure stores an invalid QVariant, which still fills the optional. The wait then ends
        // at once and the comparisons below report the problem, instead of a full timeout.
        std::optional<QVariant> reply;
        const HttpOperationPtr op = c.call([&](HttpOperation&, const QVariant& r) { reply = r; },
                                           [&](HttpOperation&, const HttpError&) { reply = QVariant(); });
        EXPECT_TRUE(op != nullptr);
        ASSERT_TRUE(testsupport::waitUntil([&] { return reply.has_value(); }, 10000));
        // The success callback gets the whole reply here, so the echo has to be taken out of
        // "data"; the calls in the first table hand over that part already.
        const QVariantMap echo = reply->toMap().value("data").toMap();
        EXPECT_EQ(echo.value("method").toString(), "POST");
        // Both services post to the same path; the "type" field is what tells them apart.
        EXPECT_EQ(echo.value("path").toString(), "/_control/echo/login/thirdPartLogin");
        EXPECT_EQ(echo.value("fields").toMap(), c.fields);
    }
}

TEST_F(Login, APayPasswordCodeRefusalReportsTheInfoText)
{
    // The refusal wraps its message in an object, {"info": text}, where other refusals in these
    // tests put a bare string in "data".
    ASSERT_TRUE(server().control("POST", "failNext",
                                 {{"path", "/chat/getValidateNum"},
                                  {"body", QJsonObject{{"code", 0}, {"data", QJsonObject{{"info", "发送过于频繁"}}}}}})
                    .isObject());
    std::optional<std::pair<int, QVariant>> got;
    TOAboutLoginManager::acquireSetPayPasswordCodeWithMobile("+8613900000009",
                                                            [&](int r, const QVariant& d) { got = std::make_pair(r, d); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return got.has_value(); }, 10000));
    EXPECT_EQ(got->first, -1);
    // The caller receives the inner text, not the object around it.
    EXPECT_EQ(got->second.toString(), QStringLiteral("发送过于频繁"));
}

TEST_F(Login, VoipTokenGoesOutOnlyForAKnownUser)
{
    std::optional<int> result;
    TOAboutLoginManager::updateVoIPTokenToServerDeviceToken("abc", [&](int r, const QVariant&) { result = r; });
    // Nobody is logged in yet, so the call must stay silent: it does not even report a failure.
    // The event loop runs meanwhile so that a stray callback would be noticed.
    testsupport::pump(300);
    EXPECT_FALSE(result.has_value());

    ASSERT_EQ(login("13800000001")->result, 1);
    // Login fills "userInfo", but this call depends on "myInfo", as the cases further down show by
    // changing only that key. The test copies the one to the other.
    UserDefaults::standard().setObject(UserDefaults::standard().dictionaryForKey("userInfo"), "myInfo");
    TOAboutLoginManager::updateVoIPTokenToServerDeviceToken("abc", [&](int r, const QVariant&) { result = r; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }, 10000));
    EXPECT_EQ(*result, 1);
    // The success code alone does not show which user was updated, so the token is read back from
    // the server's own state.
    const QJsonArray users = server().control("GET", "state").toObject().value("users").toArray();
    QString token;
    for (const QJsonValue& u : users) {
        if (u.toObject().value("id").toInt() == 10001)
            token = u.toObject().value("deviceToken").toString();
    }
    EXPECT_EQ(token, "abc");

    // An empty token still goes out for a known user: it is how logout clears it.
    result.reset();
    // The result was reset just before; otherwise the 1 from the previous call would end the wait
    // immediately.
    TOAboutLoginManager::updateVoIPTokenToServerDeviceToken("", [&](int r, const QVariant&) { result = r; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }, 10000));
    EXPECT_EQ(*result, 1);
    for (const QJsonValue& u : server().control("GET", "state").toObject().value("users").toArray()) {
        if (u.toObject().value("id").toInt() == 10001) {
            EXPECT_EQ(u.toObject().value("deviceToken").toString(), "");
        }
    }

    // An account that is present goes out however it reads; a missing one keeps the call back.
    const QVariantMap known = UserDefaults::standard().dictionaryForKey("userInfo");
    // Each case rewrites only the account inside "myInfo" and says whether a request must leave.
    const struct {
        const char* name;
        QVariant account;  // invalid: the key is missing
        bool goesOut;
    } cases[] = {
        {"an empty account", QStringLiteral(""), true},
        {"no account", QVariant(), false},
        {"a null account", QVariant::fromValue(nullptr), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh copy of the known user, so one case cannot influence the
        // next.
        QVariantMap myInfo = known;
        myInfo.remove("account");
        // An invalid QVariant leaves the key out. One made from nullptr is valid, so the key is
        // inserted with a null value, and the call must treat that like a missing account.
        if (c.account.isValid())
            myInfo.insert("account", c.account);
        UserDefaults::standard().setObject(myInfo, "myInfo");
        // The server has already counted the requests made earlier in this test, so each case
        // looks at the difference and not at the total.
        const int before = server().control("GET", "requests", {{"path", "/chat/updateDeviceToken"}}).toObject().value("count").toInt();
        result.reset();
        TOAboutLoginManager::updateVoIPTokenToServerDeviceToken("def", [&](int r, const QVariant&) { result = r; });
        if (c.goesOut) {
            ASSERT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }, 10000));
        } else {
            testsupport::pump(300);
            EXPECT_FALSE(result.has_value());
        }
        // For a call that is held back the difference must be 0, which proves that nothing was
        // sent; the missing callback alone could also mean a request whose answer was never
        // reported.
        EXPECT_EQ(server().control("GET", "requests", {{"path", "/chat/updateDeviceToken"}}).toObject().value("count").toInt() - before,
                  c.goesOut ? 1 : 0);
    }
}
