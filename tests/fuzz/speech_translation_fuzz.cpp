// libFuzzer target: what the translation and speech services answer: the Baidu reply's JSON,
// the web translator's page (GB 18030, the text between "TRANSLATED_TEXT='" and "';") and the
// recogniser's three result forms; and the OCR proxy's reply (pieces, their texts and corners).
#include "platform/foundation/Values.h"
#include "translation/ISRDataHelper.h"
#include "translation/OcrReply.h"
#include "translation/TKBaiduTranslator.h"
#include "translation/TKGoogleTranslator.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bool found = true;
    const QString baidu = TKBaiduTranslator::translationFromReply(bytes, &found);
    if (!found && !baidu.isEmpty())
        std::abort();  // a reply without a translation gives the empty text

    const QString page = TKGoogleTranslator::UTF8StringWithHZGB2312Data(bytes);
    const std::optional<QStringList> pieces =
        TKGoogleTranslator::componentsSeparatedFromString(QStringLiteral("TRANSLATED_TEXT='"), QStringLiteral("';"), page);
    if (!pieces)
        std::abort();  // both markers given: always a list
    for (const QString& piece : *pieces)
        if (piece.size() > page.size())
            std::abort();
    if (TKGoogleTranslator::componentsSeparatedFromString(QString(), QStringLiteral("';"), page))
        std::abort();

    const QString text = QString::fromUtf8(bytes);
    (void)ISRDataHelper::stringFromJson(text);
    (void)ISRDataHelper::stringFromABNFJson(text);
    (void)ISRDataHelper::stringFromAsr(text);

    // The OCR reply as the HTTP layer hands it on: every piece has four finite corners, at any
    // photo scale the recogniser may pass.
    const QVariant reply = Values::fromJson(bytes);
    (void)OcrReply::fullText(reply);
    const QVariantList annotations = OcrReply::textAnnotations(reply);
    for (qsizetype i = 0; i <= annotations.size(); ++i) {
        (void)OcrReply::pieceText(annotations, i);
        for (const double scale : {1.0, 0.25, 3.0, 0.0, -1.0, std::nan("")}) {
            const QList<QPointF> corners = OcrReply::pieceCorners(annotations, i, scale);
            if (corners.size() != 4)
                std::abort();
            for (const QPointF& corner : corners)
                if (!std::isfinite(corner.x()) || !std::isfinite(corner.y()))
                    std::abort();
        }
    }
    return 0;
}
