#pragma once

#include "translation/TKTranslationModel.h"

#include <QImage>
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

    // The last request's photo and OCR pieces.
    [[nodiscard]] QImage image() const { return m_image; }
    [[nodiscard]] QVariantList textAnnotationsArray() const { return m_textAnnotationsArray; }

private:
    TKImageRecognizer() = default;
    QImage m_image;
    QVariantList m_textAnnotationsArray;
    int m_request = 0;
};
