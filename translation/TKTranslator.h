#pragma once

#include "translation/TKTranslationModel.h"
#include "translation/XBCodingObject.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Translates between two of the kit's languages (language codes of the language table)
// through the Baidu translate API or the web translation page, or through English from one
// to the other.
//
// translationWithText blocks the calling thread until the reply has been handled (at most
// the 60 s request time-out): it serves worker callers only. Called on the main thread it
// is refused (a programming error: logged, an empty text returned, no request made); the
// interface uses translateAsync, which answers on the main thread.
class TKTranslator final : public XBCodingObject {
public:
    using CallBack = std::function<void(const TKTranslationModel& model)>;

    enum class Outcome { Translated, Failed, NotSupported };
    // Called once on the main thread: the outcome and, when translated, the model.
    using Completion = std::function<void(Outcome outcome, const TKTranslationModel& model)>;

    static TKTranslator& sharedTranslator();

    // The translation; an empty text when the request failed; kNotSupported when no
    // service handles the pair (the callback is then not called). The callback runs on
    // the calling thread before the call returns, once, when the last leg answered.
    // outcome, when given, tells a translation from a failure and from kNotSupported.
    QString translationWithText(const QString& text, const QString& fromLanguageCode, const QString& toLanguageCode,
                                const CallBack& callBack, Outcome* outcome = nullptr);

    // The same on a worker queue; completion runs once on the main thread. When context
    // is given and has gone by then, the completion is dropped.
    void translateAsync(const QString& text, const QString& fromLanguageCode, const QString& toLanguageCode,
                        Completion completion, const QObject* context = nullptr);

    // Whether some service (or the route through English) handles the pair.
    [[nodiscard]] static bool canTranslate(const QString& fromLanguageCode, const QString& toLanguageCode);

    static inline const QString kNotSupported = QStringLiteral("暂不支持该国家的语言翻译");

    // The pieces of text found between start and end markers; nothing when a marker is empty.
    [[nodiscard]] static std::optional<QStringList> componentsSeparatedFromString(const QString& start,
                                                                                  const QString& end,
                                                                                  const QString& text);

protected:
    [[nodiscard]] const char* className() const override { return "TKTranslator"; }
    [[nodiscard]] QStringList fieldNames() const override { return {}; }
    [[nodiscard]] QString* fieldNamed(const QString&) override { return nullptr; }

private:
    TKTranslator() = default;
};
