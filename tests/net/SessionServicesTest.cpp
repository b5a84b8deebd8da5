// Server time, uploads, logout, the loading indicator and the secondary client against the
// devserver.
#include "ServerFixture.h"

#include "app/DateClock.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "net/TOBusinessManager.h"
#include "net/TONetRequest.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/CookieStore.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>

namespace {

// Pairs the two arguments of a completion so that waitFor can return them as one value.
struct Result {
    int result = 0;
    QVariant data;
};

// Turns an asynchronous call into a blocking one: start receives a completion that fills a local,
// and the event loop runs until it is filled or 15 seconds pass. A timeout gives -99, which
// differs from the 1 and -1 the tests expect, so a completion that never came is not mistaken for
// a failure. The completion refers to a local of this function and must not run after it returns.
Result waitFor(const std::function<void(TOBusinessManager::Completed)>& start)
{
    std::optional<Result> got;
    start([&](int result, const QVariant& data) { got = Result{result, data}; });
    testsupport::waitUntil([&] { return got.has_value(); }, 15000);
    return got.value_or(Result{-99, {}});
}

// Downloads an address as unparsed bytes so that tests can compare an upload with its source. A
// failed request and a timeout both come back as an empty array, just like an empty body.
QByteArray fetch(const QString& url)
{
    std::optional<QByteArray> bytes;
    HttpClient client;
    client.setResponseFormat(HttpClient::ResponseFormat::Raw);
    client.setAcceptableContentTypes({});
    client.GET(QUrl(url), {}, [&](HttpOperation& op, const QVariant&) { bytes = op.responseData(); },
               [&](HttpOperation&, const HttpError&) { bytes = QByteArray(); });
    testsupport::waitUntil([&] { return bytes.has_value(); }, 10000);
    return bytes.value_or(QByteArray());
}

// Writes into the sandbox's temporary folder, replacing a file of the same name. The file object
// closes on return, so the bytes are flushed before the caller uploads them. The extension in the
// name matters, because the upload tests show it takes part in choosing the format.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = Sandbox::tmpPath() + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// A format with an alpha channel is needed here, as one test fills the picture with a fully
// transparent colour.
QImage picture(QColor color)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Tells the devserver how to answer coming requests for a path, with whatever status, type and
// body the caller describes; several cases arm a perfectly good 200 reply. An undefined answer
// means the control call itself failed, and callers then print the server's error text.
bool armed(const QJsonObject& body)
{
    return !ServerTest::server().control("POST", "failNext", body).isUndefined();
}

}  // namespace

using Session = ServerTest;

TEST_F(Session, ServerTimeSyncStoresTheDifference)
{
    // The phone's clock is set 10 seconds slow, so the server's time minus the phone's is about
    // 10000 ms. The bounds of 9000 and 12000 below leave room for rounding and for the time the
    // request takes.
    DateClock::setFixedNow(QDateTime::currentDateTimeUtc().addSecs(-10));
    TOBusinessManager::syncServerTimeToLocalTime();
    // The sync call takes no completion, so the appearance of the stored key is the only sign that
    // it has finished.
    ASSERT_TRUE(testsupport::waitUntil([] { return UserDefaults::standard().contains("syncTime"); }, 10000));
    const qint64 diff = UserDefaults::standard().stringForKey("syncTime").toLongLong();
    EXPECT_GT(diff, 9000);
    EXPECT_LT(diff, 12000);
    DateClock::reset();
}

TEST_F(Session, ServerTimeSyncEdgeCases)
{
    // Differences are server minus phone. The phone stands at ...000250, so a server time of
    // 1700000000500 stores 250, and 1699999999250, sent as text, stores -1000. A server time of 0
    // is taken as no time, and nothing is stored.
    const QDateTime phone = QDateTime::fromMSecsSinceEpoch(1700000000250, QTimeZone::utc());
    const struct {
        QJsonValue data;
        QString expected;   // null: nothing stored
    } cases[] = {
        {QJsonValue(1700000000500.0), "250"},
        {QJsonValue("1699999999250"), "-1000"},
        {QJsonValue(0), QString()},
    };
    DateClock::setFixedNow(phone);
    for (const auto& c : cases) {
        // Without this the value of the case before would end the wait at once and be checked in
        // place of the new one.
        UserDefaults::standard().removeObjectForKey("syncTime");
        ASSERT_TRUE(armed({{"path", "/chat/getServerTime"}, {"count", 1}, {"status", 200}, {"contentType", "application/json"},
                           {"body", QJsonObject{{"code", 1}, {"data", c.data}}}}))
            << ServerTest::server().errorString().toStdString();
        TOBusinessManager::syncServerTimeToLocalTime();
        // The result is left unchecked on purpose: the case that stores nothing has to run out the
        // full 1.5 seconds. The two checks below decide.
        testsupport::waitUntil([] { return UserDefaults::standard().contains("syncTime"); }, 1500);
        EXPECT_EQ(UserDefaults::standard().stringForKey("syncTime"), c.expected.isNull() ? QString() : c.expected);
        EXPECT_EQ(UserDefaults::standard().contains("syncTime"), !c.expected.isNull());
    }
    DateClock::reset();
}

TEST_F(Session, ImagesGoUpInOneRequestInListOrder)
{
    ASSERT_EQ(login("13800000001")->result, 1);
    // The first and last pictures differ clearly from the rest, so looking at both ends of the
    // returned list is enough to notice a reversed order.
    const Result r = waitFor([](auto done) {
        TOBusinessManager::upLoadImageWithArray({picture(Qt::red), picture(Qt::green), picture(Qt::blue),
                                                 picture(QColor(0, 0, 0, 0))},
                                                done);
    });
    ASSERT_EQ(r.result, 1) << r.data.toString().toStdString();
    const QVariantList urls = r.data.toList();
    ASSERT_EQ(urls.size(), 4);
    // JPEG is lossy, so the colour is tested against limits and not for equality: pure red must
    // stay above 200 in red and below 60 in green.
    const QImage first = QImage::fromData(fetch(urls.first().toString()), "JPEG");
    ASSERT_FALSE(first.isNull());
    EXPECT_GT(qRed(first.pixel(5, 5)), 200);
    EXPECT_LT(qGreen(first.pixel(5, 5)), 60);
    // A transparent picture is flattened onto white.
    const QImage last = QImage::fromData(fetch(urls.last().toString()), "JPEG");
    // The picture was transparent black. Had the alpha merely been dropped, this pixel would read
    // near 0 and not near 255.
    EXPECT_GT(qGray(last.pixel(5, 5)), 240);
}

// There is no login before the upload, which has to succeed all the same. A single picture is
// answered in the same shape as several: a list, here holding one address.
TEST_F(Session, OnePictureGoesUpWithoutASession)
{
    const Result r = waitFor([](auto done) { TOBusinessManager::upLoadImageWithImage(picture(Qt::red), done); });
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.data.toList().size(), 1);
}

TEST_F(Session, FilesGoUpAsVideoWavOrConvertedAmr)
{
    ASSERT_EQ(login("13800000001")->result, 1);
    // Read as 16-bit mono at 8 kHz, 3200 bytes are 1600 samples, or 200 ms. At 20 ms a frame that
    // makes the 10 frames expected after conversion.
    const QByteArray pcm(3200, '\x10');
    // The length is given because the data begins with zero bytes, at which a plain string
    // constructor would stop. The literal is split after \x18 because the "f" that follows is a
    // hex digit and would be read as part of the escape.
    const QByteArray video = QByteArray("\0\0\0\x18" "ftypmp42", 12) + QByteArray(500, 'v');

    // "caf": the recording converted to AMR, 10 frames of 12.2 kbit/s.
    Result r = waitFor([&](auto done) {
        TOBusinessManager::upLoadProfile(QUrl::fromLocalFile(writeFile("rec.caf", pcm)), "caf", done);
    });
    ASSERT_EQ(r.result, 1);
    // value(0) on an empty list gives an invalid variant, so an upload that returned no address
    // shows up as a failed suffix check and not as an access out of range.
    QString url = r.data.toList().value(0).toString();
    EXPECT_TRUE(url.endsWith(".amr")) << url.toStdString();
    QByteArray bytes = fetch(url);
    EXPECT_TRUE(bytes.startsWith("#!AMR\n"));
    // The file header "#!AMR\n" takes 6 bytes and each frame of 12.2 kbit/s takes 32 as stored, so
    // 10 frames give 6 + 10 * 32 = 326.
    EXPECT_EQ(bytes.size(), 326);

    // A "wav" file is converted too, unless fileExt says "wav".
    r = waitFor([&](auto done) {
        TOBusinessManager::upLoadProfile(QUrl::fromLocalFile(writeFile("rec.wav", pcm)), "amr", done);
    });
    EXPECT_TRUE(r.data.toList().value(0).toString().endsWith(".amr"));
    r = waitFor([&](auto done) {
        TOBusinessManager::upLoadProfile(QUrl::fromLocalFile(writeFile("rec.wav", pcm)), "wav", done);
    });
    url = r.data.toList().value(0).toString();
    EXPECT_TRUE(url.endsWith(".wav")) << url.toStdString();
    // Equality with the source shows that the recording went up byte for byte, without passing
    // through the converter.
    EXPECT_EQ(fetch(url), pcm);

    // An "mp4" file goes unchanged whatever fileExt says.
    r = waitFor([&](auto done) {
        TOBusinessManager::upLoadProfile(QUrl::fromLocalFile(writeFile("clip.mp4", video)), "wav", done);
    });
    url = r.data.toList().value(0).toString();
    EXPECT_TRUE(url.endsWith(".mp4")) << url.toStdString();
    EXPECT_EQ(fetch(url), video);
}

TEST_F(Session, TheEntrySendsAFormOrOneFilePartPerMediumAsTheListSays)
{
    const QByteArray pcm(3200, '\x10');
    const QByteArray video = QByteArray("\0\0\0\x18" "ftypmp42", 12) + QByteArray(500, 'v');
    const QUrl wav = QUrl::fromLocalFile(writeFile("rec.wav", pcm));
    const QUrl mp4 = QUrl::fromLocalFile(writeFile("clip.mp4", video));
    const QVariant red = QVariant::fromValue(picture(Qt::red));
    const QVariant blue = QVariant::fromValue(picture(Qt::blue));
    // What the server should report for one uploaded file. Sizes are given where the source goes
    // up unchanged and left at -1 where the picture or recording is encoded first.
    struct Part {
        QString filename;
        int size;  // -1: not checked
    };
    // One call of the entry and the request it should produce. A null fileExt leaves the parameter
    // out, and an empty parts list stands for a plain form without files.
    struct Case {
        const char* name;
        QVariantList media;
        QString fileExt;
        bool multipart;
        QList<Part> parts;
    };
    // The list decides the shape of the request: nothing gives a form, pictures give one part
    // each, and of several files only the first is sent. In that last case the mp4 keeps its own
    // type although fileExt says "wav".
    const Case cases[] = {
        {"no media", {}, {}, false, {}},
        {"three images", {red, blue, red}, {}, true, {{"headImage.jpg", -1}, {"headImage.jpg", -1}, {"headImage.jpg", -1}}},
        {"two files: the first only", {QVariant(mp4), QVariant(wav)}, "wav", true, {{"video.mp4", int(video.size())}}},
        {"a wav file is converted", {QVariant(wav)}, {}, true, {{"voice.amr", -1}}},
        {"unless fileExt says wav", {QVariant(wav)}, "wav", true, {{"voice.wav", int(pcm.size())}}},
    };
    // The API base points at the server's echo, which answers {code: 1, data: what it got}.
    Config::setOverride(QStringLiteral("server/contextPath"), QStringLiteral("/_control/echo"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap parameters{{"userId", "10001"}};
        // The parameter is left out altogether rather than sent empty, because the echoed fields
        // are compared with this map as a whole.
        if (!c.fileExt.isNull())
            parameters.insert("fileExt", c.fileExt);
        // A failure stores an invalid variant, which still counts as a value: the wait ends at
        // once and the checks on the echo fail, without running into the timeout.
        std::optional<QVariant> reply;
        TOBusinessManager::POST("/chat/uploadImage", parameters, c.media,
                                [&](HttpOperation&, const QVariant& r) { reply = r; },
                                [&](HttpOperation&, const HttpError&) { reply = QVariant(); });
        ASSERT_TRUE(testsupport::waitUntil([&] { return reply.has_value(); }, 10000));
        const QVariantMap echo = reply->toMap().value("data").toMap();
        EXPECT_EQ(echo.value("path").toString(), "/_control/echo/chat/uploadImage");
        EXPECT_EQ(echo.value("fields").toMap(), parameters);
        const QString type = echo.value("contentType").toString();
        EXPECT_TRUE(type.startsWith(c.multipart ? "multipart/form-data" : "application/x-www-form-urlencoded"))
            << type.toStdString();
        const QVariantList files = echo.value("files").toList();
        // This has to stop the test on a mismatch, since the loop below uses the same index for
        // the files and for the expected parts.
        ASSERT_EQ(files.size(), c.parts.size());
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QVariantMap file = files.at(i).toMap();
            EXPECT_EQ(file.value("field").toString(), "fileUpload");
            EXPECT_EQ(file.value("filename").toString(), c.parts.at(i).filename);
            if (c.parts.at(i).size >= 0) {
                EXPECT_EQ(file.value("size").toInt(), c.parts.at(i).size);
            }
            if (c.parts.at(i).filename == "headImage.jpg") {
                EXPECT_EQ(file.value("mimeType").toString(), "image/jpeg");
            }
        }
    }
}

TEST_F(Session, AFileThatCannotBeReadFailsWithoutARequest)
{
    // The -1 must come from the completion itself; had it never been called, waitFor would have
    // given -99.
    const Result missing = waitFor([](auto done) {
        TOBusinessManager::upLoadProfile(QUrl::fromLocalFile("/nonexistent/voice.caf"), "caf", done);
    });
    EXPECT_EQ(missing.result, -1);
    EXPECT_FALSE(missing.data.isValid());
    // A voice file too short for one frame holds no audio to send.
    const Result empty = waitFor([](auto done) {
        TOBusinessManager::upLoadProfile(QUrl::fromLocalFile(writeFile("empty.caf", QByteArray())), "caf", done);
    });
    EXPECT_EQ(empty.result, -1);
}

TEST_F(Session, TheEntryHidesTheLoadingIndicatorExceptForMultipartMemberLists)
{
    // Posts, waits for either block and returns how often the indicator was hidden meanwhile. The
    // log is emptied before returning, so each count covers one request alone.
    const auto post = [&](const QString& path, const QVariantList& media) {
        bool done = false;
        TOBusinessManager::POST(path, {{"groupId", "20001"}}, media, [&](HttpOperation&, const QVariant&) { done = true; },
                                [&](HttpOperation&, const HttpError&) { done = true; });
        testsupport::waitUntil([&] { return done; }, 10000);
        const int hides = m_ui->count("hideLoading");
        m_ui->calls.clear();
        return hides;
    };
    // The exception needs both the member-list path and media: the same path without a picture
    // hides the indicator once, and so does a picture sent to another path.
    EXPECT_EQ(post("/chat/getGroupMember", {}), 1);
    EXPECT_EQ(post("/chat/getGroupMember", {QVariant::fromValue(picture(Qt::red))}), 0);
    EXPECT_EQ(post("/chat/uploadImage", {QVariant::fromValue(picture(Qt::red))}), 1);
    EXPECT_EQ(post("/no/such/path", {}), 1);   // a failure hides it too
}

TEST_F(Session, TheEntryMayBeCalledFromAnyThreadAndAnswersOnTheMainThread)
{
    // Written on the worker thread and read on the main one, hence atomic. The wait needs this
    // flag as well as the answer: the worker uses locals of this test by reference, so the test
    // must not return while POST is still running there.
    std::atomic<bool> sent = false;
    std::optional<bool> onMain;
    Dispatch::asyncGlobal([&] {
        TOBusinessManager::POST("/chat/getServerTime", {}, {},
                                [&](HttpOperation&, const QVariant&) { onMain = Dispatch::isMainThread(); },
                                [&](HttpOperation&, const HttpError&) { onMain = false; });
        sent = true;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent && onMain.has_value(); }, 10000));
    EXPECT_TRUE(*onMain);
}

TEST_F(Session, RepliesFailOnBadStatusesTypesAndBodies)
{
    // Returns the error and the reply side by side. Just one of them should be set; when both are
    // empty, neither block ran within 10 seconds.
    const auto outcome = [](const QString& path) {
        std::optional<HttpError> error;
        std::optional<QVariant> reply;
        TOBusinessManager::POST(path, {}, {}, [&](HttpOperation&, const QVariant& r) { reply = r; },
                                [&](HttpOperation&, const HttpError& e) { error = e; });
        testsupport::waitUntil([&] { return error || reply; }, 10000);
        return std::make_pair(error, reply);
    };
    auto [error, reply] = outcome("/chat/nothing-here");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, HttpError::Kind::BadStatus);
    EXPECT_EQ(error->statusCode, 404);

    // A refusal with another code is still a reply for the caller to read.
    std::tie(error, reply) = outcome("/chat/getGroupById");
    ASSERT_TRUE(reply);
    // Nobody is logged in, so the server refuses with code 5. This client passes the refusal to
    // the success block, whereas the secondary client below reacts to the same code by itself and
    // calls neither block.
    EXPECT_EQ(TOBusinessManager::replyCode(*reply), 5);

    // Status, content type and body each count on their own. JSON labelled text/html passes, but
    // the same kind of body labelled application/xml does not; markup labelled JSON fails to
    // parse; a 500 fails although its body is valid; and an empty body with status 200 is still a
    // reply.
    const struct {
        QString contentType;
        QString body;
        int status;
        bool ok;
    } cases[] = {
        {"text/html", R"({"code":1,"data":"x"})", 200, true},
        {"text/plain; charset=utf-8", "7", 200, true},
        {"application/xml", R"({"code":1})", 200, false},
        {"application/json", "<html>", 200, false},
        {"application/json", R"({"code":1})", 500, false},
        {"application/json", "", 200, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(armed({{"path", "/chat/getServerTime"}, {"count", 1}, {"status", c.status}, {"contentType", c.contentType},
                           {"body", c.body}}))
            << ServerTest::server().errorString().toStdString();
        std::tie(error, reply) = outcome("/chat/getServerTime");
        EXPECT_EQ(reply.has_value(), c.ok) << c.contentType.toStdString() << " " << c.body.toStdString();
        EXPECT_EQ(error.has_value(), !c.ok) << c.contentType.toStdString() << " " << c.body.toStdString();
    }
}

TEST_F(Session, LogoutEndsTheSession)
{
    ASSERT_EQ(login("13800000001")->result, 1);
    UserDefaults& d = UserDefaults::standard();
    // The keys are filled in first, so that the checks after logout tell a removed key from one
    // that was never there.
    d.setObject(d.dictionaryForKey("userInfo"), "myInfo");
    d.setString("13800000001", "USERLogin_phoneNumber");
    d.setString("demo1234", "USERLogin_phonePwd");
    d.setString("x", "cookie");
    d.setString("-5", "syncTime");
    // A token has to be on the server beforehand, or finding it empty at the end would prove
    // nothing.
    ASSERT_EQ(waitFor([](auto done) { TOAboutLoginManager::updateVoIPTokenToServerDeviceToken("voip-1", done); }).result, 1);
    TOSocketManager::sharedInstance().connect();
    ASSERT_TRUE(testsupport::waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000));
    // Opening for writing creates an empty file, which gives the logout something to delete.
    QFile(Sandbox::documentsPath() + "/DataStored.db").open(QIODevice::WriteOnly);
    // Entries left by the login are dropped, so the list compared below holds just what the logout
    // caused.
    m_ui->calls.clear();

    TOBusinessManager::userLogOut();

    // These checks follow the call without running the event loop, so the local clean-up must be
    // complete when userLogOut returns. Only the request that clears the token on the server is
    // waited for.
    EXPECT_TRUE(CookieStore::shared().cookies().isEmpty());
    for (const char* key : {"cookie", "userInfo", "USERLogin_phonePwd", "token", "lyToken", "Login_pwd"})
        EXPECT_FALSE(d.contains(key)) << key;
    // These keys survive. "myInfo" has to, since it names the user whose token is still to be
    // cleared on the server.
    for (const char* key : {"imServerUrl", "payInfo", "groupsInfo", "myInfo", "Login_mobile", "USERLogin_phoneNumber", "syncTime"})
        EXPECT_TRUE(d.contains(key)) << key;
    for (const char* name : {"/DataStored.db", "/ContactData.db", "/GroupData.db", "/TopListData.db"})
        EXPECT_FALSE(QFile::exists(Sandbox::documentsPath() + name)) << name;
    EXPECT_EQ(TOSocketManager::sharedInstance().socket(), nullptr);
    EXPECT_FALSE(TOSocketManager::sharedInstance().isConnect());
    // The whole list is compared, so the order counts and an extra call would fail the test.
    EXPECT_EQ(m_ui->calls, (QStringList{"deleteAlias=123", "appBadge=0", "pushBadge=0", "goToLoginPage"}));

    // The VoIP token is cleared on the server for the user still named by "myInfo".
    ASSERT_TRUE(testsupport::waitUntil(
        [] {
            // Polled because the request is still under way. A state without this user yields
            // false and the wait goes on, so a missing user cannot pass for a cleared token.
            for (const QJsonValue& u : server().control("GET", "state").toObject().value("users").toArray()) {
                if (u.toObject().value("id").toInt() == 10001)
                    return u.toObject().value("deviceToken").toString().isEmpty();
            }
            return false;
        },
        10000));
}

TEST_F(Session, LogoutWithNobodyLoggedInStillCleansUp)
{
    // A cookie is put in by hand, as no login has left one to delete.
    CookieStore::shared().setCookie(QNetworkCookie("a", "b"), QUrl(server().baseUrl()));
    TOBusinessManager::userLogOut();
    EXPECT_TRUE(CookieStore::shared().cookies().isEmpty());
    EXPECT_EQ(m_ui->calls, (QStringList{"deleteAlias=123", "appBadge=0", "pushBadge=0", "goToLoginPage"}));
}

TEST_F(Session, CodeFiveOfTheSecondaryClientLeadsToTheLoginScreen)
{
    const QString stored = Sandbox::documentsPath() + "/DataStored.db";
    QFile(stored).open(QIODevice::WriteOnly);
    // Counts both blocks together: on code 5 the client deals with the reply itself, and neither
    // the success nor the failure block may run.
    int blocks = 0;
    TONetRequest::sharedInstance().requestDataWithApiStr(
        "/chat/getGroupById", 1, {{"groupId", "20001"}}, [&](HttpOperation&, const QVariant&) { ++blocks; },
        [&](HttpOperation&, const HttpError&) { ++blocks; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_ui->count("showLoginScreen") == 1; }, 10000));
    // The login screen may be asked for before a block would run, so late calls get 100 ms to show
    // up.
    testsupport::pump(100);
    EXPECT_EQ(blocks, 0);
    EXPECT_FALSE(QFile::exists(stored));
    // A bare path is appended to the server's base address and "/tvdMobile"; the next test passes
    // a full address instead.
    EXPECT_EQ(TONetRequest::sharedInstance().urlStr(), server().baseUrl() + "/tvdMobile/chat/getGroupById");
}

TEST_F(Session, TheSecondaryClientHandsOverRawBytesOrParsedReplies)
{
    std::optional<QVariant> got;
    // GET: raw bytes, unparsed.
    TONetRequest::sharedInstance().requestDataWithApiStr("/chat/getServerTime", 0, {},
                                                         [&](HttpOperation&, const QVariant& r) { got = r; }, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return got.has_value(); }, 10000));
    EXPECT_EQ(got->typeId(), QMetaType::QByteArray);
    EXPECT_TRUE(got->toByteArray().startsWith("{"));

    // A full address is used unchanged; POST replies come parsed, from the reader's raw bytes.
    got.reset();
    // Keeps the operation's own response object, which must still be raw bytes even though the
    // block received a parsed reply.
    QVariant read;
    const QString full = server().baseUrl() + "/tvdMobile/chat/getServerTime";
    TONetRequest::sharedInstance().requestDataWithApiStr(
        full, 1, {}, [&](HttpOperation& op, const QVariant& r) { got = r, read = op.responseObject(); }, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return got.has_value(); }, 10000));
    EXPECT_EQ(TOBusinessManager::replyCode(*got), 1);
    EXPECT_EQ(read.typeId(), QMetaType::QByteArray);
    EXPECT_EQ(TONetRequest::sharedInstance().urlStr(), full);
}

TEST_F(Session, ArchivedCookiesAreRestoredBeforeEachRequest)
{
    ASSERT_EQ(login("13800000001")->result, 1);
    QVariantList archived;
    // The full raw form keeps domain, path and other attributes along with name and value, so the
    // cookies can be rebuilt completely from the archive.
    for (const QNetworkCookie& c : CookieStore::shared().cookies())
        archived << c.toRawForm(QNetworkCookie::Full);
    // With the store emptied, the archive under "cookie" is the only place the session can come
    // from. Without it the same call would be refused with code 5, as in the tests above, and not
    // answered with 1.
    CookieStore::shared().deleteAllCookies();
    UserDefaults::standard().setObject(KeyedArchiver::archivedData(archived), "cookie");

    std::optional<QVariant> got;
    TONetRequest::sharedInstance().requestDataWithApiStr(
        "/chat/getGroupById", 1, {{"groupId", "20001"}, {"userId", "10001"}},
        [&](HttpOperation&, const QVariant& r) { got = r; }, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return got.has_value(); }, 10000));
    EXPECT_EQ(TOBusinessManager::replyCode(*got), 1);
    EXPECT_EQ(m_ui->count("showLoginScreen"), 0);
}

TEST_F(Session, PutAndDeleteGoOutWithTheirMethod)
{
    // The devserver answers 404 for these paths; what matters is that each ends in one block.
    for (int method : {2, 3}) {
        std::optional<HttpError> error;
        // The returned operation is kept so that its method, address and body can be examined
        // after the request has ended.
        const auto op = TONetRequest::sharedInstance().requestDataWithApiStr(
            "/chat/nothing", method, {{"a", "1"}}, nullptr, [&](HttpOperation&, const HttpError& e) { error = e; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return error.has_value(); }, 10000));
        EXPECT_EQ(op->method(), method == 2 ? QByteArray("PUT") : QByteArray("DELETE"));
        EXPECT_EQ(error->statusCode, 404);
        // DELETE carries its parameters in the query of the address, while PUT sends them
        // form-encoded in the body.
        if (method == 3) {
            EXPECT_EQ(op->url().query(), "a=1");
        } else {
            EXPECT_EQ(op->requestBody(), "a=1");
        }
    }
}

TEST_F(Session, TranslationFailureReportsMinusOne)
{
    // The translation service cannot be reached: the call fails and says so.
    const QString key = QStringLiteral("translation/baiduBase");
    // The current address is remembered and put back after the call, so the unreachable one does
    // not stay in the settings.
    const QString service = Config::string(key);
    Config::setOverride(key, QStringLiteral("http://127.0.0.1:1"));
    const Result r = waitFor([](auto done) { TOBusinessManager::messageTranslateWithText("你好", "en", done); });
    Config::setOverride(key, service);
    EXPECT_EQ(r.result, -1);
    EXPECT_FALSE(r.data.isValid());
    // Unlike requests sent through the POST entry, a failed translation leaves the loading
    // indicator alone.
    EXPECT_EQ(m_ui->count("hideLoading"), 0);
}
