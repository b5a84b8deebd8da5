#include "translation/TKImageRecognizer.h"

#include "translation/TKDataProcessor.h"
#include "translation/TKImageCoverView.h"
#include "translation/TKLanguageModel.h"
#include "translation/TKTranslator.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/kernel/Screen.h"

#include <QPainter>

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
    const double scale = Screen::kScale;
    QImage picture(QSize(qRound(points.width() * scale), qRound(points.height() * scale)),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), points), image);
    painter.fillRect(QRectF(QPointF(0, 0), points), QColor(0, 0, 0, 128));
    TKImageCoverView cover;
    cover.setImageScale(imageScale);
    cover.setPointArray(textAnnotations);
    cover.setTextArray(results);
    painter.setOpacity(0.5);
    cover.drawTexts(painter);
    painter.end();
    return picture;
}

void TKImageRecognizer::recognizeWithImage(const QImage& image, const QString& fromLanguageCode,
                                           const QString& toLanguageCode, CallBack callBack, Failure failure)
{
    const int request = ++m_request;
    m_image = image;
    m_textAnnotationsArray.clear();
    const QString source = TKLanguageModel::queryLanguagesWithCode(fromLanguageCode).language_code;
    const QString target = TKLanguageModel::queryLanguagesWithCode(toLanguageCode).language_code;
    TKDataProcessor::defaultProcessor().googleOrcWithImage(
        image, source,
        [this, request, image, source, target, callBack](const QVariant& reply) {
            const QVariantList annotations = reply.toMap()
                                                 .value(QStringLiteral("responses"))
                                                 .toList()
                                                 .value(0)
                                                 .toMap()
                                                 .value(QStringLiteral("textAnnotations"))
                                                 .toList();
            if (request == m_request)
                m_textAnnotationsArray = annotations;
            // Translated off the main thread, one piece after another, each keeping its place.
            Dispatch::asyncGlobal([image, annotations, source, target, callBack] {
                QList<TKTranslationModel> results;
                for (int i = 1; i < annotations.size(); ++i) {
                    const QString piece = annotations.at(i).toMap().value(QStringLiteral("description")).toString();
                    TKTranslationModel model(piece, source, QString(), target);
                    TKTranslator::Outcome outcome = TKTranslator::Outcome::Failed;
                    TKTranslator::sharedTranslator().translationWithText(
                        piece, source, target, [&model](const TKTranslationModel& m) { model = m; }, &outcome);
                    if (outcome != TKTranslator::Outcome::Translated)
                        model.dstText.clear();
                    results.append(model);
                }
                Dispatch::asyncMain([image, annotations, results, callBack] {
                    if (callBack)
                        callBack(renderResult(image, annotations, results), results);
                });
            });
        },
        [failure](const QString& reason) {
            if (failure)
                failure(reason);
        });
}
