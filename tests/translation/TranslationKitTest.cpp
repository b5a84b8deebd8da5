/*
 * Exercises translation from the language table through the choice of service to the stored chat
 * message, and also the picture text and voice services beside it. The table decides which service
 * can handle a pair, and tests replace it with a small one of their own to force a route. Requests
 * go to the local test server, whose record of them shows what was sent and, just as often, that
 * nothing was. The blocking translation has to run off the main thread, so a helper runs it on a
 * worker while events continue. Settings, table and voices are global, so tests put back or set
 * anew what they depend on.
 */
#include "ServerSuite.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "contacts/TOContactsModel.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "translation/TKBaiduTranslator.h"
#include "translation/TKBlockingRequest.h"
#include "translation/TKDataProcessor.h"
#include "translation/TKGoogleTranslator.h"
#include "translation/TKLanguageModel.h"
#include "translation/TKTranslationModel.h"
#include "translation/TKTranslator.h"
#include "translation/TKVoiceSynthesizer.h"
#include "translation/TKGoogleVoiceSynthesizer.h"
#include "translation/TKAppleVoiceSynthesizer.h"

#include "platform/media/AudioStreamPlayer.h"
#include <QUrlQuery>

#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QThread>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <future>

using namespace testsupport;

namespace {

// A language table of its own in a temporary folder: rows of {code, baidu, google, id}.
class KitTable final {
public:
    // A row needs at least its first four columns, which are read by index. The last three, the
    // platform language, the platform voice and the microphone flag, may be left out and then
    // become empty.
    explicit KitTable(const QList<QStringList>& rows)
    {
        QJsonArray table;
        for (const QStringList& r : rows) {
            table.append(QJsonObject{{"language_name", r[0]}, {"language_code", r[0]}, {"baidu_translation_flag", r[1]},
                                     {"google_translation_flag", r[2]}, {"language_id", r[3]},
                                     {"apple_language_code", r.value(4)}, {"apple_flag", r.value(5)},
                                     {"nuance_asr_flag", r.value(6)}});
        }
        const QString path = m_dir.filePath("language_data.json");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(table).toJson());
        // Closed before the path is announced, so that whoever reads the table finds the complete
        // text and not a part still in the buffer.
        file.close();
        TKLanguageModel::setTablePath(path);
    }
    // The path is global, so it must not outlive the folder. This body runs before the temporary
    // folder is destroyed with the other members, and the model is never left pointing at a
    // deleted file.
    ~KitTable() { TKLanguageModel::setTablePath(QString()); }

private:
    QTemporaryDir m_dir;
};

// Runs the blocking call on a worker thread, as its callers do.
template <class F>
auto offMain(F f)
{
    // The async policy forces a separate thread. With the default one the call could be deferred,
    // and the loop below would wait for a start that never comes.
    auto future = std::async(std::launch::async, std::move(f));
    // Looks every 5 ms and runs events in between, so work that the call hands to the main thread
    // can proceed instead of blocking both sides.
    while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    // Hands over the worker's result, or throws here what the function threw there.
    return future.get();
}

// The outcome starts as Failed, so a translator that forgot to set it could not pass for a
// success.
struct Translated {
    QString result;
    TKTranslator::Outcome outcome = TKTranslator::Outcome::Failed;
    QList<TKTranslationModel> callbacks;
};

Translated translate(const QString& text, const QString& from, const QString& to)
{
    // The texts are copied into the worker, and the result is built there and returned whole. The
    // callback refers to a local variable, so it has to be called before the translation returns.
    return offMain([=] {
        Translated t;
        t.result = TKTranslator::sharedTranslator().translationWithText(
            text, from, to, [&t](const TKTranslationModel& m) { t.callbacks.append(m); }, &t.outcome);
        return t;
    });
}

// "voice_rate" scales the platform voice: unset or 0 gives 0.8, any other value is the factor.
TEST(SpeechRate, TheStoredRateIsTheFactorAndZeroMeansPointEight)
{
    // An invalid variant stands for a key that is not set. The text 1.5 is in the table because a
    // stored string has to count like the number.
    const struct {
        QVariant stored;
        double factor;
    } cases[] = {{QVariant(), 0.8}, {0.0, 0.8}, {1.5, 1.5}, {QStringLiteral("1.5"), 1.5}, {0.5, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // An unset key must really be removed, otherwise the value stored by the row before would
        // still be found.
        if (c.stored.isValid())
            UserDefaults::standard().setObject(c.stored, QStringLiteral("voice_rate"));
        else
            UserDefaults::standard().removeObjectForKey(QStringLiteral("voice_rate"));
        EXPECT_NEAR(TKAppleVoiceSynthesizer::rateFactor(), c.factor, 1e-9);
    }
    // Leaves no rate behind, since a later test expects the factor 0.8 of an unset key.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("voice_rate"));
}

}  // namespace

// Archives go by field name, so these names are a storage format: renaming one would make old
// archives come back with that field empty.
TEST(KitRecords, ArchiveByStorageNameRoundTrips)
{
    const TKTranslationModel model{"Hello\nworld", "en", QString::fromUtf8("你好"), "zh"};
    EXPECT_EQ(model.properties(), QStringList({"_srcText", "_srcLanguageCode", "_dstText", "_dstLanguageCode"}));
    EXPECT_EQ(model.encodeWithCoder().value("_dstText").toString(), QString::fromUtf8("你好"));
    TKTranslationModel back;
    ASSERT_TRUE(back.unarchiveFromData(model.archivedData()));
    EXPECT_EQ(back.srcText, model.srcText);
    EXPECT_EQ(back.dstLanguageCode, "zh");
    // The text after the equals sign is an address and changes from run to run, so only the start
    // is compared.
    EXPECT_TRUE(back.description().startsWith("TKTranslationModel=0x"));
    EXPECT_TRUE(back.description().contains("_srcLanguageCode=en  "));

    // A missing key leaves the field empty; foreign or broken data is refused.
    TKTranslationModel partial;
    // Builds the object from a single key, as an archive with fewer fields would. The rest must
    // come out empty instead of failing the whole read.
    partial.initWithCoder({{"_srcText", "x"}});
    EXPECT_EQ(partial.srcText, "x");
    EXPECT_TRUE(partial.dstText.isEmpty());
    TKLanguageModel row;
    row.language_code = "ENG";
    // The archive is intact but belongs to another class, so the type has to be checked as well as
    // the format.
    EXPECT_FALSE(partial.unarchiveFromData(row.archivedData()));
    EXPECT_FALSE(partial.unarchiveFromData("not an archive"));
    TKLanguageModel rowBack;
    ASSERT_TRUE(rowBack.unarchiveFromData(row.archivedData()));
    EXPECT_EQ(rowBack.language_code, "ENG");
    EXPECT_EQ(row.properties().size(), 10);

    // The first element holds a line break and Chinese text, and the second tells whether number
    // and order survive the list form.
    const QList<TKTranslationModel> list{model, TKTranslationModel{"a", "en", "b", "jp"}};
    const QList<TKTranslationModel> listBack = TKTranslationModel::unarchivedList(TKTranslationModel::archivedList(list));
    ASSERT_EQ(listBack.size(), 2);
    EXPECT_EQ(listBack[1].dstText, "b");
}

// Two rows share the voice aa-AA, and one row has neither a voice nor a microphone flag. The two
// lookups can be told apart by these.
TEST(KitRecords, VoiceLookupsAndMicrophoneLanguages)
{
    const KitTable table({{"AAA", "a", "", "1", "aa", "aa-AA", ""},
                          {"BBB", "b", "", "2", "bb", "", "bbb"},
                          {"CCC", "c", "", "3", "cc", "", ""},
                          {"DDD", "d", "", "4", "dd", "aa-AA", ""}});
    // The last matching row wins; no match gives the empty row.
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithVoiceFlag("aa-AA").language_code, "DDD");
    EXPECT_TRUE(TKLanguageModel::queryLanguagesWithVoiceFlag("zz").isEmpty());
    QStringList codes;
    for (const TKLanguageModel& row : TKLanguageModel::hasMicroLanguages())
        codes << row.language_code;
    // AAA and DDD count through their platform voice and BBB through its microphone flag alone.
    // CCC has neither and is left out.
    EXPECT_EQ(codes, QStringList({"AAA", "BBB", "DDD"}));
}

// The table is parsed once and kept; a file written anew (same path) is read again.
TEST(KitRecords, TableIsReadAgainWhenItsFileChanges)
{
    // A single row is read first, so that a table is already held in memory when the file changes.
    const KitTable table({{"AAA", "a", "", "1"}});
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithLanguageType("1").language_code, "AAA");
    // The repeated lookup may be answered from the kept table and must give the same row.
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithLanguageType("1").language_code, "AAA");
    QJsonArray rows{QJsonObject{{"language_code", "BBBB"}, {"language_id", "1"}},
                    QJsonObject{{"language_code", "CCCC"}, {"language_id", "2"}}};
    // Written through the path the model reports, since only the content changes here and
    // setTablePath is not called again.
    QFile file(TKLanguageModel::tablePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(rows).toJson());
    // The new text has to be on disk before the next lookup decides whether the file has changed.
    file.close();
    EXPECT_EQ(TKLanguageModel::queryLanguagesWithLanguageType("1").language_code, "BBBB");
    // The first table had one row, so two rows here mean that it was replaced and not merely
    // patched for the one id.
    EXPECT_EQ(TKLanguageModel::languages().size(), 2);
    EXPECT_EQ(TKLanguageModel::languageDictionaries().size(), 2);
}

// Sends both translation services to the test server. Tests that use the kit, picture or voice
// services set those addresses themselves.
class TranslationRouting : public ServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        // Clears what the server recorded and was told to do, so that request counts begin at
        // zero.
        s_server->control("POST", "kit/reset");
        Config::setOverride("translation/baiduBase", s_server->baseUrl());
        Config::setOverride("translation/googleBase", s_server->baseUrl() + "/translate_a/t");
    }
    static QJsonArray kitRequests() { return s_server->control("GET", "kit/requests").toObject().value("requests").toArray(); }
};

// English and Chinese share a service, so one request is enough. The second half looks at how the
// form travels when its text contains the form's own separators.
TEST_F(TranslationRouting, BaiduPairTranslatesThroughOneSignedRequest)
{
    const Translated t = translate("Hello", "ENG", "CHS");
    EXPECT_EQ(t.result, QString::fromUtf8("你好"));
    EXPECT_EQ(t.outcome, TKTranslator::Outcome::Translated);
    ASSERT_EQ(t.callbacks.size(), 1);
    // Callers name languages by the kit's codes, ENG and CHS, while the callback reports the
    // service's codes taken from the table.
    EXPECT_EQ(t.callbacks[0].srcLanguageCode, "en");
    EXPECT_EQ(t.callbacks[0].dstLanguageCode, "zh");
    const QJsonArray requests = kitRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0]["path"].toString(), "/api/trans/vip/translate");
    // The server notes an error with a request it refuses, so null means that the signature was
    // accepted.
    EXPECT_EQ(requests[0]["error"], QJsonValue::Null);

    // Text with form separators arrives whole; an empty text is sent as it is.
    EXPECT_EQ(translate("a & b = c+d", "CHS", "ENG").result, "[en] a & b = c+d");

    // The form goes without a content type of its own; the network layer names it a form.
    const QByteArray form("q=a&from=en");
    const TKBlockingRequest::Reply echo =
        TKBlockingRequest::run(QNetworkRequest(QUrl(s_server->baseUrl() + "/_control/echo")), &form);
    ASSERT_TRUE(echo.ok);
    const QJsonObject echoed = QJsonDocument::fromJson(echo.body).object();
    EXPECT_EQ(echoed["contentType"].toString(), "application/x-www-form-urlencoded") << echo.body.constData();
    EXPECT_EQ(echoed["fields"].toObject()["q"].toString(), "a");
}

TEST_F(TranslationRouting, BaiduThenGoogleMakesTwoRequestsAndOneCallbackFromEnglish)
{
    // The first language has only a Baidu flag and the second only a Google one. No single service
    // covers the pair, so it must go through English.
    const KitTable table({{"KKK", "kor", "", "7"}, {"JJJ", "", "ja", "8"}});
    const Translated t = translate(QString::fromUtf8("안녕하세요"), "KKK", "JJJ");
    EXPECT_EQ(t.result, QString::fromUtf8("こんにちは"));
    EXPECT_EQ(t.outcome, TKTranslator::Outcome::Translated);
    ASSERT_EQ(t.callbacks.size(), 1);
    // The one callback belongs to the second leg. Its source is therefore the English text in
    // between and not the Korean the caller passed in.
    EXPECT_EQ(t.callbacks[0].srcLanguageCode, "en");
    EXPECT_EQ(t.callbacks[0].srcText, "Hello");
    const QJsonArray requests = kitRequests();
    ASSERT_EQ(requests.size(), 2);
    // The first leg turns the Korean text into Hello, and the second sends that Hello on as en|ja.
    EXPECT_EQ(requests[0]["to"].toString(), "en");
    EXPECT_EQ(requests[1]["langpair"].toString(), "en|ja");
    EXPECT_EQ(requests[1]["text"].toString(), "Hello");

    // Through Google first, then Baidu.
    const Translated back = translate(QString::fromUtf8("こんにちは"), "JJJ", "KKK");
    EXPECT_EQ(back.result, QString::fromUtf8("안녕하세요"));
    // The reverse direction follows the same rule: one callback, with English as its source.
    ASSERT_EQ(back.callbacks.size(), 1);
    EXPECT_EQ(back.callbacks[0].srcLanguageCode, "en");
}

TEST_F(TranslationRouting, RefusalsAndUnsupportedPairs)
{
    // A refused signature: the callback sees an empty translation, the caller a failure.
    Config::setOverride("translation/baiduSecretKey", "wrong-secret");
    // The wrong key is used for signing, so the request does go out and is refused by the server.
    const Translated refused = translate("Hello", "ENG", "CHS");
    EXPECT_EQ(refused.result, "");
    EXPECT_EQ(refused.outcome, TKTranslator::Outcome::Failed);
    ASSERT_EQ(refused.callbacks.size(), 1);
    // A direct pair calls back even on failure, with an empty translation. Code that relies on the
    // callback has to look at the outcome too.
    EXPECT_TRUE(refused.callbacks[0].dstText.isEmpty());
    EXPECT_EQ(kitRequests().last()["error"].toString(), "54001");

    // A failed first leg sends nothing on.
    const KitTable table({{"KKK", "kor", "", "7"}, {"JJJ", "", "ja", "8"}, {"NNN", "", "", "9"}});
    // This clears the server alone. The wrong key set above stays in the configuration, and it is
    // what makes the first leg below fail.
    s_server->control("POST", "kit/reset");
    const Translated firstLeg = translate("x", "KKK", "JJJ");
    EXPECT_EQ(firstLeg.outcome, TKTranslator::Outcome::Failed);
    // No callback at all here, unlike the refused direct pair, because only the second leg would
    // have made one.
    EXPECT_TRUE(firstLeg.callbacks.isEmpty());
    EXPECT_EQ(kitRequests().size(), 1);

    // Pairs no service handles are told apart from translations, with no request.
    s_server->control("POST", "kit/reset");
    // Covers a language without flags as source and as target, a code missing from the table, and
    // two empty codes.
    for (const auto& [from, to] : {std::pair{"NNN", "KKK"}, {"KKK", "NNN"}, {"ZZZ", "KKK"}, {"", ""}}) {
        const Translated t = translate("x", from, to);
        EXPECT_EQ(t.outcome, TKTranslator::Outcome::NotSupported) << from << to;
        // The caller gets the notice as its result text, so a result that is not empty does not by
        // itself mean a translation.
        EXPECT_EQ(t.result, TKTranslator::kNotSupported);
        EXPECT_FALSE(TKTranslator::canTranslate(from, to));
    }
    EXPECT_TRUE(kitRequests().isEmpty());
}

// The blocking call has to refuse the main thread, where waiting would freeze the interface. The
// asynchronous form serves that thread and also delivers its answer there.
TEST_F(TranslationRouting, MainThreadGetsTheAnswerAsynchronouslyAndNeverBlocks)
{
    // The blocking form refuses the main thread without a request.
    EXPECT_EQ(TKTranslator::sharedTranslator().translationWithText("Hello", "ENG", "CHS", {}), "");
    EXPECT_TRUE(kitRequests().isEmpty());

    // Notes the thread inside the callback, because afterwards it can no longer be found out.
    struct Answer {
        TKTranslator::Outcome outcome;
        TKTranslationModel model;
        bool onMain;
    };
    QList<Answer> answers;
    TKTranslator::sharedTranslator().translateAsync("Hello", "ENG", "JPN", [&](auto outcome, const auto& model) {
        answers.append({outcome, model, QThread::currentThread() == qApp->thread()});
    });
    ASSERT_TRUE(waitUntil([&] { return !answers.isEmpty(); }, 10000));
    EXPECT_EQ(answers[0].outcome, TKTranslator::Outcome::Translated);
    EXPECT_EQ(answers[0].model.dstText, QString::fromUtf8("こんにちは"));
    EXPECT_TRUE(answers[0].onMain);

    // A gone context drops the answer.
    auto context = std::make_unique<QObject>();
    bool called = false;
    TKTranslator::sharedTranslator().translateAsync("Hello", "ENG", "JPN", [&](auto, const auto&) { called = true; },
                                                    context.get());
    // Destroyed before any events run, so the answer cannot have been delivered yet and has to
    // find its context gone.
    context.reset();
    // The earlier translation made the first request and this one makes the second. Waiting for it
    // ensures that an answer is really on its way when the pause below begins.
    waitUntil([&] { return kitRequests().size() >= 2; }, 10000);
    settle(300);
    EXPECT_FALSE(called);
}

// The engine stores what the translator returns: a translation, or the notice that the language
// is not supported.
TEST_F(TranslationRouting, EngineStoresWhatTheTranslatorReturnsForForeignTexts)
{
    // The application language zh-Hans picks the Chinese row through its fifth column. Type 3
    // leads to English and type 9 to a row that no service handles.
    const KitTable table({{"CHS", "zh", "zh-CN", "1", "zh-Hans"}, {"ENG", "en", "en", "3", "en"}, {"NNN", "", "", "9"}});
    // The signed-in user has id 10001, the same as the receiver of the messages below.
    UserDefaults::standard().setObject(QVariantMap{{"id", "10001"}, {"name", "Anna"}}, "userInfo");
    UserDefaults::standard().setObject(QVariantMap{{"id", "10001"}, {"newNotification", "0"}}, "myInfo");
    UserDefaults::standard().setObject("zh-Hans", "appLanguage");
    // The sender needs a contact row of its own, here not blocked, before its messages arrive.
    TOContactsModel friendRow;
    friendRow.contactId = "10002";
    friendRow.nickName = "Li";
    friendRow.isBlack = "0";
    friendRow.receiveTip = "1";
    TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(friendRow);

    // Builds a received text message in which only the id, the language and the content differ
    // from case to case.
    const auto receive = [](const QString& msgId, const QString& languageType, const QString& content) {
        TOChatMessageManager::receiveNewMessageWith({{"fromId", "10002"}, {"destId", "10001"}, {"fromType", "1"},
                                                     {"messageType", "2"}, {"content", content}, {"msgId", msgId},
                                                     {"sendTime", "1700000000000"}, {"language_type", languageType}});
    };
    // Gives null while there is no row, so it can be polled before the message has been stored.
    const auto stored = [](const QString& msgId) -> std::shared_ptr<TOMessageModel> {
        const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(msgId);
        return rows.isEmpty() ? nullptr : rows.first();
    };
    receive("en-1", "3", "Good morning");
    receive("nn-1", "9", "zzz");
    // Waits for the row and for its translation, so that a message stored first and translated
    // later does not end the wait too soon.
    ASSERT_TRUE(waitUntil([&] { return stored("en-1") && !stored("en-1")->translateContent.isEmpty(); }, 10000));
    EXPECT_EQ(stored("en-1")->translateContent, QString::fromUtf8("早上好"));
    ASSERT_TRUE(waitUntil([&] { return stored("nn-1") != nullptr; }, 5000));
    // The notice takes the place of the translation, while the received text stays unchanged in
    // its own field.
    EXPECT_EQ(stored("nn-1")->translateContent, TKTranslator::kNotSupported);
    EXPECT_EQ(stored("nn-1")->content, "zzz");
}

// "langCodeString" lists the kit codes the user reads untranslated: a message in one of them is
// stored at once, as it came, and nothing goes to the service.
TEST_F(TranslationRouting, LanguagesTheUserKeepsAreNotTranslated)
{
    const KitTable table({{"CHS", "zh", "zh-CN", "1", "zh-Hans"}, {"ENG", "en", "en", "3", "en"}, {"JPN", "jp", "ja", "4", "ja"}});
    UserDefaults::standard().setObject(QVariantMap{{"id", "10001"}, {"name", "Anna"}}, "userInfo");
    UserDefaults::standard().setObject(QVariantMap{{"id", "10001"}, {"newNotification", "0"}}, "myInfo");
    UserDefaults::standard().setObject("zh-Hans", "appLanguage");
    TOContactsModel friendRow;
    friendRow.contactId = "10002";
    friendRow.isBlack = "0";
    TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(friendRow);
    const auto stored = [](const QString& msgId) -> std::shared_ptr<TOMessageModel> {
        const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(msgId);
        return rows.isEmpty() ? nullptr : rows.first();
    };
    struct Case {
        const char* skip;
        bool translated;
    };
    // Each message is English. It stays untranslated when ENG stands alone in the list or after
    // another code, and is translated when the list names only Japanese or nothing.
    const Case cases[] = {
        {"ENG", false},
        {"JPN,ENG", false},
        {"JPN", true},
        {"", true},
    };
    // Numbers the messages. The id is made before the counter moves on, so the first is keep-0 at
    // 1700000000000 and the second keep-1 ten seconds later.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skip);
        s_server->control("POST", "kit/reset");
        // Has to be stored before the message comes in, since a kept language is decided while it
        // is being received.
        UserDefaults::standard().setObject(QString::fromLatin1(c.skip), "langCodeString");
        const QString id = QStringLiteral("keep-%1").arg(n);
        TOChatMessageManager::receiveNewMessageWith({{"fromId", "10002"}, {"destId", "10001"}, {"fromType", "1"}, {"messageType", "2"},
                                                     {"content", "Good morning"}, {"msgId", id},
                                                     {"sendTime", QString::number(1700000000000 + 10000 * n++)}, {"language_type", "3"}});
        if (c.translated) {
            ASSERT_TRUE(waitUntil([&] { return stored(id) && !stored(id)->translateContent.isEmpty(); }, 10000));
            EXPECT_EQ(stored(id)->translateContent, QString::fromUtf8("早上好"));
            // The opposite of the other branch: here a request must exist, so the translation
            // cannot have come from elsewhere.
            EXPECT_FALSE(kitRequests().isEmpty());
        } else {
            // Stored before the call returned, untranslated.
            ASSERT_TRUE(stored(id));
            EXPECT_TRUE(stored(id)->translateContent.isEmpty());
            EXPECT_EQ(stored(id)->content, "Good morning");
            // Leaves time for a translation that was started after all, before the checks for an
            // empty field and no requests.
            settle(300);
            EXPECT_TRUE(stored(id)->translateContent.isEmpty());
            EXPECT_TRUE(kitRequests().isEmpty());
        }
    }
    // Other tests expect English messages to be translated, which a list left behind could
    // prevent.
    UserDefaults::standard().removeObjectForKey("langCodeString");
}

// Tests the limits on time and size, first through the translator, then on a bare request, and
// last with a received message, which must not be lost.
TEST_F(TranslationRouting, AReplyTooLateOrTooLargeIsAFailedTranslation)
{
    // Short enough that the reply delayed by 4000 ms comes clearly too late, and that an endless
    // one does not hold up the test.
    Config::setOverride("translationKit/requestDeadlineMs", 2000);
    struct Case {
        const char* what;
        QJsonObject reply;
        TKTranslator::Outcome outcome;
    };
    // The first row keeps the limit honest: 102400 bytes must still pass, while 5242880 bytes must
    // not.
    const Case cases[] = {
        {"100 KB", {{"bytes", 100 * 1024}}, TKTranslator::Outcome::Translated},
        {"5 MB", {{"bytes", 5 * 1024 * 1024}}, TKTranslator::Outcome::Failed},
        {"never ending", {{"endless", true}}, TKTranslator::Outcome::Failed},
        {"past the deadline", {{"delayMs", 4000}}, TKTranslator::Outcome::Failed},
    };
    for (const Case& c : cases) {
        // An undefined answer means that the server did not accept the instruction, and the row
        // would then test an ordinary reply.
        ASSERT_FALSE(s_server->control("POST", "kit/reply", c.reply).isUndefined()) << c.what;
        const Translated t = translate("Hello", "ENG", "CHS");
        EXPECT_EQ(t.outcome, c.outcome) << c.what;
        if (c.outcome == TKTranslator::Outcome::Failed) {
            EXPECT_TRUE(t.result.isEmpty()) << c.what;
        }
    }

    // A request with a body whose reply pours in without end: given up at the size cap, having
    // let through no more than the cap and the sockets' buffers.
    const double writtenBefore = s_server->endlessBytesWritten();
    // A request with a body is sent by another route than a plain fetch, so the limit is checked
    // for it as well.
    const QByteArray form("q=Hello");
    // The encoded body is a pair of braces, which the server then follows with data that has no
    // end.
    QNetworkRequest flood(QUrl(s_server->baseUrl() + "/_control/raw?body=%7B%7D&endless=true"));
    flood.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // The thread is busy a moment while the body comes.
    QTimer busy;
    // Six turns of 100 ms keep the thread from reading for about 600 ms, while the server goes on
    // sending. What piles up meanwhile must not get past the cap.
    int busyTurns = 0;
    QObject::connect(&busy, &QTimer::timeout, [&] {
        QThread::msleep(100);
        if (++busyTurns == 6)
            busy.stop();
    });
    // The timer belongs to this thread, so it fires only when the request below runs events while
    // it waits.
    busy.start(0);
    // The limits are 20000 ms and 65536 bytes. The data comes fast, so the size has to end this
    // request long before the time does.
    EXPECT_FALSE(TKBlockingRequest::run(flood, &form, {20000, 64 * 1024}).ok);
    const double written = s_server->endlessBytesWritten();
    ASSERT_GE(written, 0) << "the reply is still being written";
    // The count before the request is subtracted, so that the endless row of the table above is
    // not held against this one. The bound is far above 64 KB because sockets on both ends buffer
    // data.
    EXPECT_LT(written - writtenBefore, 32.0 * 1024 * 1024);

    // A received message whose translation breaks the bounds is kept and shown untranslated.
    const KitTable table({{"CHS", "zh", "zh-CN", "1", "zh-Hans"}, {"ENG", "en", "en", "3", "en"}});
    UserDefaults::standard().setObject(QVariantMap{{"id", "10001"}, {"name", "Anna"}}, "userInfo");
    UserDefaults::standard().setObject("zh-Hans", "appLanguage");
    TOContactsModel friendRow;
    friendRow.contactId = "10002";
    friendRow.isBlack = "0";
    TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(friendRow);
    // The observer is registered for this object, and the list it fills stands beside it for the
    // rest of the test.
    QObject owner;
    QStringList announced;
    NotificationCenter::defaultCenter().addObserver(&owner, "NOTIFICATION_ACQUIRE_MESSAGE",
                                                    [&](const Notification& n) { announced << n.object.toMap().value("msgId").toString(); });
    // Armed just before the message, so that the oversized reply goes to this translation.
    s_server->control("POST", "kit/reply", {{"bytes", 5 * 1024 * 1024}});
    TOChatMessageManager::receiveNewMessageWith({{"fromId", "10002"}, {"destId", "10001"}, {"fromType", "1"}, {"messageType", "2"},
                                                 {"content", "Good morning"}, {"msgId", "big-1"}, {"sendTime", "1700000000000"},
                                                 {"language_type", "3"}});
    // No translation will appear in the row to wait for, so the notification is the sign that the
    // message has been dealt with.
    ASSERT_TRUE(waitUntil([&] { return announced.contains("big-1"); }, 15000));
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId("big-1");
    // One row only: the failed translation must neither drop the message nor store it twice.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.first()->translateContent.isEmpty());
    EXPECT_EQ(rows.first()->content, "Good morning");
}

// Received messages wait for their translations on the app's worker pool, never on Qt's: Qt
// scales and converts pictures on its own pool while the UI thread waits for it, so a window
// drawing a picture would freeze behind a slow translation service.
TEST_F(TranslationRouting, APictureIsDrawnAtOnceWhileFiftyTranslationsWait)
{
    // Left alone, a translation gives up only this long after it went out.
    Config::setOverride("translationKit/requestDeadlineMs", 20000);
    const KitTable table({{"CHS", "zh", "zh-CN", "1", "zh-Hans"}, {"ENG", "en", "en", "3", "en"}});
    UserDefaults::standard().setObject(QVariantMap{{"id", "10001"}, {"name", "Anna"}}, "userInfo");
    UserDefaults::standard().setObject("zh-Hans", "appLanguage");
    TOContactsModel friendRow;
    friendRow.contactId = "10002";
    friendRow.isBlack = "0";
    TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(friendRow);
    // Collects the ids of announced messages, which tell at the end when all the translations are
    // through.
    QObject owner;
    QStringList announced;
    NotificationCenter::defaultCenter().addObserver(&owner, "NOTIFICATION_ACQUIRE_MESSAGE",
                                                    [&](const Notification& n) { announced << n.object.toMap().value("msgId").toString(); });
    // From here on the server keeps requests waiting without a reply until it is told to release
    // them.
    s_server->control("POST", "kit/hold");
    // Asks the server how many requests are waiting and how many were given up by the client. Both
    // figures are needed to judge the drawing.
    const auto held = [] { return s_server->control("GET", "kit/held").toObject(); };
    constexpr int kWaiting = 50;
    for (int i = 0; i < kWaiting; ++i) {
        TOChatMessageManager::receiveNewMessageWith({{"fromId", "10002"}, {"destId", "10001"}, {"fromType", "1"}, {"messageType", "2"},
                                                     {"content", "Good morning"}, {"msgId", QStringLiteral("slow-%1").arg(i)},
                                                     {"sendTime", QString::number(1700000000000 + i)}, {"language_type", "3"}});
    }
    // All fifty must be waiting at the same moment. With fewer, threads could remain free and the
    // drawing would show nothing about a blocked pool.
    EXPECT_TRUE(waitUntil([&] { return held()["held"].toInt() == kWaiting; }, 10000))
        << "translations under way at once: " << held()["held"].toInt();

    // Scaled smoothly, a picture this large is cut into pieces that Qt's pool scales.
    QImage picture(2000, 1500, QImage::Format_ARGB32_Premultiplied);
    // One plain colour, so that a single pixel is enough to tell whether the picture arrived. The
    // target is 0.15 times its size in both directions, 300 by 225.
    picture.fill(Qt::darkCyan);
    QImage bubble(300, 225, QImage::Format_ARGB32_Premultiplied);
    bubble.fill(Qt::white);
    {
        // The painter lives in its own block, so it has finished with the image before the pixel
        // is read.
        QPainter painter(&bubble);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // This is the call that would hang if translations occupied the pool on which Qt scales
        // the pieces.
        painter.drawImage(QRectF(bubble.rect()), picture);
    }
    // Read right after drawing. Fifty still held and none gone means that no translation had to
    // end to make room for the drawing.
    const QJsonObject afterDrawing = held();
    EXPECT_EQ(afterDrawing["held"].toInt(), kWaiting) << "the picture waited for translations to end";
    EXPECT_EQ(afterDrawing["gone"].toInt(), 0) << "the picture waited for translations to give up";
    // The middle of the image was white before, so the picture's colour there shows that it was
    // really drawn.
    EXPECT_EQ(bubble.pixelColor(150, 112), QColor(Qt::darkCyan));

    s_server->control("POST", "kit/release");
    // One announcement is expected for each message, so fifty entries mean that the released
    // replies were all worked off.
    ASSERT_TRUE(waitUntil([&] { return announced.size() == kWaiting; }, 20000)) << announced.size() << " announced";
    // The last message sent stands for the others: its translation arrived although it had been
    // held.
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId("slow-49");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->translateContent, QString::fromUtf8("早上好"));
}

TEST_F(TranslationRouting, KitServicesAnswerOnTheMainQueue)
{
    // Three services with an address each. They are all moved to the test server before the first
    // request is made.
    Config::setOverride("translationKit/kitBase", s_server->baseUrl());
    Config::setOverride("translationKit/signUrl", s_server->baseUrl() + "/sign/translateString");
    Config::setOverride("translationKit/ocrUrl", s_server->baseUrl() + "/api_com/web/index.php?c=Api&a=image");
    TKDataProcessor& kit = TKDataProcessor::defaultProcessor();
    QVariantMap token;
    kit.getGoogleTKWithText(QString::fromUtf8("你好"), [&](const QVariant& reply) { token = reply.toMap(); });
    QVariantMap signedReply;
    kit.translateWithFromCode("en", "zh", "Thank you", [&](const QVariant& reply) { signedReply = reply.toMap(); });
    // The two requests run side by side and may finish in either order, so the wait is for both.
    // It runs the events through which the replies arrive.
    ASSERT_TRUE(waitUntil([&] { return !token.isEmpty() && !signedReply.isEmpty(); }, 10000));
    EXPECT_EQ(token.value("code").toInt(), 200);
    EXPECT_FALSE(token.value("data").toMap().value("tk").toString().isEmpty());
    EXPECT_EQ(signedReply.value("data").toMap().value("result").toString(), QString::fromUtf8("谢谢"));

    // The OCR request is valid JSON with the language hint; a failure reaches the failure block.
    s_server->control("POST", "kit/ocr",
                      QJsonObject{{"pieces", QJsonArray{QJsonObject{{"text", "Hello"}, {"x", 4}, {"y", 6}, {"w", 40}, {"h", 10}}}}});
    QImage photo(200, 120, QImage::Format_RGB32);
    photo.fill(Qt::white);
    QVariantMap ocr;
    kit.googleOrcWithImage(photo, "ENG", [&](const QVariant& reply) { ocr = reply.toMap(); });
    ASSERT_TRUE(waitUntil([&] { return !ocr.isEmpty(); }, 10000));
    // Missing levels turn into empty values here, so a reply of another shape fails at the size
    // check below instead of reading past a list.
    const QVariantList annotations = ocr.value("responses").toList().value(0).toMap().value("textAnnotations").toList();
    // The single piece armed above comes back as two annotations, and the piece itself is the
    // second.
    ASSERT_EQ(annotations.size(), 2);
    EXPECT_EQ(annotations[1].toMap().value("description").toString(), "Hello");
    // The table turns the kit's code ENG into the hint eng. The last request is the one just
    // answered.
    EXPECT_EQ(kitRequests().last()["languageHints"].toArray(), QJsonArray{"eng"});
    // A code the table does not know sends an empty hint, and is answered all the same.
    ocr.clear();
    kit.googleOrcWithImage(photo, "ZZZ", [&](const QVariant& reply) { ocr = reply.toMap(); });
    ASSERT_TRUE(waitUntil([&] { return !ocr.isEmpty(); }, 10000));
    const QJsonArray hints = kitRequests().last()["languageHints"].toArray();
    ASSERT_EQ(hints.size(), 1);
    // Reading a null value as text would give an empty string too, so this check makes sure that a
    // real string was sent.
    EXPECT_TRUE(hints.first().isString());
    EXPECT_EQ(hints.first().toString(), "");

    s_server->control("POST", "kit/fail", QJsonObject{{"path", "/api_com/web/index.php"}, {"status", 502}});
    QString reason;
    bool answered = false;
    // The two blocks exclude each other: after the failure the reply block must not have run.
    kit.googleOrcWithImage(photo, "ZZZ", [&](const QVariant&) { answered = true; }, [&](const QString& r) { reason = r; });
    ASSERT_TRUE(waitUntil([&] { return !reason.isEmpty(); }, 10000));
    EXPECT_EQ(reason, "HTTP 502");
    EXPECT_FALSE(answered);
}

// Checks texts that are built without a server, where one wrong byte would make the request
// invalid or its signature false.
TEST(KitRequests, OcrJsonEscapesLineBreaksAndSignaturesUseTheRawText)
{
    // 200 bytes become 268 base64 characters, enough for four full lines of 64 and a rest of 12,
    // so line breaks are bound to occur.
    const QByteArray jpeg(200, '\xff');
    const QByteArray json = TKDataProcessor::ocrRequestJson(jpeg, "eng");
    // A bare carriage return inside a JSON string is invalid. The break has to be written as its
    // escape, which the next check looks for.
    EXPECT_FALSE(json.contains('\r'));
    EXPECT_TRUE(json.contains("\\r\\n"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    const QString content = doc["requests"][0]["image"]["content"].toString();
    // The line breaks are taken out first, and what remains must decode to exactly the bytes that
    // went in.
    EXPECT_EQ(QByteArray::fromBase64(content.toLatin1().replace("\r\n", "")), jpeg);
    EXPECT_EQ(content.indexOf("\r\n"), 64);

    // The salt is signed and sent as a signed decimal; values are percent-encoded, signed raw.
    const QByteArray body = TKBaiduTranslator::formBody("a&b", "en", "zh", "id", "secret", qint32(0x80000000u));
    // The highest bit makes the salt negative, -2147483648, and it has to be sent with its sign.
    // The ampersand in the text becomes %26 so that it does not end the field.
    EXPECT_TRUE(body.startsWith("q=a%26b&from=en&to=zh&appid=id&salt=-2147483648&sign="));
    // The signed text is the app id, the raw text, the salt and the secret in a row. The ampersand
    // is not encoded in it, and the salt is spelled as it was sent.
    EXPECT_TRUE(body.endsWith(TKBaiduTranslator::md5("ida&b-2147483648secret").toLatin1()));
    EXPECT_EQ(TKBaiduTranslator::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    // Two bytes make one character in this encoding: c4 e3 is the first and ba c3 the second.
    EXPECT_EQ(TKGoogleTranslator::UTF8StringWithHZGB2312Data(QByteArray("\xc4\xe3\xba\xc3")), QString::fromUtf8("你好"));
}

// The web voice works in two steps, first a token for the text and then the sound itself. The
// parts below let these steps succeed, fail, overlap with a running speech and never end.
TEST_F(TranslationRouting, WebSpeechFetchesTokenThenStreamsTheAudio)
{
    Config::setOverride("translationKit/kitBase", s_server->baseUrl());
    Config::setOverride("translationKit/speechBase", s_server->baseUrl());
    // As on an older phone: no platform voice, every language goes to the web speech.
    Config::setOverride("translationKit/platformVoice", false);
    // With a platform voice present the web service would not be asked, and the rest of the test
    // would wait for nothing.
    ASSERT_FALSE(TKAppleVoiceSynthesizer::isAvailable());
    // Stays empty to the end of the speech, which the check further down relies on.
    QList<bool> flags;
    QString failure;
    // The token reply is printed as it came.
    static QStringList printed;
    printed.clear();
    // Captures nothing, as Qt's handler is a plain function pointer, and so writes to the static
    // list above.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        printed << m;
    });
    TKVoiceSynthesizer::sharedSynthesizer().startSynthesizeWithText(
        QString::fromUtf8("你好吗"), "CHS", [&](bool finished) { flags.append(finished); },
        [&](const QString& reason) { failure = reason; });
    TKGoogleVoiceSynthesizer& web = TKGoogleVoiceSynthesizer::sharedSynthesizer();
    // The stream may be read to its end before a look finds it playing: the player made is the start.
    const bool started = waitUntil([&] { return web.player() || !failure.isEmpty(); }, 10000);
    // Put back before the assertions, so that a failed one cannot leave this handler installed for
    // other tests.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(started) << failure.toStdString();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(TKVoiceSynthesizer::sharedSynthesizer().language().language_code, "CHS");
    ASSERT_TRUE(web.player());
    EXPECT_TRUE(web.player()->isValid());
    // A streaming player for the speech address itself, not for a copy fetched first.
    EXPECT_EQ(web.player()->url(), web.lastAddress());
    // The web speech tells its caller neither the start nor the end.
    EXPECT_TRUE(waitUntil([&] { return !web.player()->isPlaying(); }, 10000));
    EXPECT_TRUE(flags.isEmpty());
    // The address itself is examined, because it shows the language, the character count and the
    // speed exactly as they were asked for.
    const QUrlQuery query(web.lastAddress());
    EXPECT_EQ(web.lastAddress().path(), "/translate_tts");
    EXPECT_EQ(query.queryItemValue("tl"), "zh-CN");
    EXPECT_EQ(query.queryItemValue("textlen"), "3");
    EXPECT_EQ(query.queryItemValue("ttsspeed"), "0.5");
    const QJsonArray requests = kitRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0]["path"].toString(), "/tkk/index.php");
    // The token in the sound's address must be the one that the first request obtained, not an
    // older or made-up one.
    EXPECT_EQ(requests[1]["tk"].toString(), query.queryItemValue("tk"));
    // The token reply is printed by the request ("返回正确参数") and by the speech that asked for it.
    EXPECT_EQ(printed.filter(QStringLiteral("\"tk\":\"%1\"").arg(query.queryItemValue("tk"))).size(), 2)
        << printed.join("\n").toStdString();
    // Ends the first speech before failures are armed, so that the parts below start without a
    // player at work.
    web.stopSynthesize();

    // A refused token or address reaches the failure block.
    s_server->control("POST", "kit/fail", QJsonObject{{"path", "/translate_tts"}, {"status", 503}});
    // Cleared before each new start, since the waits below only look for a text in it.
    failure.clear();
    TKVoiceSynthesizer::sharedSynthesizer().startSynthesizeWithText("Hello", "ENG", {},
                                                                    [&](const QString& r) { failure = r; });
    ASSERT_TRUE(waitUntil([&] { return !failure.isEmpty(); }, 10000));

    // An empty text is asked for its token all the same; the refused token plays nothing.
    s_server->control("POST", "kit/reset");
    failure.clear();
    TKVoiceSynthesizer::sharedSynthesizer().startSynthesizeWithText("", "ENG", {}, [&](const QString& r) { failure = r; });
    ASSERT_TRUE(waitUntil([&] { return !failure.isEmpty(); }, 10000));
    const QJsonArray asked = kitRequests();
    // One request means that the speech stopped after the token was refused, without asking for
    // any sound.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].toObject()["path"].toString(), "/tkk/index.php");
    EXPECT_EQ(asked[0].toObject()["text"].toString(), "");

    // A text whose token is refused leaves the speech already playing alone.
    {
        // Only the address of the sound moves to the path where armed replies apply. The token
        // still comes from the usual one and so succeeds.
        Config::setOverride("translationKit/speechBase", s_server->baseUrl() + "/tvdMobile");
        s_server->control("POST", "failNext",
                          QJsonObject{{"path", "/translate_tts"}, {"contentType", "audio/wav"}, {"body", ""}, {"trickleMs", 50}, {"endless", true}});
        // Never advanced in this block, so the endless speech is not ended by its time-out while
        // the other text is being refused.
        ManualClock clock;
        failure.clear();
        TKVoiceSynthesizer::sharedSynthesizer().startSynthesizeWithText("Hello", "ENG", {}, [&](const QString& r) { failure = r; });
        ASSERT_TRUE(waitUntil([&] { return s_server->endlessRepliesOpen() == 1; }, 10000));
        // Remembered in order to see later that it is still the same player and not a new one in
        // its place.
        AudioStreamPlayer* running = web.player();
        ASSERT_TRUE(running && running->isPlaying());
        QString refused;
        TKVoiceSynthesizer::sharedSynthesizer().startSynthesizeWithText("", "ENG", {}, [&](const QString& r) { refused = r; });
        ASSERT_TRUE(waitUntil([&] { return !refused.isEmpty(); }, 10000));
        EXPECT_EQ(web.player(), running);
        EXPECT_TRUE(running->isPlaying()) << "the refused text stopped the speech";
        // The connection of the running speech is still the open one, so it was neither closed nor
        // joined by a second.
        EXPECT_EQ(s_server->endlessRepliesOpen(), 1);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        web.stopSynthesize();
        // Stopping has to close the connection. Waiting for that also lets the next block count
        // its own open reply from zero.
        ASSERT_TRUE(waitUntil([&] { return s_server->endlessRepliesOpen() == 0; }, 10000));
    }

    // Speech whose bytes trickle in without end: given up at the time-out, counted from the
    // request, as no connection. (Under the context path, where the server's armed replies apply.)
    {
        Config::setOverride("translationKit/speechBase", s_server->baseUrl() + "/tvdMobile");
        s_server->control("POST", "failNext",
                          QJsonObject{{"path", "/translate_tts"}, {"contentType", "audio/wav"}, {"body", ""}, {"trickleMs", 50}, {"endless", true}});
        ManualClock clock;
        failure.clear();
        TKVoiceSynthesizer::sharedSynthesizer().startSynthesizeWithText("Hello", "ENG", {}, [&](const QString& r) { failure = r; });
        ASSERT_TRUE(waitUntil([&] { return s_server->endlessRepliesOpen() == 1; }, 10000));
        // Nothing may fail at 59999 ms. The one millisecond that follows completes the 60000 ms
        // limit for speech.
        clock.advance(60000 - 1);
        pump(200);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        clock.advance(1);
        ASSERT_TRUE(waitUntil([&] { return !failure.isEmpty(); }, 5000)) << "the speech never ended";
        // Running out of time is reported with the same words as a missing connection, so callers
        // cannot tell the two apart by the reason.
        EXPECT_EQ(failure, "no connection");
        EXPECT_GE(s_server->endlessBytesWritten(), 0) << "the connection was kept";
    }

    // Twelve characters are declared as twelve; "&" and "=" travel encoded.
    const QUrl address = TKGoogleVoiceSynthesizer::getGoogleSynthesizeVoiceWithText("a&b=c d+e?fg", "en", "1.2", 0.5);
    // The length counts the characters as typed. Counted after encoding, the ampersand, the equals
    // sign and others would take three places each and give more than 12.
    EXPECT_EQ(QUrlQuery(address).queryItemValue("textlen"), "12");
    EXPECT_EQ(QUrlQuery(address).queryItemValue("q", QUrl::FullyDecoded), "a&b=c d+e?fg");
}

TEST_F(TranslationRouting, PlatformVoiceSpeaksEveryRowWithAVoiceLanguage)
{
    Config::setOverride("translationKit/kitBase", s_server->baseUrl());
    Config::setOverride("translationKit/speechBase", s_server->baseUrl());
    // An empty text speaks nothing and calls nothing back (its callback only replaces the one
    // before).
    QList<bool> empty;
    // Placed before the check for an installed engine, since an empty text must behave this way on
    // any machine.
    TKAppleVoiceSynthesizer::sharedSynthesizer().synthesizeWithText({}, "en-US", [&](bool f) { empty.append(f); });
    pump(50);
    EXPECT_TRUE(empty.isEmpty());
    if (!TKAppleVoiceSynthesizer::isAvailable())
        GTEST_SKIP() << "no platform speech engine installed";
    // No table of its own is set up here, so the loop runs over the rows of the application's
    // table.
    for (const TKLanguageModel& row : TKLanguageModel::languages()) {
        // A row without a platform voice is not meant for this engine, and speaking it could send
        // a request to the web voice.
        if (row.apple_flag.isEmpty())
            continue;
        QList<bool> flags;
        TKVoiceSynthesizer::sharedSynthesizer().startSynthesizeWithText("Hi", row.language_code, [&](bool finished) {
            flags.append(finished);
        });
        // Spoken (or refused by a machine without audio output), and heard to the end.
        ASSERT_TRUE(waitUntil([&] { return flags.contains(true); }, 30000)) << row.language_code.toStdString();
        // The callback may come more than once, so the last value is the one that has to report
        // the end.
        EXPECT_EQ(flags.last(), true);
        EXPECT_EQ(TKAppleVoiceSynthesizer::sharedSynthesizer().language(), row.apple_flag);
        // An engine name is expected once a voice has been used for the row's language.
        EXPECT_FALSE(TKAppleVoiceSynthesizer::sharedSynthesizer().engine().isEmpty());
    }
    // The web speech was never asked.
    EXPECT_TRUE(kitRequests().isEmpty());
    // No rate is stored at this point, so the default factor applies.
    EXPECT_NEAR(TKAppleVoiceSynthesizer::rateFactor(), 0.8, 1e-9);
}

// Collects everything printed while the same marked text goes through a translation, a refused
// blocking call and two token requests, one of them failing.
TEST_F(TranslationRouting, NeitherSecretsNorUserTextReachTheLog)
{
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        lines << m;
    });
    Config::setOverride("translationKit/kitBase", s_server->baseUrl());
    Config::setOverride("translationKit/ocrUrl", s_server->baseUrl() + "/api_com/web/index.php?c=Api&a=image");
    // The number in it is what the checks look for, so a leak of only part of the text containing
    // it is found as well.
    const QString secretText = "Private words 4711";
    translate(secretText, "ENG", "CHS");
    // Called on the main thread on purpose, to produce the refusal message that the last check
    // expects.
    TKTranslator::sharedTranslator().translationWithText(secretText, "ENG", "CHS", {});
    bool done = false;
    TKDataProcessor::defaultProcessor().getGoogleTKWithText(secretText, [&](const QVariant&) { done = true; });
    waitUntil([&] { return done; }, 10000);
    // The kit's reply is printed, and a failure as its kind, without the address that carries the text.
    s_server->control("POST", "kit/fail", QJsonObject{{"path", "/tkk/index.php"}, {"status", 503}});
    QString refused;
    // No block for a reply is passed, since this request has been armed to fail.
    TKDataProcessor::defaultProcessor().getGoogleTKWithText(secretText, {}, [&](const QString& r) { refused = r; });
    waitUntil([&] { return !refused.isEmpty(); }, 10000);
    qInstallMessageHandler(previous);
    const QString all = lines.join("\n");
    // The two expected messages show that the handler was really listening. Only then does the
    // absence of the text and the keys mean anything.
    EXPECT_TRUE(all.contains(QString::fromUtf8("\n返回正确参数 ~~~~ \n{\"code\":200"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QString::fromUtf8("\n返回错误参数 ~~~~ \nHTTP 503"))) << all.toStdString();
    EXPECT_FALSE(all.contains("4711"));
    EXPECT_FALSE(all.contains(Config::string("translation/baiduSecretKey")));
    EXPECT_FALSE(all.contains(Config::string("translation/baiduAppId")));
    EXPECT_TRUE(all.contains("main thread"));  // the refused blocking call is reported, without content
}
