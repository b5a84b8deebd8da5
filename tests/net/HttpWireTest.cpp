// What the HTTP client puts on the wire and how it reads what comes back, checked against the
// devserver's echo and hand-made replies.
#include "QtPrinters.h"
#include "ServerFixture.h"

#include "net/TOBusinessManager.h"
#include "net/TONetRequest.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/net/CookieStore.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkSession.h"
#include "platform/net/ReplyReadBuffer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QNetworkCookie>
#include <QScopeGuard>
#include <QThread>
#include <QUrlQuery>

namespace {

// Outcome of one request. If both optionals are empty, neither callback came within the wait.
struct Exchange {
    // Null when the request was started through an entry point that hands back no operation, so
    // tests that use those entries must not read it.
    HttpOperationPtr op;
    // The optional is needed around the variant because a success may carry an invalid QVariant,
    // as an empty body does. Testing the variant alone would confuse that with no answer.
    std::optional<QVariant> reply;
    std::optional<HttpError> error;
};

using Start = std::function<HttpOperationPtr(HttpClient::Success, HttpClient::Failure)>;

// Turns the callback interface into a blocking call: it starts the request with two callbacks that
// fill the result, then waits until one has run or waitMs has passed. Running out of time is not
// reported here, so callers have to check reply or error themselves.
Exchange run(const Start& start, int waitMs = 10000)
{
    Exchange out;
    out.op = start([&](HttpOperation&, const QVariant& r) { out.reply = r; },
                   [&](HttpOperation&, const HttpError& e) { out.error = e; });
    testsupport::waitUntil([&] { return out.reply || out.error; }, waitMs);
    return out;
}

// Builds the address of one of the test server's control routes, which are reached by ordinary
// HTTP requests like any other path.
QUrl control(const QString& name, const QUrlQuery& query = {})
{
    QUrl url(ServerTest::server().baseUrl() + QStringLiteral("/_control/") + name);
    url.setQuery(query);
    return url;
}

// How many requests the server took on an API path since its reset.
int requestsTo(const QString& path)
{
    // A missing count reads as -1 and not as 0, so a malformed answer is not mistaken for "no
    // requests". The tests compare two readings and do not rely on the absolute number.
    return ServerTest::server().control("GET", "requests", QJsonObject{{"path", path}}).toObject().value("count").toInt(-1);
}

// Unwraps the server's echo. EXPECT is used since ASSERT needs a function returning void; without
// a reply the failure is recorded, and the caller goes on with an empty map.
QVariantMap echoed(const Exchange& o)
{
    EXPECT_TRUE(o.reply.has_value()) << (o.error ? o.error->description.toStdString() : std::string("no answer"));
    return o.reply.value_or(QVariant()).toMap();
}

// One value for each thing an encoder can get wrong: separators inside text, a number, a nested
// map, non-ASCII text and a boolean.
const QVariantMap kParameters{
    {QStringLiteral("text"), QStringLiteral("x y&z=1+2")},
    {QStringLiteral("number"), 12},
    {QStringLiteral("nested"), QVariantMap{{QStringLiteral("d"), QStringLiteral("e")}}},
    {QStringLiteral("han"), QStringLiteral("陈安娜/?")},
    {QStringLiteral("flag"), true},
};

// kParameters as a form carries them: texts, nested keys in brackets.
const QVariantMap kFormFields{
    {QStringLiteral("text"), QStringLiteral("x y&z=1+2")},
    {QStringLiteral("number"), QStringLiteral("12")},
    {QStringLiteral("nested[d]"), QStringLiteral("e")},
    {QStringLiteral("han"), QStringLiteral("陈安娜/?")},
    {QStringLiteral("flag"), QStringLiteral("1")},
};

}  // namespace

using HttpWire = ServerTest;

TEST_F(HttpWire, ParametersGoInTheQueryOrTheBodyByMethodAndFormat)
{
    HttpClient form;
    HttpClient json;
    json.setRequestFormat(HttpClient::RequestFormat::Json);
    // JSON keeps the types that a form loses: 12 stays a number, true stays a boolean and the
    // nested map stays a map, where the form fields hold "12", "1" and a nested[d] key.
    const QVariantMap jsonFields{
        {QStringLiteral("text"), QStringLiteral("x y&z=1+2")},
        {QStringLiteral("number"), 12},
        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("d"), QStringLiteral("e")}}},
        {QStringLiteral("han"), QStringLiteral("陈安娜/?")},
        {QStringLiteral("flag"), true},
    };
    const struct {
        const char* name;
        HttpClient client;
        // Pointer to member, so one loop can drive the four methods. Its signature also selects
        // the POST overload that takes no multipart callback.
        HttpOperationPtr (HttpClient::*call)(const QUrl&, const QVariantMap&, HttpClient::Success, HttpClient::Failure) const;
        QString method;
        QString contentType;   // prefix
        QVariantMap query;
        QVariantMap fields;
    } cases[] = {
        {"GET", form, &HttpClient::GET, "GET", "", kFormFields, {}},
        {"DELETE", form, &HttpClient::DELETE, "DELETE", "", kFormFields, {}},
        {"POST form", form, &HttpClient::POST, "POST", "application/x-www-form-urlencoded", {}, kFormFields},
        {"PUT form", form, &HttpClient::PUT, "PUT", "application/x-www-form-urlencoded", {}, kFormFields},
        {"POST JSON", json, &HttpClient::POST, "POST", "application/json", {}, jsonFields},
        {"PUT JSON", json, &HttpClient::PUT, "PUT", "application/json", {}, jsonFields},
    };
    for (const auto& c : cases) {
        // The client is part of the row because the request format is a setting of the client and
        // not an argument of the call.
        const QVariantMap echo = echoed(run([&](auto ok, auto fail) { return (c.client.*c.call)(control("echo"), kParameters, ok, fail); }));
        EXPECT_EQ(echo.value("method").toString(), c.method) << c.name;
        // GET and DELETE rows have an empty prefix, which matches whatever is sent, so their
        // content type is left open.
        EXPECT_TRUE(echo.value("contentType").toString().startsWith(c.contentType)) << c.name << " " << echo.value("contentType").toString().toStdString();
        // Query and body fields are both checked in every row, so parameters sent in the wrong
        // place, or in both places, fail.
        EXPECT_EQ(echo.value("query").toMap(), c.query) << c.name;
        EXPECT_EQ(echo.value("fields").toMap(), c.fields) << c.name;
    }
}

TEST_F(HttpWire, MultipartBodiesCarryTheParametersThenTheFilesInOrder)
{
    HttpClient client;
    const QByteArray picture(2048, '\x7f');
    const QVariantMap echo = echoed(run([&](auto ok, auto fail) {
        // The parameters become form parts themselves, which is why userId, given as the number
        // 10001, comes back as text.
        return client.POST(control("echo"), {{QStringLiteral("userId"), 10001}, {QStringLiteral("name"), QStringLiteral("陈 安娜")}},
                           [&](MultipartFormData& form) {
                               form.appendPartWithFileData(picture, "fileUpload", "headImage.jpg", "image/jpeg");
                               // An empty file must still be sent as a part. The server then
                               // reports it with size 0; leaving it out would make the list one
                               // file short.
                               form.appendPartWithFileData(QByteArray(), "fileUpload", "voice.amr", "audio/amr");
                               form.appendPartWithFormData("amr", "fileExt");
                           },
                           ok, fail);
    }));
    EXPECT_TRUE(echo.value("contentType").toString().startsWith("multipart/form-data; boundary="));
    // The field appended after the files lands beside the parameters. Being a map, this comparison
    // says nothing about order; the file checks below go by index and do.
    EXPECT_EQ(echo.value("fields").toMap(), (QVariantMap{{"userId", "10001"}, {"name", QStringLiteral("陈 安娜")}, {"fileExt", "amr"}}));
    const QVariantList files = echo.value("files").toList();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].toMap(), (QVariantMap{{"field", "fileUpload"}, {"filename", "headImage.jpg"}, {"mimeType", "image/jpeg"}, {"size", 2048}}));
    EXPECT_EQ(files[1].toMap(), (QVariantMap{{"field", "fileUpload"}, {"filename", "voice.amr"}, {"mimeType", "audio/amr"}, {"size", 0}}));
}

TEST_F(HttpWire, CookiesSetByAReplyAreSentBackWithHeadersOfTheClient)
{
    HttpClient client;
    client.setHeader("X-Client-Tag", "tavrendo-test");
    const Exchange set = run([&](auto ok, auto fail) {
        // The raw route answers with whatever the query asks for, here a JSON body and a
        // Set-Cookie header.
        return client.GET(control("raw", QUrlQuery{{"body", "{}"}, {"setCookie", "sid=42; Path=/; HttpOnly"}}), {}, ok, fail);
    });
    ASSERT_TRUE(set.reply);
    bool stored = false;
    // The cookie must have reached the shared store, not just the client that received it.
    for (const QNetworkCookie& c : CookieStore::shared().cookies())
        stored = stored || (c.name() == "sid" && c.value() == "42");
    EXPECT_TRUE(stored);

    // Nothing in this call mentions the cookie, so its return in the echo shows that the store
    // supplies it to later requests.
    const QVariantMap echo = echoed(run([&](auto ok, auto fail) { return client.POST(control("echo"), {}, ok, fail); }));
    EXPECT_EQ(echo.value("cookies").toMap().value("sid").toString(), "42");
    // The header was set as X-Client-Tag but is looked up in lower case, the form in which the
    // echo lists header names.
    EXPECT_EQ(echo.value("headers").toMap().value("x-client-tag").toString(), "tavrendo-test");
}

TEST_F(HttpWire, RepliesAreJudgedByStatusTypeAndBody)
{
    // A bad status fails even when type and body are fine, as in the 401 row, and also for a raw
    // client that accepts any type, as in the 503 row. An empty body without a type succeeds with
    // an invalid value, while "abc" without a type is refused for its type before it could be
    // refused as JSON.
    const struct {
        int status;
        QString contentType;
        QString body;
        bool raw;   // raw reply format accepting any type
        HttpError::Kind error;
        QVariant value;
    } cases[] = {
        {200, "application/json", R"({"code":1})", false, HttpError::Kind::None, QVariantMap{{"code", 1}}},
        {200, "text/javascript; charset=utf-8", "7", false, HttpError::Kind::None, 7},
        {200, "application/json", "null", false, HttpError::Kind::None, QVariant::fromValue(nullptr)},
        {200, "", "", false, HttpError::Kind::None, QVariant()},
        {200, "text/html", R"({"code":1})", false, HttpError::Kind::UnacceptableContentType, QVariant()},
        {200, "", "abc", false, HttpError::Kind::UnacceptableContentType, QVariant()},
        {200, "application/json", "<html>", false, HttpError::Kind::BadJson, QVariant()},
        {204, "application/json", "", false, HttpError::Kind::None, QVariant()},
        {401, "application/json", "{}", false, HttpError::Kind::BadStatus, QVariant()},
        {404, "application/json", "{}", false, HttpError::Kind::BadStatus, QVariant()},
        {503, "text/plain", "busy", true, HttpError::Kind::BadStatus, QVariant()},
        {200, "image/png", "PNG!", true, HttpError::Kind::None, QByteArray("PNG!")},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.status) + " " + c.contentType.toStdString() + " " + c.body.toStdString();
        HttpClient client;
        // Both settings are needed for the raw rows: the format turns parsing off, and the empty
        // set lifts the restriction on content types, without which image/png could be refused.
        if (c.raw) {
            client.setResponseFormat(HttpClient::ResponseFormat::Raw);
            client.setAcceptableContentTypes({});
        }
        const Exchange o = run([&](auto ok, auto fail) {
            return client.POST(control("raw"), {{"status", c.status}, {"contentType", c.contentType}, {"body", c.body}}, ok, fail);
        });
        // Stops here if no callback came, since the checks below read one of the two.
        ASSERT_TRUE(o.reply || o.error) << name;
        EXPECT_EQ(o.error.has_value(), c.error != HttpError::Kind::None) << name;
        if (o.error) {
            EXPECT_EQ(o.error->kind, c.error) << name;
            EXPECT_FALSE(o.error->description.isEmpty()) << name;
            // The error's own status code is checked only for BadStatus; for the other kinds the
            // operation's status is the one to read.
            if (c.error == HttpError::Kind::BadStatus) {
                EXPECT_EQ(o.error->statusCode, c.status) << name;
            }
        } else {
            EXPECT_EQ(*o.reply, c.value) << name;
        }
        // The operation keeps status and body whatever the verdict. A caller can therefore still
        // read what the server said after a 401 or after a reply that was no JSON.
        EXPECT_EQ(o.op->statusCode(), c.status) << name;
        EXPECT_EQ(o.op->responseData(), c.body.toUtf8()) << name;
    }
}

TEST_F(HttpWire, SlowRepliesTimeOutAndDroppedConnectionsFail)
{
    HttpClient client;
    // The server is told to wait 3000 ms, far beyond these 400 ms, so the time-out has to come
    // first.
    client.setTimeoutMs(400);
    QElapsedTimer timer;
    timer.start();
    Exchange o = run([&](auto ok, auto fail) { return client.GET(control("raw", QUrlQuery{{"delayMs", "3000"}, {"body", "{}"}}), {}, ok, fail); });
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->kind, HttpError::Kind::TimedOut);
    // Ending before 2500 ms shows that the client gave up by itself and did not sit out the
    // server's 3000 ms delay.
    EXPECT_LT(timer.elapsed(), 2500);

    // Within the time-out the late answer is taken.
    client.setTimeoutMs(3000);
    o = run([&](auto ok, auto fail) { return client.GET(control("raw", QUrlQuery{{"delayMs", "300"}, {"body", "[1]"}}), {}, ok, fail); });
    ASSERT_TRUE(o.reply);
    EXPECT_EQ(*o.reply, QVariant(QVariantList{1}));

    // The server closes the connection without answering. That must be told as a transport failure
    // and not as a time-out, which is still 3000 ms here.
    o = run([&](auto ok, auto fail) { return client.GET(control("raw", QUrlQuery{{"drop", "true"}}), {}, ok, fail); });
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->kind, HttpError::Kind::Transport);

    // Cancelled while the server is still thinking: exactly one failure, Cancelled.
    int failures = 0;
    std::optional<HttpError> cancelled;
    HttpOperationPtr op = client.GET(control("raw", QUrlQuery{{"delayMs", "2000"}, {"body", "{}"}}), {},
                                     [&](HttpOperation&, const QVariant&) { ADD_FAILURE() << "a cancelled request succeeded"; },
                                     [&](HttpOperation&, const HttpError& e) { ++failures; cancelled = e; });
    // Gives the request time to reach the server, so that the cancel hits one that is under way
    // and not one still waiting to be sent.
    testsupport::pump(200);
    op->cancel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return cancelled.has_value(); }, 3000));
    EXPECT_EQ(cancelled->kind, HttpError::Kind::Cancelled);
    // Keeps events running after the first failure. A second callback, for instance from the
    // aborted connection, would arrive in this time and raise the count.
    testsupport::pump(300);
    EXPECT_EQ(failures, 1);
}

// A request that changes something on the server goes out once, whichever client sends it: the
// server took it and closed the connection without a word, so sending it again could do the deed
// twice. The caller hears of a transport failure. Three drops are armed, so each copy of a
// request sent again would be dropped and counted too.
TEST_F(HttpWire, ARequestThatChangesStateIsSentOnceWhenItsConnectionDropsUnanswered)
{
    const QString path = QStringLiteral("/chat/sendUTRedPacket");
    const QUrl url(server().baseUrl() + QStringLiteral("/tvdMobile") + path);
    // Read before and after each case. Counts on this path add up over the cases, so only the
    // difference belongs to the current one.
    const auto received = [&] { return requestsTo(path); };
    HttpClient form;
    HttpClient json;
    json.setRequestFormat(HttpClient::RequestFormat::Json);
    const QVariantMap parameters{{QStringLiteral("money"), QStringLiteral("1.00")}, {QStringLiteral("count"), 1}};
    // Adapts the API entry to the shape that run() expects. The entry hands back no operation, so
    // a null one is returned. The media list is captured by value because the lambda outlives the
    // argument it came from.
    const auto entry = [&](const QVariantList& media) {
        return [&, media](HttpClient::Success ok, HttpClient::Failure fail) {
            TOBusinessManager::POST(path, parameters, media, ok, fail);
            return HttpOperationPtr();
        };
    };
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const struct {
        const char* name;
        Start start;
    } cases[] = {
        {"POST form", [&](auto ok, auto fail) { return form.POST(url, parameters, ok, fail); }},
        {"POST JSON", [&](auto ok, auto fail) { return json.POST(url, parameters, ok, fail); }},
        {"POST without parameters", [&](auto ok, auto fail) { return form.POST(url, {}, ok, fail); }},
        {"POST multipart", [&](auto ok, auto fail) {
             // The body is 300 KiB, so the rule is also tried on an upload much larger than the
             // small forms in the other rows.
             return form.POST(url, parameters, [](MultipartFormData& f) {
                 f.appendPartWithFileData(QByteArray(300 * 1024, 'v'), "fileUpload", "video.mp4", "mp4");
             }, ok, fail);
         }},
        {"PUT", [&](auto ok, auto fail) { return form.PUT(url, parameters, ok, fail); }},
        {"DELETE", [&](auto ok, auto fail) { return form.DELETE(url, parameters, ok, fail); }},
        {"API entry", entry({})},
        {"API entry with a picture", entry({QVariant(picture)})},
        {"secondary client", [&](auto ok, auto fail) {
             return TONetRequest::sharedInstance().requestDataWithApiStr(path, TONetRequest::POSTMethod, parameters, ok, fail);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A kept-alive connection is there to be reused, as in a running app.
        ASSERT_TRUE(run([&](auto ok, auto fail) { return form.GET(control("echo"), {}, ok, fail); }).reply);
        const int before = received();
        // An undefined answer would mean that the drops were not armed, and the case would then
        // test nothing.
        ASSERT_FALSE(server().control("POST", "failNext", QJsonObject{{"path", path}, {"drop", true}, {"count", 3}}).isUndefined());
        const Exchange o = run(c.start);
        ASSERT_TRUE(o.error.has_value()) << "no failure reached the caller";
        EXPECT_EQ(o.error->kind, HttpError::Kind::Transport);
        EXPECT_FALSE(o.error->description.isEmpty());
        // One request received means no copy followed. With three drops armed, a resend would also
        // have been counted, giving 2 or more.
        EXPECT_EQ(received() - before, 1);
        // After a single send two drops are still armed. A count of 0 clears them, so that they do
        // not hit the next case.
        server().control("POST", "failNext", QJsonObject{{"path", path}, {"count", 0}});
    }

    // Requests on the kept-alive connection go on as before, one reply each.
    for (int i = 0; i < 3; ++i) {
        // A number of its own in each request shows that replies are not mixed up or left over
        // from the dropped ones.
        const QVariantMap echo = echoed(run([&](auto ok, auto fail) { return form.POST(control("echo"), {{"n", i}}, ok, fail); }));
        EXPECT_EQ(echo.value("fields").toMap().value("n").toString(), QString::number(i));
    }
}

// A lookup sent as a POST only reads: when its connection closes before any reply byte (a kept-alive
// connection the server closed just as the request went out), it is sent again and answered.
TEST_F(HttpWire, ALookupIsSentAgainWhenItsConnectionDropsUnanswered)
{
    const QString path = QStringLiteral("/chat/getUserById");
    const QUrl url(server().baseUrl() + QStringLiteral("/tvdMobile") + path);
    const auto received = [&] { return requestsTo(path); };
    HttpClient lookup;
    // This flag is what allows a resend. Set on a client that changes state, it would let the same
    // change be made twice.
    lookup.setReadOnly(true);
    const QVariantMap parameters{{QStringLiteral("destId"), QStringLiteral("10002")}};
    const struct {
        const char* name;
        Start start;
    } cases[] = {
        {"read-only client", [&](auto ok, auto fail) { return lookup.POST(url, parameters, ok, fail); }},
        {"API entry", [&](auto ok, auto fail) {
             // The trailing true marks the call as a lookup. The API entry in the previous test
             // leaves it out and gets a single send.
             TOBusinessManager::POST(path, parameters, {}, ok, fail, true);
             return HttpOperationPtr();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient keepAlive;
        ASSERT_TRUE(run([&](auto ok, auto fail) { return keepAlive.GET(control("echo"), {}, ok, fail); }).reply);
        const int before = received();
        // No count is given, in contrast to the previous test: the first copy is dropped and the
        // second gets through to a real answer.
        ASSERT_FALSE(server().control("POST", "failNext", QJsonObject{{"path", path}, {"drop", true}}).isUndefined());
        const Exchange o = run(c.start);
        // The message reads the error only when the assertion fails, and in that case there is
        // one.
        ASSERT_FALSE(o.error.has_value()) << o.error->description.toStdString();
        ASSERT_TRUE(o.reply.has_value());
        EXPECT_EQ(TOBusinessManager::replyCode(*o.reply), 1);
        // Two requests: the dropped one and its single repeat.
        EXPECT_EQ(received() - before, 2);
    }
}

TEST_F(HttpWire, RepliesPastTheBoundEndUnreadAsTransportFailures)
{
    // The bound comes from the setting; the client's own bound, when set, wins.
    constexpr qint64 kBound = 256 * 1024;
    Config::setOverride(QStringLiteral("net/maxReplyBytes"), int(kBound));
    // A new client without a bound of its own takes the current setting.
    EXPECT_EQ(HttpClient().maxReplyBytes(), kBound);
    HttpClient own;
    own.setMaxReplyBytes(1000);
    EXPECT_EQ(own.maxReplyBytes(), 1000);
    // Zero does not mean unlimited or nothing allowed: it selects the built-in default.
    Config::setOverride(QStringLiteral("net/maxReplyBytes"), 0);
    EXPECT_EQ(HttpClient().maxReplyBytes(), HttpClient::kDefaultMaxReplyBytes);
    Config::setOverride(QStringLiteral("net/maxReplyBytes"), int(kBound));

    const QString json = QStringLiteral(R"({"code":1,"data":"x"})");
    const QVariant parsed = QVariantMap{{"code", 1}, {"data", "x"}};
    // The bound itself is allowed: a body of 262144 bytes passes and 262145 fails. Both edges are
    // tried with an announced length and without one, because the first can be refused from the
    // header while the second has to be counted as it arrives.
    const struct {
        const char* name;
        QUrlQuery query;
        bool fails;
    } cases[] = {
        {"announced past the bound", {{"body", json}, {"padTo", QString::number(kBound + 1)}}, true},
        {"announced past the bound, status 500", {{"status", "500"}, {"padTo", QString::number(8 * kBound)}}, true},
        {"no length, past the bound", {{"body", json}, {"padTo", QString::number(kBound + 1)}, {"chunked", "true"}}, true},
        {"without end", {{"body", json}, {"endless", "true"}}, true},
        {"exactly the bound", {{"body", json}, {"padTo", QString::number(kBound)}}, false},
        {"no length, exactly the bound", {{"body", json}, {"padTo", QString::number(kBound)}, {"chunked", "true"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The client is a temporary, gone before the reply comes in, so the operation must not
        // depend on it staying alive.
        const Exchange o = run([&](auto ok, auto fail) { return HttpClient().GET(control("raw", c.query), {}, ok, fail); }, 20000);
        ASSERT_TRUE(o.reply || o.error);
        EXPECT_EQ(o.error.has_value(), c.fails);
        if (c.fails) {
            EXPECT_EQ(o.error->kind, HttpError::Kind::Transport);
            // The message has to name the limit, here 262144, so that this failure can be told
            // from other transport failures.
            EXPECT_TRUE(o.error->description.contains(QString::number(kBound))) << o.error->description.toStdString();
            EXPECT_TRUE(o.op->responseData().isEmpty()) << "nothing of it is kept";
        } else {
            EXPECT_EQ(*o.reply, parsed);
            // The padding counts towards the size and is kept in the raw data, yet the parsed
            // value is the same as without it.
            EXPECT_EQ(o.op->responseData().size(), kBound);
        }
    }
    // Under the bound but many times the network layer's read buffer: read through to the end.
    Config::setOverride(QStringLiteral("net/maxReplyBytes"), 0);
    // At 3 MiB the reply needs many reads. A reader that stopped after its first full buffer would
    // hand over a cut body, which the size check below catches.
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "large, no length" : "large");
        const qint64 size = 3 * 1024 * 1024;
        QUrlQuery query{{"body", json}, {"padTo", QString::number(size)}};
        if (chunked)
            query.addQueryItem("chunked", "true");
        const Exchange o = run([&](auto ok, auto fail) { return HttpClient().GET(control("raw", query), {}, ok, fail); }, 20000);
        ASSERT_TRUE(o.reply) << (o.error ? o.error->description.toStdString() : std::string("no answer"));
        EXPECT_EQ(*o.reply, parsed);
        EXPECT_EQ(o.op->responseData().size(), size);
    }
    Config::setOverride(QStringLiteral("net/maxReplyBytes"), int(kBound));
    // The server is still there for the next request.
    const Exchange after = run([&](auto ok, auto fail) { return HttpClient().GET(control("raw", {{"body", json}}), {}, ok, fail); });
    ASSERT_TRUE(after.reply);
    EXPECT_EQ(*after.reply, parsed);
}

// The bound holds from the first byte whether or not the request carries a body, also when the
// UI thread is busy as the reply streams in: a reply without end is refused, never piled up in
// memory behind a main thread that reads it too slowly to be told.
TEST_F(HttpWire, AReplyWithoutEndIsRefusedWhileTheMainThreadIsBusy)
{
    Config::setOverride(QStringLiteral("net/maxReplyBytes"), 64 * 1024);
    // A scope guard and not a last line, since a failed ASSERT leaves the function early and the
    // small bound would then stay in force for later tests.
    const auto restoreBound = qScopeGuard([] { Config::setOverride(QStringLiteral("net/maxReplyBytes"), 0); });
    const QUrl endless = control("raw", QUrlQuery{{"body", "{}"}, {"endless", "true"}});
    HttpClient readOnly;
    readOnly.setReadOnly(true);
    // The three rows cover a request without a body, one with a body that may be sent once, and
    // one with a body that may be repeated.
    const struct {
        const char* name;
        Start start;
    } cases[] = {
        {"GET", [&](auto ok, auto fail) { return HttpClient().GET(endless, {}, ok, fail); }},
        {"POST, sent once", [&](auto ok, auto fail) { return HttpClient().POST(endless, {{"a", 1}}, ok, fail); }},
        {"POST, read only", [&](auto ok, auto fail) { return readOnly.POST(endless, {{"a", 1}}, ok, fail); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's counter runs on across the cases, so a starting value is needed to find
        // what this one added.
        const double writtenBefore = ServerTest::server().endlessBytesWritten();
        std::optional<HttpError> error;
        c.start([](HttpOperation&, const QVariant&) {}, [&](HttpOperation&, const HttpError& e) { error = e; });
        // Busy while the request goes out and the body pours in.
        testsupport::keepBusy(5);
        // Sleeping blocks this thread outright, so none of its events run while the server keeps
        // writing.
        QThread::msleep(300);
        ASSERT_TRUE(testsupport::waitUntil([&] { return error.has_value(); }, 20000)) << "the reply was never refused";
        EXPECT_EQ(error->kind, HttpError::Kind::Transport);
        // What the server got to send is the bound and the sockets' buffers, not what a busy
        // moment lets pour in.
        const double written = ServerTest::server().endlessBytesWritten();
        // A negative value stands for a reply still being written, so this also checks that the
        // refusal closed the connection.
        ASSERT_GE(written, 0) << "the reply is still being written";
        // 32 MiB is far above the 64 KiB bound to leave room for socket buffers, whose size
        // depends on the system, yet far below what an endless reply could pile up.
        EXPECT_LT(written - writtenBefore, 32.0 * 1024 * 1024);
    }
}

// Qt's own time-out starts again at every byte: a reply that trickles in without end still fails
// as timed out once the time-out has passed since the request went out (its body sent), and the
// connection is let go.
TEST_F(HttpWire, AReplyThatTricklesWithoutEndTimesOutAtTheDeadline)
{
    // Time-outs are measured on this clock, so a 60 s deadline can be tested to the millisecond
    // without waiting for it. The waits in waitUntil and pump still take real time.
    ManualClock clock;
    // A byte every 50 ms keeps the connection from ever looking idle, so a time-out that watches
    // for silence would not fire.
    const QUrl trickling = control("raw", QUrlQuery{{"body", "{}"}, {"trickleMs", "50"}, {"endless", "true"}});
    HttpClient own;
    own.setTimeoutMs(5000);
    const QByteArray upload(512 * 1024, 'u');
    const struct {
        const char* name;
        int timeoutMs;
        Start start;
    } cases[] = {
        {"GET, the setting's time-out", 60000, [&](auto ok, auto fail) { return HttpClient().GET(trickling, {}, ok, fail); }},
        {"POST sent once, its own time-out", 5000, [&](auto ok, auto fail) { return own.POST(trickling, {{"a", 1}}, ok, fail); }},
        {"multipart upload", 60000, [&](auto ok, auto fail) {
             return HttpClient().POST(trickling, {}, [&](MultipartFormData& form) {
                 form.appendPartWithFileData(upload, "fileUpload", "video.mp4", "mp4");
             }, ok, fail);
         }},
    };
    const auto told = [] { return ServerTest::server().control("GET", "endless").toObject(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double writtenBefore = ServerTest::server().endlessBytesWritten();
        // No endless reply may be left open from the case before; it would disturb the count of
        // open ones below.
        ASSERT_GE(writtenBefore, 0);
        std::optional<HttpError> error;
        c.start([](HttpOperation&, const QVariant&) { ADD_FAILURE() << "a reply without end succeeded"; },
                [&](HttpOperation&, const HttpError& e) { error = e; });
        // Under way, a byte at a time: never silent.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            const QJsonObject now = told();
            return now.value("open").toInt() == 1 && now.value("written").toDouble() >= writtenBefore + 5;
        }, 10000));
        // One millisecond short of the limit, 59999 of 60000 in the first row. The pump lets a
        // deadline that fires too early show itself.
        clock.advance(c.timeoutMs - 1);
        testsupport::pump(200);
        EXPECT_FALSE(error.has_value()) << "ended before the time-out";
        // The last millisecond reaches the limit exactly, which must be enough to end the reply.
        clock.advance(1);
        ASSERT_TRUE(testsupport::waitUntil([&] { return error.has_value(); }, 5000)) << "the reply never ended";
        EXPECT_EQ(error->kind, HttpError::Kind::TimedOut);
        EXPECT_GE(ServerTest::server().endlessBytesWritten(), 0) << "the connection was kept";
    }
}

// Only the wait for the reply counts against the time-out, not the length of an upload: a large
// body that the server takes slowly goes out whole however long the clock runs meanwhile, as long
// as it keeps going out.
TEST_F(HttpWire, AnUploadTheServerTakesSlowlyIsNotCutAtTheTimeOut)
{
    ManualClock clock;
    // Arms the next upload: the server reads the body slowly and then answers with the given JSON,
    // so the upload lasts long enough to be watched.
    ServerTest::server().control("POST", "failNext",
                                 QJsonObject{{"path", "/chat/uploadImage"}, {"body", R"({"code":1})"}, {"slowReadMs", 20}});
    QNetworkRequest request(QUrl(ServerTest::server().baseUrl() + QStringLiteral("/tvdMobile/chat/uploadImage")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    // The request is posted through the session's own manager, which gives the QNetworkReply whose
    // upload progress is needed below. 16 MiB is large enough that the body does not vanish into
    // the socket buffers at once.
    QNetworkReply* reply = NetworkSession::current().manager().post(request, QByteArray(16 * 1024 * 1024, 'v'));
    // Runs on failed assertions too. Disconnecting comes first, because abort() emits signals and
    // one of them could reach a lambda whose captured locals are going away.
    const auto forget = qScopeGuard([reply] {
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    });
    // Attached by hand, since this reply did not come from an HttpClient.
    endReplyAtDeadline(reply, 60000);
    int progress = 0;
    // Signals with a total of 0 or less are left out, so the counter rises only for a body of
    // known size.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&](qint64, qint64 total) { progress += total > 0 ? 1 : 0; });
    // Nearly the time-out twice over, the body going out a piece at a time meanwhile.
    for (int round = 0; round < 2; ++round) {
        // Fresh progress is required before each jump. The two jumps add up to 118000 ms, well
        // past the 60000 ms limit, but neither reaches it alone, so the upload survives only if
        // progress starts the wait again.
        const int before = progress;
        ASSERT_TRUE(testsupport::waitUntil([&] { return progress > before; }, 10000)) << "round " << round;
        clock.advance(59000);
    }
    // A deadline that cut the upload would also finish the reply, so the error and the body are
    // checked afterwards.
    ASSERT_TRUE(testsupport::waitUntil([&] { return reply->isFinished(); }, 30000));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    EXPECT_EQ(reply->readAll(), QByteArray(R"({"code":1})"));
}

// A reply cut off past the bound ends only its own request: later requests go out with the same
// cookies and a request already under way still gets its answer.
TEST_F(HttpWire, RequestsAfterARefusedReplyAndOnesUnderWayFinish)
{
    Config::setOverride(QStringLiteral("net/maxReplyBytes"), 64 * 1024);
    const auto restoreBound = qScopeGuard([] { Config::setOverride(QStringLiteral("net/maxReplyBytes"), 0); });
    HttpClient client;
    ASSERT_TRUE(run([&](auto ok, auto fail) {
        // Leaves a cookie in the shared store, to be looked for once the refusal has happened.
        return client.GET(control("raw", QUrlQuery{{"body", "{}"}, {"setCookie", "sid=77; Path=/"}}), {}, ok, fail);
    }).reply);

    std::optional<QVariant> late;
    // Started but not waited for: its answer is held back for 800 ms while the endless reply is
    // requested and refused. Its failure callback does nothing, because a failure shows as a value
    // that never arrives.
    client.GET(control("raw", QUrlQuery{{"delayMs", "800"}, {"body", "[2]"}}), {},
               [&](HttpOperation&, const QVariant& r) { late = r; }, [](HttpOperation&, const HttpError&) {});
    const Exchange refused = run([&](auto ok, auto fail) {
        return client.GET(control("raw", QUrlQuery{{"body", "{}"}, {"endless", "true"}}), {}, ok, fail);
    });
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->kind, HttpError::Kind::Transport);

    // Sent after the refusal, this shows that the session still works and that its cookies were
    // not thrown away with the refused connection.
    const QVariantMap echo = echoed(run([&](auto ok, auto fail) { return client.POST(control("echo"), {}, ok, fail); }));
    EXPECT_EQ(echo.value("cookies").toMap().value("sid").toString(), "77");
    ASSERT_TRUE(testsupport::waitUntil([&] { return late.has_value(); }, 10000)) << "the request under way was dropped";
    // The content is compared as well, so an answer meant for another request would not pass.
    EXPECT_EQ(*late, QVariant(QVariantList{2}));
}

TEST_F(HttpWire, LargeJsonBodiesArriveParsedAndTheLenientReaderLetsOtherBodiesThrough)
{
    // Larger than what is parsed on the main thread: read off it, handed over the same.
    QStringList items;
    QVariantList expected;
    // The length is counted in UTF-16 units, and the UTF-8 body has at least as many bytes, so the
    // result is surely past the main-thread limit, about three times over.
    for (int i = 0; items.join(QLatin1Char(',')).size() < 3 * HttpClient::kParseOnMainBytes; ++i) {
        // Both places marked %1 are filled by the one arg() call, so id and name carry the same
        // number and a misplaced item would show.
        items << QStringLiteral(R"({"id":"%1","name":"陈安娜 %1"})").arg(i);
        expected << QVariantMap{{"id", QString::number(i)}, {"name", QStringLiteral("陈安娜 %1").arg(i)}};
    }
    const QString big = QStringLiteral(R"({"code":1,"data":[%1]})").arg(items.join(QLatin1Char(',')));
    // Dropping the final brace spoils the JSON but hardly changes its size, so this body takes the
    // same route as the good one and fails at its very end.
    const QString broken = big.left(big.size() - 1);
    HttpClient lenient;
    // With this set, a body that is no JSON counts as a success with an invalid value. The caller
    // can then turn to the raw bytes instead of getting BadJson.
    lenient.setLenientJson(true);
    const struct {
        const char* name;
        HttpClient client;
        QString body;
        HttpError::Kind error;
        QVariant value;
    } cases[] = {
        {"large JSON", HttpClient(), big, HttpError::Kind::None, QVariantMap{{"code", 1}, {"data", expected}}},
        {"large, not JSON", HttpClient(), broken, HttpError::Kind::BadJson, QVariant()},
        {"large, not JSON, lenient", lenient, broken, HttpError::Kind::None, QVariant()},
        {"small, not JSON, lenient", lenient, QStringLiteral("<html>"), HttpError::Kind::None, QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Exchange o = run([&](auto ok, auto fail) {
            return c.client.POST(control("raw"), {{"contentType", "application/json"}, {"body", c.body}}, ok, fail);
        });
        ASSERT_TRUE(o.reply || o.error);
        // A missing error is read as None, so success and failure rows share one comparison.
        EXPECT_EQ(o.error ? o.error->kind : HttpError::Kind::None, c.error);
        if (o.reply) {
            EXPECT_EQ(*o.reply, c.value);
        }
        // The bytes received must be there unchanged after a failed parse too, and for large
        // bodies that were handed to another thread.
        EXPECT_EQ(o.op->responseData(), c.body.toUtf8());
        // The operation must already count as finished when its callback has run, even if parsing
        // took place elsewhere.
        EXPECT_TRUE(o.op->isFinished());
    }
}

