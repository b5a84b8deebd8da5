#include "translation/TKDataProcessor.h"

#include "translation/TKLanguageModel.h"

#include "platform/foundation/Config.h"
#include "platform/net/HttpClient.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

QString tkReason(const HttpError& error)
{
    switch (error.kind) {
    case HttpError::Kind::TimedOut:
        return QStringLiteral("timed out");
    case HttpError::Kind::BadStatus:
        return QStringLiteral("HTTP %1").arg(error.statusCode);
    case HttpError::Kind::BadJson:
    case HttpError::Kind::UnacceptableContentType:
        return QStringLiteral("unreadable reply");
    case HttpError::Kind::Cancelled:
        return QStringLiteral("cancelled");
    default:
        return QStringLiteral("no connection");
    }
}

// printOutcome: the reply, or the kind of the error, goes to the console.
void tkSend(bool post, const QString& address, const QVariantMap& parameters, TKDataProcessor::Completion completion,
            TKDataProcessor::Failure failure, bool printOutcome)
{
    const QUrl url(address);
    auto success = [completion, printOutcome](HttpOperation&, const QVariant& reply) {
        if (printOutcome)
            qInfo("\n返回正确参数 ~~~~ \n%s", QJsonDocument::fromVariant(reply).toJson(QJsonDocument::Compact).constData());
        if (completion)
            completion(reply);
    };
    // The error is printed as its kind only: the failing address carries the text being spoken.
    auto failed = [failure, printOutcome](HttpOperation&, const HttpError& error) {
        const QString reason = tkReason(error);
        if (printOutcome)
            qInfo("\n返回错误参数 ~~~~ \n%s", qUtf8Printable(reason));
        if (failure)
            failure(reason);
    };
    HttpClient client;
    if (address.isEmpty() || !url.isValid()) {
        HttpClient::reportFailure(url, post ? "POST" : "GET", HttpError{HttpError::Kind::Transport, 0, {}}, failed);
        return;
    }
    if (post)
        client.POST(url, parameters, success, failed);
    else
        client.GET(url, parameters, success, failed);
}

}  // namespace

TKDataProcessor& TKDataProcessor::defaultProcessor()
{
    static TKDataProcessor processor;
    return processor;
}

QString TKDataProcessor::kitBase()
{
    return Config::string(QStringLiteral("translationKit/kitBase"));
}

QString TKDataProcessor::signUrl()
{
    return Config::string(QStringLiteral("translationKit/signUrl"));
}

QString TKDataProcessor::ocrUrl()
{
    return Config::string(QStringLiteral("translationKit/ocrUrl"));
}

void TKDataProcessor::getSessionWithName(const QString& path, const QVariantMap& parameters, Completion completion,
                                         Failure failure)
{
    tkSend(false, kitBase() + path, parameters, std::move(completion), std::move(failure), true);
}

void TKDataProcessor::postWithName(const QString& name, const QVariantMap& parameters, Completion completion,
                                   Failure failure)
{
    const QString address = (!name.isEmpty() && name == signUrl()) ? name : kitBase() + name;
    tkSend(true, address, parameters, std::move(completion), std::move(failure), true);
}

void TKDataProcessor::getGoogleTKWithText(const QString& text, Completion completion, Failure failure)
{
    getSessionWithName(QStringLiteral("/tkk/index.php"), {{QStringLiteral("text"), text}}, std::move(completion),
                       std::move(failure));
}

void TKDataProcessor::translateWithFromCode(const QString& fromCode, const QString& toCode, const QString& text,
                                            Completion completion, Failure failure)
{
    postWithName(signUrl(),
                 {{QStringLiteral("text"), fromCode}, {QStringLiteral("text1"), toCode}, {QStringLiteral("keyWord"), text}},
                 std::move(completion), std::move(failure));
}

QByteArray TKDataProcessor::jpegData(const QImage& image)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "JPEG", 50))
        return {};
    return jpeg;
}

QByteArray TKDataProcessor::ocrRequestJson(const QByteArray& jpeg, const QString& languageHint)
{
    // Base64 in lines of 64 characters joined by CR LF; the JSON writer escapes the breaks.
    const QByteArray base64 = jpeg.toBase64();
    QByteArray lines;
    for (qsizetype at = 0; at < base64.size(); at += 64) {
        if (at > 0)
            lines += "\r\n";
        lines += base64.mid(at, 64);
    }
    const QJsonObject request{
        {QStringLiteral("image"), QJsonObject{{QStringLiteral("content"), QString::fromLatin1(lines)}}},
        {QStringLiteral("imageContext"), QJsonObject{{QStringLiteral("languageHints"), QJsonArray{languageHint}}}},
        {QStringLiteral("features"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("DOCUMENT_TEXT_DETECTION")}}}},
    };
    return QJsonDocument(QJsonObject{{QStringLiteral("requests"), QJsonArray{request}}}).toJson(QJsonDocument::Compact);
}

void TKDataProcessor::googleOrcWithImage(const QImage& image, const QString& languageCode, Completion completion,
                                         Failure failure)
{
    const QString hint = TKLanguageModel::queryLanguagesWithCode(languageCode).google_ocr_flag;
    const QByteArray jpeg = jpegData(image);
    if (jpeg.isEmpty()) {
        HttpClient::reportFailure(QUrl(ocrUrl()), "POST", HttpError{HttpError::Kind::Transport, 0, {}},
                                  [failure](HttpOperation&, const HttpError&) {
                                      if (failure)
                                          failure(QStringLiteral("no image"));
                                  });
        return;
    }
    tkSend(true, ocrUrl(), {{QStringLiteral("text"), QString::fromUtf8(ocrRequestJson(jpeg, hint))}},
           std::move(completion), std::move(failure), false);
}
