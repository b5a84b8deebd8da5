#include "translation/TKImageRecognizer.h"

#include "translation/OcrReply.h"
#include "translation/TKDataProcessor.h"
#include "translation/TKImageCoverView.h"
#include "translation/TKLanguageModel.h"
#include "translation/TKTranslator.h"

#include "translation/TKBlockingRequest.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/kernel/Screen.h"

#include <QPainter>
#include <QUrl>

namespace {

// Draws the photo at frame on a canvas of size points, under the half-opaque cover that carries
// the translations.
QImage renderOnCanvas(const QSizeF& size, const QImage& image, const QRectF& frame, double imageScale,
                      const QVariantList& textAnnotations, const QList<TKTranslationModel>& results)
{
    const double scale = Screen::kScale;
    QImage picture(QSize(qRound(size.width() * scale), qRound(size.height() * scale)), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor(0, 0, 0, 102));
    painter.drawImage(frame, image);
    TKImageCoverView cover;
    cover.setImageScale(imageScale);
    cover.setPointArray(textAnnotations);
    cover.setTextArray(results);
    painter.translate(frame.topLeft());
    cover.drawCover(painter, frame.size());
    painter.end();
    return picture;
}

}  // namespace

TKImageRecognizer& TKImageRecognizer::sharedRecognizer()
{
    static TKImageRecognizer recognizer;
    return recognizer;
}

QImage TKImageRecognizer::renderResult(const QImage& image, const QVariantList& textAnnotations,
                                       const QList<TKTranslationModel>& results)
{
    const double imageScale = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1;
    const QSizeF points(image.width() / imageScale, image.height() / imageScale);
    return renderOnCanvas(points, image, QRectF(QPointF(0, 0), points), imageScale, textAnnotations, results);
}

QRectF TKImageRecognizer::frameWithImage(const QImage& image)
{
    const QSizeF screen = Screen::bounds().size();
    const double w = image.width();
    const double h = image.height();
    if (w <= 0 || h <= 0) {
        m_imageScale = 1;
        return {};
    }
    if (w >= screen.width() && h <= screen.height()) {
        m_imageScale = w / screen.width();
        const double height = h / m_imageScale;
        return QRectF(0, (screen.height() - height) / 2, screen.width(), height);
    }
    if (h >= screen.height() && w <= screen.width()) {
        m_imageScale = h / screen.height();
        const double width = w / m_imageScale;
        return QRectF((screen.width() - width) / 2, 0, width, screen.height());
    }
    if (w <= screen.width() && h <= screen.height()) {
        m_imageScale = 1;
        return QRectF((screen.width() - w) / 2, (screen.height() - h) / 2, w, h);
    }
    m_imageScale = w / screen.width();
    const double height = h / m_imageScale;
    return QRectF(0, (screen.height() - height) / 2, screen.width(), height);
}

void TKImageRecognizer::downLoadImageWith(const QString& urlString, PictureCallBack block)
{
    // Characters a query may not hold are percent-encoded; escapes already there stay.
    const QUrl url(urlString.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        Dispatch::asyncMain([block] {
            if (block)
                block(QImage());
        });
        return;
    }
    Dispatch::asyncGlobal([url, block] {
        const TKBlockingRequest::Reply reply = TKBlockingRequest::run(QNetworkRequest(url), nullptr);
        QImage image;
        if (reply.ok && reply.statusCode / 100 == 2 && reply.body.size() <= 32 * 1024 * 1024)
            image.loadFromData(reply.body);
        Dispatch::asyncMain([block, image] {
            if (block)
                block(image);
        });
    });
}

void TKImageRecognizer::recognizeWithImageUrlString(const QString& urlString, const QString& fromLanguageCode,
                                                    const QString& toLanguageCode, PictureCallBack callBack)
{
    downLoadImageWith(urlString, [this, fromLanguageCode, toLanguageCode, callBack](const QImage& image) {
        if (image.isNull())
            return;
        const QRectF frame = frameWithImage(image);
        const double imageScale = m_imageScale;
        // Drawn with this request's own pieces, whatever request came later.
        recognizePieces(image, fromLanguageCode, toLanguageCode,
                        [image, frame, imageScale, callBack](const QVariantList& annotations,
                                                             const QList<TKTranslationModel>& results) {
                            if (callBack)
                                callBack(renderOnCanvas(Screen::bounds().size(), image, frame, imageScale, annotations,
                                                        results));
                        },
                        {});
    });
}

QString TKImageRecognizer::sentencesFromText(const QString& text, const QString& fromLanguageCode)
{
    const bool chinese = fromLanguageCode == QLatin1String("CHS") || fromLanguageCode == QLatin1String("CHT");
    const QStringList ends = chinese ? QStringList{QStringLiteral("。"), QStringLiteral("!"), QStringLiteral("?")}
                                     : QStringList{QStringLiteral("."), QStringLiteral("!"), QStringLiteral("?")};
    QString joined;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        bool endsSentence = false;
        for (const QString& end : ends)
            if (line.endsWith(end) || line.endsWith(end + QStringLiteral("”")))
                endsSentence = true;
        joined += endsSentence ? line + QLatin1Char('\n') : line;
    }
    return joined;
}

void TKImageRecognizer::recognizeWholeText(const QImage& image, const QString& fromLanguageCode,
                                           const QString& toLanguageCode, bool sentences, ReplyCallBack callBack)
{
    const QString source = TKLanguageModel::queryLanguagesWithCode(fromLanguageCode).language_code;
    const QString target = TKLanguageModel::queryLanguagesWithCode(toLanguageCode).language_code;
    TKDataProcessor::defaultProcessor().googleOrcWithImage(image, source, [source, target, sentences, callBack](const QVariant& reply) {
        QString whole = OcrReply::fullText(reply);
        if (sentences)
            whole = sentencesFromText(whole, source);
        // The reply goes back whenever the translator answers its callback, an empty translation too.
        Dispatch::asyncGlobal([whole, source, target, reply, callBack] {
            bool answered = false;
            TKTranslator::sharedTranslator().translationWithText(whole, source, target,
                                                                 [&answered](const TKTranslationModel&) { answered = true; });
            if (answered)
                Dispatch::asyncMain([reply, callBack] {
                    if (callBack)
                        callBack(reply);
                });
        });
    });
}

void TKImageRecognizer::recognizeWithImageCallBackWithOriginImages(const QImage& image, const QString& fromLanguageCode,
                                                                   const QString& toLanguageCode, ReplyCallBack callBack)
{
    recognizeWholeText(image, fromLanguageCode, toLanguageCode, false, std::move(callBack));
}

void TKImageRecognizer::recognizeWithImageCallBackWithHandleImages(const QImage& image, const QString& fromLanguageCode,
                                                                   const QString& toLanguageCode, ReplyCallBack callBack)
{
    recognizeWholeText(image, fromLanguageCode, toLanguageCode, true, std::move(callBack));
}

void TKImageRecognizer::recognizeWithImage(const QImage& image, const QString& fromLanguageCode,
                                           const QString& toLanguageCode, CallBack callBack, Failure failure)
{
    recognizePieces(
        image, fromLanguageCode, toLanguageCode,
        [image, callBack](const QVariantList& annotations, const QList<TKTranslationModel>& results) {
            if (callBack)
                callBack(renderResult(image, annotations, results), results);
        },
        std::move(failure));
}

void TKImageRecognizer::recognizePieces(const QImage& image, const QString& fromLanguageCode,
                                        const QString& toLanguageCode, PiecesCallBack done, Failure failure)
{
    const int request = ++m_request;
    m_image = image;
    m_textAnnotationsArray.clear();
    const QString source = TKLanguageModel::queryLanguagesWithCode(fromLanguageCode).language_code;
    const QString target = TKLanguageModel::queryLanguagesWithCode(toLanguageCode).language_code;
    TKDataProcessor::defaultProcessor().googleOrcWithImage(
        image, source,
        [this, request, source, target, done](const QVariant& reply) {
            const QVariantList annotations = OcrReply::textAnnotations(reply);
            if (request == m_request)
                m_textAnnotationsArray = annotations;
            // Translated off the main thread, one piece after another, each keeping its place.
            Dispatch::asyncGlobal([annotations, source, target, done] {
                QList<TKTranslationModel> results;
                for (int i = 1; i < annotations.size(); ++i) {
                    const QString piece = OcrReply::pieceText(annotations, i);
                    TKTranslationModel model(piece, source, QString(), target);
                    TKTranslator::Outcome outcome = TKTranslator::Outcome::Failed;
                    TKTranslator::sharedTranslator().translationWithText(
                        piece, source, target, [&model](const TKTranslationModel& m) { model = m; }, &outcome);
                    if (outcome != TKTranslator::Outcome::Translated)
                        model.dstText.clear();
                    results.append(model);
                }
                Dispatch::asyncMain([annotations, results, done] {
                    if (done)
                        done(annotations, results);
                });
            });
        },
        [failure](const QString& reason) {
            if (failure)
                failure(reason);
        });
}
