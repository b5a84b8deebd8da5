#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

class QNetworkReply;

// Why a request failed. Transport failures, time-outs, HTTP statuses outside 200-299,
// unaccepted content types and unreadable JSON all end in the failure block. A server whose
// TLS certificate the trust store refuses is UntrustedCertificate (a transport failure that a
// person can be told about). A reply larger than the client's bound is a Transport failure.
struct HttpError {
    enum class Kind { None, Transport, TimedOut, Cancelled, BadStatus, UnacceptableContentType, BadJson,
                      UntrustedCertificate };
    Kind kind = Kind::None;
    int statusCode = 0;
    QString description;

    [[nodiscard]] bool isError() const { return kind != Kind::None; }
};

// One request and, once it ended, its reply. Handed to the completion blocks and
// returned to the caller, who may keep it to read the reply or cancel.
class HttpOperation final {
public:
    HttpOperation() = default;
    // A large parsed reply still held here is taken apart on a worker thread.
    ~HttpOperation();
    HttpOperation(const HttpOperation&) = delete;
    HttpOperation& operator=(const HttpOperation&) = delete;

    [[nodiscard]] QUrl url() const { return m_url; }
    [[nodiscard]] QByteArray method() const { return m_method; }
    [[nodiscard]] QByteArray requestBody() const { return m_requestBody; }
    [[nodiscard]] QByteArray requestHeader(const QByteArray& name) const;
    [[nodiscard]] bool isFinished() const { return m_finished; }
    [[nodiscard]] int statusCode() const { return m_statusCode; }
    // The reply's content type without parameters, in lower case ("application/json").
    [[nodiscard]] QString mimeType() const { return m_mimeType; }
    [[nodiscard]] QByteArray responseHeader(const QByteArray& name) const;
    // The raw reply bytes (none when the reply was larger than the client's bound).
    [[nodiscard]] QByteArray responseData() const { return m_responseData; }
    [[nodiscard]] QVariant responseObject() const { return m_responseObject; }
    [[nodiscard]] HttpError error() const { return m_error; }

    // Ends the request; the failure block gets a Cancelled error unless it already ended.
    void cancel();

private:
    friend class HttpClient;
    friend struct HttpRequestRunner;

    QUrl m_url;
    QByteArray m_method;
    QByteArray m_requestBody;
    QList<QPair<QByteArray, QByteArray>> m_requestHeaders;
    QList<QPair<QByteArray, QByteArray>> m_responseHeaders;
    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
    bool m_finished = false;
    bool m_certificateRefused = false;
    bool m_tooLarge = false;
    bool m_parsedOffMain = false;
    int m_statusCode = 0;
    QString m_mimeType;
    QByteArray m_responseData;
    QVariant m_responseObject;
    HttpError m_error;
};
using HttpOperationPtr = std::shared_ptr<HttpOperation>;

// A multipart/form-data body under construction.
class MultipartFormData final {
public:
    MultipartFormData();
    void appendPartWithFormData(const QByteArray& data, const QString& name);
    void appendPartWithFileData(const QByteArray& data, const QString& name, const QString& fileName,
                                const QString& mimeType);
    [[nodiscard]] int partCount() const { return m_parts; }
    [[nodiscard]] QByteArray boundary() const { return m_boundary; }
    [[nodiscard]] QByteArray contentType() const;
    [[nodiscard]] QByteArray body() const;

private:
    QByteArray m_boundary;
    QByteArray m_body;
    int m_parts = 0;
};

// An HTTP client configuration: how requests are written and replies read. Copies are
// cheap; every request goes through the process's shared session and cookie store. May
// be used from any thread; the blocks always run on the main queue, exactly one of them
// per request.
//
// A reply body is read as it arrives and never beyond maxReplyBytes(): a Content-Length or a
// body past it aborts the request, which fails as a transport failure. JSON bodies larger
// than kParseOnMainBytes are parsed on a worker thread; the blocks still run on the main queue.
class HttpClient final {
public:
    enum class RequestFormat { Form, Json };
    enum class ResponseFormat { Json, Raw };
    // The bound of a reply body when neither the client nor the setting "net/maxReplyBytes" sets one.
    static constexpr qint64 kDefaultMaxReplyBytes = 4 * 1024 * 1024;
    // JSON bodies up to this size are parsed on the main thread (well under a millisecond).
    static constexpr qint64 kParseOnMainBytes = 64 * 1024;
    using Success = std::function<void(HttpOperation& operation, const QVariant& responseObject)>;
    using Failure = std::function<void(HttpOperation& operation, const HttpError& error)>;
    using BodyBuilder = std::function<void(MultipartFormData& formData)>;

    HttpClient();

    void setRequestFormat(RequestFormat format) { m_requestFormat = format; }
    void setResponseFormat(ResponseFormat format) { m_responseFormat = format; }
    // Accepted reply content types; an empty set accepts any.
    void setAcceptableContentTypes(const QSet<QString>& types) { m_acceptableContentTypes = types; }
    // Time-out: a request that falls silent this long, or whose reply has not ended this long after
    // it went out (its body sent; on the UI clock, see ClockTimer), fails as TimedOut. 0 means the
    // setting "net/timeoutMs" (60 s).
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // The largest reply body read, in bytes; 0 means the setting "net/maxReplyBytes"
    // (kDefaultMaxReplyBytes when unset or not above 0).
    void setMaxReplyBytes(qint64 bytes) { m_maxReplyBytes = bytes; }
    // With the JSON reader: a body that is not JSON is no failure; the success block gets an
    // invalid value and the bytes stay in responseData().
    void setLenientJson(bool lenient) { m_lenientJson = lenient; }
    // A POST or PUT that only reads (a lookup): like a GET, the network layer may send it a second
    // time when its connection closes before any reply byte (a kept-alive connection the server
    // closed just then). Off, such a request goes out once and fails there.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void setHeader(const QByteArray& name, const QByteArray& value) { m_headers.insert(name, value); }

    [[nodiscard]] RequestFormat requestFormat() const { return m_requestFormat; }
    [[nodiscard]] ResponseFormat responseFormat() const { return m_responseFormat; }
    [[nodiscard]] QSet<QString> acceptableContentTypes() const { return m_acceptableContentTypes; }
    [[nodiscard]] int timeoutMs() const;
    [[nodiscard]] qint64 maxReplyBytes() const;
    [[nodiscard]] bool lenientJson() const { return m_lenientJson; }
    [[nodiscard]] bool readOnly() const { return m_readOnly; }

    // Parameters go in the query for GET and DELETE, in the body for POST and PUT.
    HttpOperationPtr GET(const QUrl& url, const QVariantMap& parameters, Success success, Failure failure) const;
    HttpOperationPtr POST(const QUrl& url, const QVariantMap& parameters, Success success, Failure failure) const;
    // A multipart POST: the parameters as form parts, then whatever the builder appends.
    HttpOperationPtr POST(const QUrl& url, const QVariantMap& parameters, BodyBuilder builder, Success success,
                          Failure failure) const;
    HttpOperationPtr PUT(const QUrl& url, const QVariantMap& parameters, Success success, Failure failure) const;
    HttpOperationPtr DELETE(const QUrl& url, const QVariantMap& parameters, Success success, Failure failure) const;

    // Ends a request that could not be sent: failure gets error on the main queue, later.
    static HttpOperationPtr reportFailure(const QUrl& url, const QByteArray& method, const HttpError& error,
                                          Failure failure);

    // "a=1&b=x%20y": keys in order, nested maps as "a[b]", lists as "a[]".
    [[nodiscard]] static QByteArray queryString(const QVariantMap& parameters);
    // JSON text to a value, a top-level fragment ("1", "\"x\"") included; invalid on failure.
    [[nodiscard]] static QVariant parseJson(const QByteArray& data, QString* error = nullptr);
    [[nodiscard]] static QSet<QString> jsonContentTypes();

private:
    HttpOperationPtr send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                          const QByteArray& contentType, Success success, Failure failure) const;

    RequestFormat m_requestFormat = RequestFormat::Form;
    ResponseFormat m_responseFormat = ResponseFormat::Json;
    QSet<QString> m_acceptableContentTypes;
    int m_timeoutMs = 0;
    qint64 m_maxReplyBytes = 0;
    bool m_lenientJson = false;
    bool m_readOnly = false;
    QMap<QByteArray, QByteArray> m_headers;
};
