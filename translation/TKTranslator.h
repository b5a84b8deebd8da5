#pragma once

#include "translation/TKTranslationModel.h"

#include <QString>

#include <functional>

// Translates between two of the kit's languages (language codes of the language table)
// through the Baidu translate API or the web translation page, or through English from one
// to the other.
//
// A call blocks the calling thread until the reply has been handled (at most the 60 s
// request time-out): call it from a worker queue. The callback runs on the calling thread,
// before the call returns, when a service answered.
class TKTranslator final {
public:
    using CallBack = std::function<void(const TKTranslationModel& model)>;

    static TKTranslator& sharedTranslator();

    // The translation; an empty text when the request failed; kNotSupported when no
    // service handles the pair (the callback is then not called).
    QString translationWithText(const QString& text, const QString& fromLanguageCode, const QString& toLanguageCode,
                                const CallBack& callBack);

    static inline const QString kNotSupported = QStringLiteral("暂不支持该国家的语言翻译");

    // The pieces of text found between start and end markers; empty when a marker is empty.
    [[nodiscard]] static QStringList componentsSeparatedFromString(const QString& start, const QString& end,
                                                                   const QString& text);

private:
    TKTranslator() = default;
    QString baidu(const QString& text, const QString& from, const QString& to, const CallBack& callBack);
    QString google(const QString& text, const QString& from, const QString& to, const CallBack& callBack);
};
