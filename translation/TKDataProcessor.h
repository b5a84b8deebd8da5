#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// The kit's client of the operator's services: the translation service (web speech token,
// signing translation call) and the OCR proxy. Replies are parsed JSON, delivered on the
// main queue. Failures reach the optional failure block with a short reason (never the
// request's content). The token and signing calls print their reply, or a failure's kind, never
// the address or parameters.
class TKDataProcessor final {
public:
    using Completion = std::function<void(const QVariant& reply)>;
    using Failure = std::function<void(const QString& reason)>;

    static TKDataProcessor& defaultProcessor();

    // GET to the kit service address followed by path.
    void getSessionWithName(const QString& path, const QVariantMap& parameters, Completion completion,
                            Failure failure = {});
    // POST to the kit service address followed by name; the signing service's full address
    // is used unchanged.
    void postWithName(const QString& name, const QVariantMap& parameters, Completion completion,
                      Failure failure = {});
    // {"code": 200, "data": {"tk": token}} for the text to be spoken.
    void getGoogleTKWithText(const QString& text, Completion completion, Failure failure = {});
    void translateWithFromCode(const QString& fromCode, const QString& toCode, const QString& text,
                               Completion completion, Failure failure = {});
    // The photo (JPEG at quality 0.5) with the language's OCR hint; the reply in the text
    // detection format ("responses"[0]."textAnnotations").
    void googleOrcWithImage(const QImage& image, const QString& languageCode, Completion completion,
                            Failure failure = {});

    // The OCR request text, written by a JSON writer (Base64 lines joined by CR LF escaped).
    [[nodiscard]] static QByteArray ocrRequestJson(const QByteArray& jpeg, const QString& languageHint);
    [[nodiscard]] static QByteArray jpegData(const QImage& image);

    [[nodiscard]] static QString kitBase();
    [[nodiscard]] static QString signUrl();
    [[nodiscard]] static QString ocrUrl();

private:
    TKDataProcessor() = default;
};
