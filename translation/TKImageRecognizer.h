#pragma once

#include "translation/TKTranslationModel.h"

#include <QImage>
#include <QRectF>
#include <QVariant>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

// Finds the text pieces of a photo through the OCR proxy, translates each one, and draws
// the translations over a darkened copy of the photo. Each request keeps its own state, so
// a late reply answers only its own caller. Main thread; translations run on a worker.
class TKImageRecognizer final {
public:
    // The result picture and one translation per piece, in the order of the pieces (a piece
    // whose translation failed keeps its place with an empty dstText).
    using CallBack = std::function<void(const QImage& picture, const QList<TKTranslationModel>& results)>;
    using Failure = std::function<void(const QString& reason)>;

    static TKImageRecognizer& sharedRecognizer();

    void recognizeWithImage(const QImage& image, const QString& fromLanguageCode, const QString& toLanguageCode,
                            CallBack callBack, Failure failure = {});

    // The darkened photo with the texts drawn at the photo's points, at the screen scale.
    [[nodiscard]] static QImage renderResult(const QImage& image, const QVariantList& textAnnotations,
                                             const QList<TKTranslationModel>& results);

    // Entry points for a photo at a web address and for the whole text at once.
    using PictureCallBack = std::function<void(const QImage& picture)>;
    using ReplyCallBack = std::function<void(const QVariant& ocrReply)>;
    // Downloads the photo at an http(s) address, fits it to the screen (frameWithImage) and
    // hands back a screen-sized picture: the darkened photo with the translations over it.
    void recognizeWithImageUrlString(const QString& urlString, const QString& fromLanguageCode,
                                     const QString& toLanguageCode, PictureCallBack callBack);
    // The photo's whole text ("fullTextAnnotation"."text") translated as one text; the OCR reply
    // goes to callBack each time the translation answers.
    void recognizeWithImageCallBackWithOriginImages(const QImage& image, const QString& fromLanguageCode,
                                                    const QString& toLanguageCode, ReplyCallBack callBack);
    // The same, with the whole text's lines first joined into sentences (sentencesFromText).
    void recognizeWithImageCallBackWithHandleImages(const QImage& image, const QString& fromLanguageCode,
                                                    const QString& toLanguageCode, ReplyCallBack callBack);
    // Lines joined into sentences: a line that ends a sentence ("。", "!", "?" for Chinese
    // sources, ".", "!", "?" otherwise; also before a closing "”") is followed by a line break,
    // any other line runs on into the next.
    [[nodiscard]] static QString sentencesFromText(const QString& text, const QString& fromLanguageCode);
    // The picture at an http(s) address, handed to block on the main thread (a null image when
    // it cannot be had). The address is percent-encoded as a query is.
    static void downLoadImageWith(const QString& urlString, PictureCallBack block);
    // The photo fitted to the screen; the scale goes to imageScale().
    QRectF frameWithImage(const QImage& image);
    [[nodiscard]] double imageScale() const { return m_imageScale; }

    // The last request's photo and OCR pieces.
    [[nodiscard]] QImage image() const { return m_image; }
    [[nodiscard]] QVariantList textAnnotationsArray() const { return m_textAnnotationsArray; }

private:
    TKImageRecognizer() = default;
    QImage m_image;
    QVariantList m_textAnnotationsArray;
    void recognizeWholeText(const QImage& image, const QString& fromLanguageCode, const QString& toLanguageCode,
                            bool sentences, ReplyCallBack callBack);
    // The OCR pieces of one request and their translations, in order, handed to done on the
    // main thread.
    using PiecesCallBack = std::function<void(const QVariantList& textAnnotations, const QList<TKTranslationModel>& results)>;
    void recognizePieces(const QImage& image, const QString& fromLanguageCode, const QString& toLanguageCode,
                         PiecesCallBack done, Failure failure);
    int m_request = 0;
    double m_imageScale = 1;
};
