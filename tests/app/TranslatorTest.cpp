/*
 * Checks the text translator against a small HTTP server that runs inside the test process and
 * records what it was sent. A test starts a FakeService with a canned reply, points the service
 * address in Config at the server's port, and makes the blocking call through onWorker. The
 * callback's models, the returned text and the recorded request are then compared with the
 * expected values. Other tests need no server: they check refused language pairs, a missing
 * address and how text is cut between two markers.
 */
#include "translation/TKLanguageModel.h"
#include "translation/TKTranslator.h"

#include "platform/foundation/Config.h"

#include "QtPrinters.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <future>

namespace {

// The blocking translation serves worker callers: run it on one.
template <class F>
auto onWorker(F f)
{
    // The async policy forces a new thread, and get() holds the caller until the function has
    // finished. A lambda may therefore capture the test's locals by reference, and the test can
    // read them afterwards without a lock.
    return std::async(std::launch::async, std::move(f)).get();
}

// A tiny HTTP server on 127.0.0.1 in its own thread (the translator blocks the caller's).
class FakeService final : public QThread {
public:
    explicit FakeService(QByteArray body, QByteArray contentType = "application/json")
        : m_body(std::move(body)), m_contentType(std::move(contentType))
    {
        moveToThread(this);
    }
    ~FakeService() override
    {
        // quit() ends exec() in run(), and wait() holds on until run() has returned, so the
        // members that thread uses outlive it.
        quit();
        wait();
    }
    quint16 start()
    {
        // The base class's start() launches run(); this method then polls until run() has
        // published a port, so a caller never gets 0.
        QThread::start();
        while (m_port.loadAcquire() == 0)
            QThread::msleep(1);
        return quint16(m_port.loadAcquire());
    }
    QList<QByteArray> requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }

protected:
    void run() override
    {
        // The server is created inside run() so that it and its sockets belong to this thread,
        // whose exec() delivers their signals. Port 0 asks the system for a free one.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            QTcpSocket* socket = server.nextPendingConnection();
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    return;
                qsizetype length = 0;
                for (const QByteArray& line : buffer->left(headerEnd).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                // Without a Content-Length header the length stays 0 and the request ends at the
                // blank line. The 4 is the CR LF CR LF: with headerEnd at 120 and a body of 30,
                // 154 bytes are needed.
                if (buffer->size() < headerEnd + 4 + length)
                    return;
                {
                    // Recorded before the reply goes out, so a client that has its answer finds
                    // its request in requests().
                    QMutexLocker lock(&m_mutex);
                    m_requests.append(*buffer);
                }
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType + "\r\nContent-Length: "
                              + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
                socket->disconnectFromHost();
            });
        });
        m_port.storeRelease(server.serverPort());
        exec();
    }

private:
    QByteArray m_body;
    QByteArray m_contentType;
    QAtomicInt m_port{0};
    mutable QMutex m_mutex;
    QList<QByteArray> m_requests;
};

TEST(TranslatorTest, PairsNoServiceHandles)
{
    int calls = 0;
    const auto count = [&](const TKTranslationModel&) { ++calls; };
    EXPECT_EQ(TKTranslator::sharedTranslator().translationWithText("hi", "ENG", "XXX", count), TKTranslator::kNotSupported);
    EXPECT_EQ(TKTranslator::sharedTranslator().translationWithText("hi", QString(), "ENG", count), TKTranslator::kNotSupported);
    EXPECT_EQ(calls, 0);
}

TEST(TranslatorTest, BaiduLegSignsAndParses)
{
    FakeService service(R"({"from":"en","to":"jp","trans_result":[{"src":"Hello & you","dst":"こんにちは"}]})");
    const quint16 port = service.start();
    Config::setOverride("translation/baiduBase", QStringLiteral("http://127.0.0.1:%1").arg(port));
    Config::setOverride("translation/baiduAppId", "20170000000000001");
    Config::setOverride("translation/baiduSecretKey", "secret");
    QList<TKTranslationModel> models;
    const QString result = onWorker([&] {
        return TKTranslator::sharedTranslator().translationWithText(
            "Hello & you", "ENG", "JPN", [&](const TKTranslationModel& m) { models.append(m); });
    });
    EXPECT_EQ(result, QString::fromUtf8("こんにちは"));
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(models.first().srcText, "Hello & you");
    EXPECT_EQ(models.first().srcLanguageCode, "en");
    EXPECT_EQ(models.first().dstLanguageCode, "jp");
    EXPECT_EQ(models.first().dstText, QString::fromUtf8("こんにちは"));

    ASSERT_EQ(service.requests().size(), 1);
    const QByteArray request = service.requests().first();
    EXPECT_TRUE(request.startsWith("POST /api/trans/vip/translate "));
    const QUrlQuery form(QString::fromUtf8(request.mid(request.indexOf("\r\n\r\n") + 4)));
    // The ampersand in the text shows that the value is percent-encoded: sent as it is, it would
    // end the q field early.
    EXPECT_EQ(form.queryItemValue("q", QUrl::FullyDecoded), "Hello & you");
    EXPECT_EQ(form.queryItemValue("from"), "en");
    EXPECT_EQ(form.queryItemValue("to"), "jp");
    const QString salt = form.queryItemValue("salt");
    bool numeric = false;
    salt.toInt(&numeric);
    EXPECT_TRUE(numeric) << salt.toStdString();
    // The signature is the hex MD5 of app id, text, salt and key joined in that order. The text
    // goes in as it was given, not percent-encoded, and toHex() gives lower case, which the
    // comparison requires.
    const QString expectedSign = QString::fromLatin1(
        QCryptographicHash::hash(("20170000000000001Hello & you" + salt + "secret").toUtf8(), QCryptographicHash::Md5)
            .toHex());
    EXPECT_EQ(form.queryItemValue("sign"), expectedSign);
}

TEST(TranslatorTest, ErrorReplyGivesAnEmptyTranslation)
{
    FakeService service(R"({"error_code":"54001","error_msg":"Invalid Sign"})");
    Config::setOverride("translation/baiduBase", QStringLiteral("http://127.0.0.1:%1").arg(service.start()));
    int calls = 0;
    QString dst = "unset";
    const QString result = onWorker([&] {
        return TKTranslator::sharedTranslator().translationWithText(
            "x", "CHS", "ENG", [&](const TKTranslationModel& m) { ++calls; dst = m.dstText; });
    });
    EXPECT_EQ(result, "");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dst, "");
}

TEST(TranslatorTest, NoServiceAddressIsATransportFailure)
{
    Config::setOverride("translation/baiduBase", QString());
    int calls = 0;
    // Unlike an error reply, which reaches the callback with an empty text, a call with nowhere to
    // go does not run it; both return an empty string.
    EXPECT_EQ(onWorker([&] {
                  return TKTranslator::sharedTranslator().translationWithText("x", "CHS", "ENG",
                                                                              [&](const auto&) { ++calls; });
              }),
              "");
    EXPECT_EQ(calls, 0);
}

TEST(TranslatorTest, PiecesBetweenMarkers)
{
    using T = TKTranslator;
    EXPECT_EQ(T::componentsSeparatedFromString("TRANSLATED_TEXT='", "';", "a TRANSLATED_TEXT='hi'; b TRANSLATED_TEXT='yo';"),
              QStringList({"hi", "yo"}));
    // The text after the second start marker has no end marker, so b is dropped and only a comes
    // out.
    EXPECT_EQ(T::componentsSeparatedFromString("<", ">", "x <a> <b"), QStringList({"a"}));
    // A start marker that never occurs gives an empty list; an empty marker gives none at all.
    EXPECT_EQ(T::componentsSeparatedFromString("<", ">", "none"), QStringList());
    EXPECT_EQ(T::componentsSeparatedFromString("", ">", "<a>"), std::nullopt);
    EXPECT_EQ(T::componentsSeparatedFromString("<", "", "<a>"), std::nullopt);
    EXPECT_EQ(T::componentsSeparatedFromString(QString(), QString(), "<a>"), std::nullopt);
}

}  // namespace
