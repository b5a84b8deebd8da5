/*
 * Turns a method, a URL and parameters into one HTTP request and at most one call of a success or
 * failure block. The verb methods encode the parameters as a query, form, JSON or multipart body
 * and pass it to send(), which copies the client's settings and starts the runner on the main
 * thread. The reply then goes through take, read and parse to finish, and these steps share their
 * state through the HttpOperation. An error stored there by an earlier step makes parse go
 * straight to finish, which picks the block by it.
 */
#include "platform/net/HttpClient.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Resources.h"
#include "platform/foundation/Values.h"
#include "platform/net/NetworkSession.h"
#include "platform/net/ReplyReadBuffer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSslError>

#include <algorithm>

namespace {

constexpr int kDefaultTimeoutMs = 60000;
// What the network layer may hold of a reply before it is read.
constexpr qint64 kReadBufferBytes = 256 * 1024;

QByteArray escape(const QString& text)
{
    // Everything but the unreserved characters, "/" and "?" is escaped, so "&", "=" and "+"
    // inside a value cannot be taken for separators.
    return QUrl::toPercentEncoding(text, QByteArrayLiteral("/?"));
}

// Flattens nested parameters into pairs by recursion, building bracketed keys. A map a holding b =
// "1" and a list c of "2" and "3" give a%5Bb%5D=1, c%5B%5D=2 and c%5B%5D=3, since escape() encodes
// the brackets too. An empty map or list adds no pair at all.
void appendPairs(const QString& key, const QVariant& value, QList<QByteArray>& out)
{
    if (Values::isMap(value)) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            appendPairs(key.isEmpty() ? it.key() : key + QLatin1Char('[') + it.key() + QLatin1Char(']'), it.value(), out);
        return;
    }
    // A byte array is kept out of this branch so that it is sent as one UTF-8 text value.
    if (Values::isList(value) && value.typeId() != QMetaType::QByteArray) {
        for (const QVariant& item : value.toList())
            appendPairs(key + QStringLiteral("[]"), item, out);
        return;
    }
    // An invalid value leaves the bare key without "=", which the multipart POST later turns into
    // a part with an empty body.
    if (!value.isValid()) {
        out << escape(key);
        return;
    }
    const QString text = value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                                : Values::string(value);
    out << escape(key) + '=' + escape(text);
}

// A header parameter value inside double quotes, as browsers write form parts.
QByteArray quoted(const QString& text)
{
    // A quote or line break in a name would otherwise end the parameter or the header line early:
    // a"b is written as "a%22b".
    QByteArray out = text.toUtf8();
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + out + '"';
}

QByteArray randomHex(int bytes)
{
    // The bytes may start uninitialized because the loop writes each of them. The hex text is
    // twice as long, so 8 bytes give 16 characters.
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char& c : raw)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return raw.toHex();
}

// Methods the network layer may send a second time by itself.
bool mayBeSentAgain(const QByteArray& method)
{
    // The comparison is exact, so a lower-case "get" would count as a method that goes out only
    // once.
    return method == "GET" || method == "HEAD";
}

// A request body that the network layer can read once and never rewind. On a connection that
// closes before any reply byte, Qt sends a request again by itself (it takes the connection for a
// stale kept-alive one), rewinding its body first; with this body that rewind fails, so the
// request ends with ContentReSendError instead of reaching the server a second time.
class OnceOnlyBody final : public QIODevice {
public:
    OnceOnlyBody(const QByteArray& data, QObject* parent)
        : QIODevice(parent)
        , m_data(data)
    {
        // Unbuffered, so that QIODevice keeps no bytes of its own and m_read alone tells how much
        // of the body has gone out.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] qint64 bytesAvailable() const override { return m_data.size() - m_read; }
    bool reset() override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // The last read is cut to what remains. After that the count is 0 and -1 reports the end,
        // because 0 from a sequential device would mean that more may still come.
        const qint64 count = std::min<qint64>(maxSize, m_data.size() - m_read);
        if (count <= 0)
            return -1;
        std::copy_n(m_data.constData() + m_read, count, data);
        m_read += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

QString statusReason(int status)
{
    switch (status) {
    case 400: return QStringLiteral("bad request");
    case 401: return QStringLiteral("unauthorized");
    case 403: return QStringLiteral("forbidden");
    case 404: return QStringLiteral("not found");
    case 405: return QStringLiteral("method not allowed");
    case 408: return QStringLiteral("request timed out");
    case 413: return QStringLiteral("request too large");
    case 500: return QStringLiteral("internal server error");
    case 502: return QStringLiteral("bad gateway");
    case 503: return QStringLiteral("service unavailable");
    default: return QStringLiteral("status %1").arg(status);
    }
}

}  // namespace

// The main-thread half of a request: starts it and turns the reply into one block call.
struct HttpRequestRunner {
    static void finish(const HttpOperationPtr& op, const HttpClient::Success& success,
                       const HttpClient::Failure& failure)
    {
        // The flag is set before a block runs, so a second arrival here, even from inside that
        // block, calls nothing.
        if (op->m_finished)
            return;
        op->m_finished = true;
        // No error means success even when the response object was never filled in, as with an
        // empty JSON body.
        if (op->m_error.isError()) {
            if (failure)
                failure(*op, op->m_error);
        } else if (success) {
            success(*op, op->m_responseObject);
        }
    }

    static void fail(const HttpOperationPtr& op, HttpError::Kind kind, const QString& description,
                     const HttpClient::Success& success, const HttpClient::Failure& failure)
    {
        op->m_error = HttpError{kind, op->m_statusCode, Resources::mainBundleText(description)};
        finish(op, success, failure);
    }

    static void start(const HttpOperationPtr& op, const HttpClient& client, const QByteArray& contentType,
                      HttpClient::Success success, HttpClient::Failure failure)
    {
        // A cancel that came before this ran on the main thread found no reply to abort; the flag
        // is all it left behind.
        if (op->m_cancelled)
            return fail(op, HttpError::Kind::Cancelled, QStringLiteral("cancelled"), success, failure);
        // QNetworkAccessManager also opens local files and resources, so the scheme is limited to
        // the two that give an HTTP reply.
        const QString scheme = op->m_url.scheme().toLower();
        if (!op->m_url.isValid() || op->m_url.host().isEmpty()
            || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            // Reported on a later turn of the run loop, as any other failure.
            Dispatch::asyncMain([op, success, failure] {
                fail(op, HttpError::Kind::Transport, QStringLiteral("unsupported URL"), success, failure);
            });
            return;
        }
        QNetworkRequest request(op->m_url);
        for (const auto& [name, value] : op->m_requestHeaders)
            request.setRawHeader(name, value);
        if (!contentType.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        // This one counts only the time in which no bytes move; a slow but steady reply never
        // trips it, hence the separate deadline below.
        request.setTransferTimeout(client.timeoutMs());
        QNetworkAccessManager& manager = NetworkSession::current().manager();
        QNetworkReply* reply = nullptr;
        if (mayBeSentAgain(op->m_method) || client.readOnly()) {
            reply = manager.sendCustomRequest(request, op->m_method, op->m_requestBody);
        } else {
            // Anything else may change what the server holds (a payment, a message): unless the
            // client says it only reads, it goes out once, streamed from a body that cannot be read twice.
            auto* body = new OnceOnlyBody(op->m_requestBody, nullptr);
            // A sequential body cannot tell Qt its size, so the length has to be given when
            // buffering is turned off.
            request.setHeader(QNetworkRequest::ContentLengthHeader, op->m_requestBody.size());
            // Without this attribute Qt would copy the body into a buffer of its own, which it can
            // rewind, and OnceOnlyBody would have no effect.
            request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
            reply = manager.sendCustomRequest(request, op->m_method, body);
            // The body must last as long as Qt reads from it. It is created before there is a
            // reply to own it, so ownership is handed over here and it is deleted with the reply.
            body->setParent(reply);
        }
        op->m_reply = reply;
        // However steadily its bytes come, a reply not ended by the time-out fails as timed out.
        endReplyAtDeadline(reply, client.timeoutMs());
        const qint64 limit = client.maxReplyBytes();
        // The network layer holds at most this much that has not been read yet.
        limitReplyReadBuffer(reply, std::min<qint64>(limit + 1, kReadBufferBytes));
        // Left unignored, so the request fails; the failure names the refused certificate.
        QObject::connect(reply, &QNetworkReply::sslErrors, reply, [op](const QList<QSslError>&) {
            op->m_certificateRefused = true;
        });
        // A reply that announces more than the bound is not read at all.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [op, reply, limit] {
            // A chunked reply announces no length; then only the count kept in take() enforces the
            // bound.
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > limit)
                refuse(op, reply);
        });
        // The body is taken as it comes, so it is held once, and reading stops past the bound.
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [op, reply, limit] { take(op, reply, limit); });
        // The handler runs after start() has returned, when the client behind the reference may be
        // gone, so it works on a copy.
        const HttpClient config = client;
        QObject::connect(reply, &QNetworkReply::finished, reply, [op, reply, config, limit, success, failure] {
            // Deleted later, not now, because the reply is still emitting this signal and the
            // steps below read from it.
            reply->deleteLater();
            // Collects the bytes that arrived since the last readyRead. It comes before read(),
            // which judges the body by its size and emptiness.
            take(op, reply, limit);
            read(op, reply, config);
            parse(op, config, success, failure);
        });
    }

    static void take(const HttpOperationPtr& op, QNetworkReply* reply, qint64 limit)
    {
        // Once refused, the body stays empty whatever still arrives. A reply that has been aborted
        // is closed and cannot be read.
        if (op->m_tooLarge || !reply->isOpen())
            return;
        const qint64 available = reply->bytesAvailable();
        if (available <= 0)
            return;
        // One byte past the bound is enough to tell a body that is too long from one that just
        // fits: with a limit of 100 and 90 bytes held, at most 11 are read.
        op->m_responseData += reply->read(std::min(available, limit + 1 - op->m_responseData.size()));
        if (op->m_responseData.size() > limit)
            refuse(op, reply);
    }

    static void refuse(const HttpOperationPtr& op, QNetworkReply* reply)
    {
        // Both the announced length and the counted bytes can lead here; only the first call logs
        // and queues the abort.
        if (op->m_tooLarge)
            return;
        op->m_tooLarge = true;
        op->m_responseData.clear();
        op->m_responseData.squeeze();
        qWarning().noquote() << "http:" << op->m_url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)
                             << "replied with more than the bound; the request is ended";
        // Ended on the next turn, out of the network layer's own signal (which may still report
        // the reply's status): abort() emits finished, whose handler reports the failure. Until
        // then nothing more is taken, and the network layer holds at most its read buffer.
        QMetaObject::invokeMethod(
            reply,
            [reply] {
                // The reply may have finished by itself before this turn; its handler then reports
                // the refusal without an abort.
                if (!reply->isRunning())
                    return;
                reply->abort();
            },
            Qt::QueuedConnection);
    }

    static void read(const HttpOperationPtr& op, QNetworkReply* reply, const HttpClient& config)
    {
        // A missing attribute converts to 0, so status 0 means that no HTTP status was received.
        op->m_statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        op->m_responseHeaders = reply->rawHeaderPairs();
        const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        // Parameters and case are removed for the comparison below: "Application/JSON;
        // charset=utf-8" becomes "application/json".
        op->m_mimeType = QString::fromLatin1(type.split(';').first().trimmed()).toLower();

        // Asked before the network error, because refuse() ends the reply with abort() and that
        // would be reported as a time-out further down.
        if (op->m_tooLarge && !op->m_cancelled) {
            op->m_error = {HttpError::Kind::Transport, 0,
                           QStringLiteral("The reply is larger than %1 bytes.").arg(config.maxReplyBytes())};
            return;
        }
        const auto error = reply->error();
        // Qt numbers connection, TLS and proxy errors below ContentAccessDenied, and errors about
        // the content or the server from there up. A 404 is therefore no transport error and is
        // reported by its status.
        const bool transportError = error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
        // ContentReSendError lies above that border but comes without a status, so the second half
        // of the test catches it.
        if (transportError || (op->m_statusCode == 0 && error != QNetworkReply::NoError)) {
            // A cancel by the caller also arrives as OperationCanceledError, so it must be asked
            // about before the time-out.
            if (op->m_cancelled)
                op->m_error = {HttpError::Kind::Cancelled, 0, QStringLiteral("cancelled")};
            else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
                op->m_error = {HttpError::Kind::TimedOut, 0, QStringLiteral("The request timed out.")};
            else if (op->m_certificateRefused)
                op->m_error = {HttpError::Kind::UntrustedCertificate, 0, reply->errorString()};
            else if (error == QNetworkReply::ContentReSendError)
                op->m_error = {HttpError::Kind::Transport, 0, QStringLiteral("The connection closed before the reply.")};
            else
                op->m_error = {HttpError::Kind::Transport, 0, reply->errorString()};
            return;
        }
        // The reply may have been complete when the cancel came; it still ends as cancelled, here
        // with its real status.
        if (op->m_cancelled) {
            op->m_error = {HttpError::Kind::Cancelled, op->m_statusCode, QStringLiteral("cancelled")};
            return;
        }
        // Only 2xx passes, so a 304 or a redirect that was not followed is a failure as well.
        if (op->m_statusCode < 200 || op->m_statusCode > 299) {
            op->m_error = {HttpError::Kind::BadStatus, op->m_statusCode,
                           QStringLiteral("Request failed: %1 (%2)").arg(statusReason(op->m_statusCode)).arg(op->m_statusCode)};
            return;
        }
        const QSet<QString> accepted = config.acceptableContentTypes();
        // An empty set accepts any type. A reply with neither a type nor a body passes too, as a
        // 204 usually has neither.
        if (!accepted.isEmpty() && !accepted.contains(op->m_mimeType)
            && !(op->m_mimeType.isEmpty() && op->m_responseData.isEmpty())) {
            op->m_error = {HttpError::Kind::UnacceptableContentType, op->m_statusCode,
                           QStringLiteral("Request failed: unacceptable content-type: %1").arg(op->m_mimeType)};
            return;
        }
        if (config.responseFormat() == HttpClient::ResponseFormat::Raw)
            op->m_responseObject = op->m_responseData;
    }

    // The JSON reader's step, then the block: a large body is parsed on a worker thread.
    static void parse(const HttpOperationPtr& op, const HttpClient& config, const HttpClient::Success& success,
                      const HttpClient::Failure& failure)
    {
        // An empty body (or the single space some servers send) is no object, and no error.
        if (op->m_error.isError() || config.responseFormat() != HttpClient::ResponseFormat::Json
            || op->m_responseData.isEmpty() || op->m_responseData == " ")
            return finish(op, success, failure);
        const bool lenient = config.lenientJson();
        // Up to this size the block is called from within the finished handler; a larger body gets
        // its call on a later turn.
        if (op->m_responseData.size() <= HttpClient::kParseOnMainBytes) {
            QString parseError;
            const QVariant value = HttpClient::parseJson(op->m_responseData, &parseError);
            apply(op, value, parseError, lenient);
            return finish(op, success, failure);
        }
        // The worker parses its own handle on the bytes and leaves the operation's fields alone;
        // they are written only after the return to the main thread.
        Dispatch::asyncGlobal([op, data = op->m_responseData, lenient, success, failure] {
            QString parseError;
            QVariant value = HttpClient::parseJson(data, &parseError);
            Dispatch::asyncMain([op, value, parseError, lenient, success, failure]() mutable {
                op->m_parsedOffMain = true;
                // A cancel during parsing finds a reply that has already finished, so nothing but
                // this check would notice it.
                if (op->m_cancelled)
                    op->m_error = {HttpError::Kind::Cancelled, op->m_statusCode, QStringLiteral("cancelled")};
                else
                    apply(op, value, parseError, lenient);
                // The operation holds the value from here; it takes it apart off this thread.
                value = QVariant();
                finish(op, success, failure);
            });
        });
    }

    static void apply(const HttpOperationPtr& op, const QVariant& value, const QString& parseError, bool lenient)
    {
        op->m_responseObject = value;
        // parseJson keeps JSON null valid, so an invalid value stands for a failed parse. A
        // lenient client receives that invalid value through its success block.
        if (!value.isValid() && !lenient) {
            op->m_error = {HttpError::Kind::BadJson, op->m_statusCode,
                           QStringLiteral("The data couldn't be read because it isn't in the correct format. (%1)")
                               .arg(parseError)};
        }
    }
};

HttpOperation::~HttpOperation()
{
    // Taking a tree of that size apart costs as long as building it: not on the main thread.
    if (m_parsedOffMain && m_responseObject.isValid() && QCoreApplication::instance())
        Dispatch::asyncGlobal([value = std::move(m_responseObject)] {});
}

// Header names are compared without regard to case, as HTTP defines them. The first match wins,
// and an absent header looks the same as an empty one.
QByteArray HttpOperation::requestHeader(const QByteArray& name) const
{
    for (const auto& [key, value] : m_requestHeaders) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Looks through what read() stored, so it finds nothing until the reply has finished.
QByteArray HttpOperation::responseHeader(const QByteArray& name) const
{
    for (const auto& [key, value] : m_responseHeaders) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

void HttpOperation::cancel()
{
    // Set before the abort, because abort() emits finished and read() needs the flag to tell a
    // cancel from a time-out. The failure block is called from there, not from here.
    m_cancelled = true;
    Dispatch::onMain([reply = m_reply] {
        if (reply)
            reply->abort();
    });
}

MultipartFormData::MultipartFormData()
    : m_boundary("Boundary+" + randomHex(8).toUpper())
{
}

void MultipartFormData::appendPartWithFormData(const QByteArray& data, const QString& name)
{
    // Each part opens with the boundary line and closes with a line break that is not part of its
    // data, so the data goes in unchanged, with any line breaks of its own.
    m_body += "--" + m_boundary + "\r\n";
    m_body += "Content-Disposition: form-data; name=" + quoted(name) + "\r\n\r\n";
    m_body += data + "\r\n";
    ++m_parts;
}

void MultipartFormData::appendPartWithFileData(const QByteArray& data, const QString& name,
                                               const QString& fileName, const QString& mimeType)
{
    m_body += "--" + m_boundary + "\r\n";
    m_body += "Content-Disposition: form-data; name=" + quoted(name) + "; filename=" + quoted(fileName) + "\r\n";
    // Line breaks are removed so that the type cannot start another header line.
    m_body += "Content-Type: " + mimeType.toUtf8().replace('\r', "").replace('\n', "") + "\r\n\r\n";
    m_body += data + "\r\n";
    ++m_parts;
}

QByteArray MultipartFormData::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

QByteArray MultipartFormData::body() const
{
    // The closing boundary goes onto a copy, so more parts can be added after a call and the next
    // call still ends correctly.
    return m_body + "--" + m_boundary + "--\r\n";
}

HttpClient::HttpClient()
    : m_acceptableContentTypes(jsonContentTypes())
{
}

int HttpClient::timeoutMs() const
{
    // The client's own value comes first, then the configuration, then the default. Zero or less
    // falls through at each step, so the result is always positive and a time-out cannot be turned
    // off.
    if (m_timeoutMs > 0)
        return m_timeoutMs;
    const int configured = Config::integer(QStringLiteral("net/timeoutMs"), kDefaultTimeoutMs);
    return configured > 0 ? configured : kDefaultTimeoutMs;
}

qint64 HttpClient::maxReplyBytes() const
{
    // Falls back in the same order as timeoutMs(). The configured value is read as an int, so a
    // larger bound can only be set on the client.
    if (m_maxReplyBytes > 0)
        return m_maxReplyBytes;
    const int configured = Config::integer(QStringLiteral("net/maxReplyBytes"), int(kDefaultMaxReplyBytes));
    return configured > 0 ? configured : kDefaultMaxReplyBytes;
}

QSet<QString> HttpClient::jsonContentTypes()
{
    return {QStringLiteral("application/json"), QStringLiteral("text/json"), QStringLiteral("text/javascript")};
}

// A QVariantMap is sorted by key, so equal parameters give the same text: b = "&" and a = "x y"
// become a=x%20y&b=%26.
QByteArray HttpClient::queryString(const QVariantMap& parameters)
{
    QList<QByteArray> pairs;
    appendPairs(QString(), parameters, pairs);
    return pairs.join('&');
}

QVariant HttpClient::parseJson(const QByteArray& data, QString* error)
{
    const QByteArray trimmed = data.trimmed();
    if (trimmed.startsWith('{') || trimmed.startsWith('['))
        return Values::fromJson(trimmed, error);
    // A fragment: parse it as the only element of an array.
    QJsonParseError parseError;
    // The text 42 is read as [42] and gives 42. The text 1,2 becomes a valid array of two and
    // blank text an empty one, so the size check is what refuses them.
    const QJsonDocument doc = QJsonDocument::fromJson('[' + trimmed + ']', &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                  : QStringLiteral("not one JSON value");
        return {};
    }
    const QVariant value = doc.array().first().toVariant();
    // JSON null is a value; keep it distinguishable from a failure.
    return value.isValid() ? value : QVariant::fromValue(nullptr);
}

HttpOperationPtr HttpClient::send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                                  const QByteArray& contentType, Success success, Failure failure) const
{
    auto op = std::make_shared<HttpOperation>();
    op->m_url = url;
    op->m_method = method;
    op->m_requestBody = body;
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it)
        op->m_requestHeaders.append({it.key(), it.value()});
    if (!contentType.isEmpty())
        op->m_requestHeaders.append({QByteArrayLiteral("Content-Type"), contentType});
    // Copied, so that changing or destroying the client after this call does not affect a request
    // that is still to start.
    const HttpClient config = *this;
    Dispatch::onMain([op, config, contentType, success = std::move(success), failure = std::move(failure)] {
        HttpRequestRunner::start(op, config, contentType, success, failure);
    });
    return op;
}

HttpOperationPtr HttpClient::reportFailure(const QUrl& url, const QByteArray& method, const HttpError& error,
                                          Failure failure)
{
    auto op = std::make_shared<HttpOperation>();
    op->m_url = url;
    op->m_method = method;
    op->m_error = error;
    // Deferred even though the error is known, so the caller holds the returned operation before
    // its block runs. With no success block to pass, an error value that is not an error calls
    // nothing.
    Dispatch::asyncMain([op, failure = std::move(failure)] { HttpRequestRunner::finish(op, nullptr, failure); });
    return op;
}

namespace {

QUrl withQuery(const QUrl& url, const QByteArray& query)
{
    if (query.isEmpty())
        return url;
    // The query is already percent-encoded, so it is joined to the encoded URL and its escapes are
    // not encoded twice: /p?a=1 with b=2 becomes /p?a=1&b=2.
    QByteArray encoded = url.toEncoded();
    encoded += (url.hasQuery() ? '&' : '?') + query;
    return QUrl::fromEncoded(encoded);
}

}  // namespace

HttpOperationPtr HttpClient::GET(const QUrl& url, const QVariantMap& parameters, Success success,
                                 Failure failure) const
{
    return send("GET", withQuery(url, queryString(parameters)), {}, {}, std::move(success), std::move(failure));
}

// The parameters travel in the URL as for GET, but the request goes out once only unless the
// client is marked as reading.
HttpOperationPtr HttpClient::DELETE(const QUrl& url, const QVariantMap& parameters, Success success,
                                    Failure failure) const
{
    return send("DELETE", withQuery(url, queryString(parameters)), {}, {}, std::move(success), std::move(failure));
}

HttpOperationPtr HttpClient::POST(const QUrl& url, const QVariantMap& parameters, Success success,
                                  Failure failure) const
{
    if (m_requestFormat == RequestFormat::Json)
        return send("POST", url, Values::toJson(parameters), "application/json", std::move(success), std::move(failure));
    return send("POST", url, queryString(parameters), "application/x-www-form-urlencoded; charset=utf-8",
                std::move(success), std::move(failure));
}

// Encodes the body by the request format just as POST does, and is sent under the same once-only
// rule.
HttpOperationPtr HttpClient::PUT(const QUrl& url, const QVariantMap& parameters, Success success,
                                 Failure failure) const
{
    if (m_requestFormat == RequestFormat::Json)
        return send("PUT", url, Values::toJson(parameters), "application/json", std::move(success), std::move(failure));
    return send("PUT", url, queryString(parameters), "application/x-www-form-urlencoded; charset=utf-8",
                std::move(success), std::move(failure));
}

HttpOperationPtr HttpClient::POST(const QUrl& url, const QVariantMap& parameters, BodyBuilder builder,
                                  Success success, Failure failure) const
{
    MultipartFormData form;
    QList<QByteArray> pairs;
    appendPairs(QString(), parameters, pairs);
    // Form parts carry the unescaped key and value of each pair.
    for (const QByteArray& pair : pairs) {
        // escape() encodes any "=" inside a key or value, so the first one is the separator:
        // a=x%3Dy splits into a and x=y.
        const int eq = pair.indexOf('=');
        const QString key = QUrl::fromPercentEncoding(eq < 0 ? pair : pair.left(eq));
        const QByteArray value = eq < 0 ? QByteArray() : QByteArray::fromPercentEncoding(pair.mid(eq + 1));
        form.appendPartWithFormData(value, key);
    }
    // The caller's parts follow the plain parameters. The builder must run before body() is taken,
    // and it may be empty.
    if (builder)
        builder(form);
    // The type names the boundary that separates the parts, so it has to come from the same form
    // as the body.
    return send("POST", url, form.body(), form.contentType(), std::move(success), std::move(failure));
}
