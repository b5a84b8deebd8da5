// A picture and a voice message whose uploads are still running when the phone kills the app: a
// second run of this test binary sends them on a home of the test's choosing while the server holds
// both uploads, and is killed (SIGKILL). Started again on the same home, the app finds both
// messages, failed, and a resend uploads each from its local file and sends it once; a picture
// whose file is gone is not sent empty.
#include "DevServer.h"
#include "PeerProcess.h"
#include "TestSupport.h"

#include "chatdisplay/TOMessageFrameModel.h"
#include "chatdisplay/TOSingleChatCell.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/images/ImageView.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using testsupport::DevServer;
using testsupport::PeerProcess;
using testsupport::PeerSide;
using testsupport::waitUntil;

namespace {

const QString kHomeVariable = QStringLiteral("TAVRENDO_KILLED_UPLOAD_HOME");
const QString kUpload = QStringLiteral("/chat/uploadImage");

int heldUploads(DevServer& server)
{
    return server.control(QStringLiteral("GET"), QStringLiteral("held")).toObject().value(QStringLiteral("held")).toObject()
        .value(kUpload).toInt();
}

// How often the server got a chat event with this id from 10001.
int timesSent(DevServer& server, const QString& msgId)
{
    int times = 0;
    for (const QJsonValue& event : server.receivedEvents(10001)) {
        QJsonValue data = event.toObject().value(QStringLiteral("data"));
        if (data.isArray())
            data = data.toArray().first();
        if (data.toObject().value(QStringLiteral("msgId")).toString() == msgId)
            ++times;
    }
    return times;
}

}  // namespace

// The phone's side; runs only inside the process that the test starts.
TEST(KilledUploadPhone, DISABLED_Serve)
{
    if (!PeerSide::active())
        GTEST_SKIP() << "runs as the phone of the killed-upload test only";
    Sandbox::setHome(PeerSide::environment(kHomeVariable));
    ASSERT_TRUE(PeerSide::startSignedIn());
    TOChatMessageManager engine(QStringLiteral("10002"), QStringLiteral("1"));
    PeerSide::serve([&](const QString& command, const QString&) {
        if (command != QLatin1String("send"))
            return;
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // A recording as the chat screen leaves it: two seconds of silence.
        QByteArray wav("RIFF");
        wav += QByteArray::fromHex("a40c0000") + "WAVEfmt " + QByteArray::fromHex("1000000001000100401f0000803e000002001000");
        wav += "data" + QByteArray::fromHex("800c0000") + QByteArray(3200, '\0');
        const QString recording = QDir(Sandbox::documentsPath()).filePath(QStringLiteral("recording.wav"));
        QFile file(recording);
        if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size())
            return;
        file.close();
        engine.setSeconds(2);
        const auto shown = engine.creatMessageMdodelWithmessageType(3, picture, nullptr, {});
        const auto spoken = engine.creatMessageMdodelWithmessageType(16, recording, nullptr, {});
        PeerSide::report(QStringLiteral("uploading"), {{QStringLiteral("picture"), shown->msgId}, {QStringLiteral("voice"), spoken->msgId}});
    });
}

TEST(KilledUpload, APictureAndAVoiceAreFoundFailedAfterTheKillAndAResendSendsEachOnce)
{
    DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.applyToConfig();
    const QString home = QDir(Sandbox::home()).filePath(QStringLiteral("phone"));
    ASSERT_TRUE(QDir().mkpath(home));
    // Both uploads reach the server; their answers wait there until the phone is gone.
    server.control(QStringLiteral("POST"), QStringLiteral("failNext"),
                   {{QStringLiteral("path"), kUpload}, {QStringLiteral("hold"), true}, {QStringLiteral("count"), 2}});
    QStringList ids;
    {
        PeerProcess phone(QStringLiteral("KilledUploadPhone.DISABLED_Serve"));
        phone.setEnvironment(kHomeVariable, home);
        ASSERT_TRUE(phone.start(server, QStringLiteral("13800000001"))) << phone.log().toStdString();
        const auto sent = phone.ask(QStringLiteral("send"), QStringLiteral("uploading"));
        ASSERT_TRUE(sent) << phone.log().toStdString();
        ids << sent.value(QStringLiteral("picture")).toString() << sent.value(QStringLiteral("voice")).toString();
        ASSERT_TRUE(waitUntil([&] { return heldUploads(server) == 2; }, 15000)) << server.log().toStdString();
        phone.kill();
    }
    server.control(QStringLiteral("POST"), QStringLiteral("release"), {{QStringLiteral("path"), kUpload}});

    // Started again on the same home.
    Sandbox::setHome(home);
    ASSERT_TRUE(testsupport::signInDemoUser(QStringLiteral("13800000001")));
    ASSERT_TRUE(testsupport::connectClientSocket(5000));
    auto store = TOSQDBMessageDataModel::sharedInstance();
    TOChatMessageManager engine(QStringLiteral("10002"), QStringLiteral("1"));
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        const auto rows = store->queryDataFromDataBaseWithmsgId(id);
        ASSERT_EQ(rows.size(), 1) << "lost at the kill";
        const auto message = rows.first();
        // Its bubble shows it failed, with no spinner.
        TOSingleChatCell cell;
        cell.setMessageFrame(std::make_shared<TOMessageFrameModel>(message));
        EXPECT_FALSE(cell.activityIndicatorView->isAnimating());
        EXPECT_TRUE(!cell.statusImageView->isHidden() && !cell.statusImageView->image().isNull());

        // The chat screen marks the resend, then the engine uploads the local file and sends.
        message->isHide = false;
        message->sendStatus = 2;
        store->upDataToDataBaseWithmessageModel(*message);
        std::shared_ptr<TOMessageModel> ended;
        engine.reSendMessage(message, [&](const std::shared_ptr<TOMessageModel>& m) { ended = m; });
        ASSERT_TRUE(waitUntil([&] { return ended != nullptr; }, 15000));
        EXPECT_EQ(message->sendStatus, 1);
        const QString address = message->messageType == QLatin1String("3")
            ? message->content
            : Values::fromJson(message->content.toUtf8()).toMap().value(QStringLiteral("url")).toString();
        EXPECT_TRUE(address.startsWith(server.baseUrl())) << address.toStdString();
        EXPECT_EQ(timesSent(server, id), 1);
        const auto stored = store->queryDataFromDataBaseWithmsgId(id);
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored.first()->sendStatus, 1);
        EXPECT_EQ(stored.first()->content, message->content);
        // The engine of the new start has no length: the voice goes out with its own.
        if (message->messageType == QLatin1String("16")) {
            EXPECT_EQ(Values::describe(Values::fromJson(message->content.toUtf8()).toMap().value(QStringLiteral("time"))),
                      QStringLiteral("2"));
        }
    }
    // The picture's local copy goes once the server has it.
    EXPECT_TRUE(QDir(QDir(Sandbox::documentsPath()).filePath(QStringLiteral("ChatPicture")))
                    .entryList(QDir::Files).isEmpty());

    // A picture whose copy is gone is not sent without it: the resend fails.
    auto lost = store->queryDataFromDataBaseWithmsgId(ids.first()).first();
    lost->msgId = QStringLiteral("NO-COPY");
    lost->content.clear();
    lost->sendStatus = 2;
    store->upDataToDataBaseWithmessageModel(*lost);
    std::shared_ptr<TOMessageModel> ended;
    engine.reSendMessage(lost, [&](const std::shared_ptr<TOMessageModel>& m) { ended = m; });
    ASSERT_TRUE(waitUntil([&] { return ended != nullptr; }, 15000));
    EXPECT_EQ(lost->sendStatus, 0);
    EXPECT_TRUE(lost->isHide);
    EXPECT_EQ(timesSent(server, lost->msgId), 0);
}
