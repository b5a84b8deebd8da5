#include "translation/TKTranslator.h"

#include "translation/TKBaiduTranslator.h"
#include "translation/TKGoogleTranslator.h"
#include "translation/TKLanguageModel.h"

#include "platform/foundation/Dispatch.h"

#include <QLoggingCategory>
#include <QPointer>

namespace {

Q_LOGGING_CATEGORY(lcTranslator, "tavrendo.translation")

enum class TKRoute { None, Baidu, Google, BaiduThenGoogle, GoogleThenBaidu };

TKRoute routeFor(const TKLanguageModel& source, const TKLanguageModel& target)
{
    const bool sourceBaidu = !source.baidu_translation_flag.isEmpty();
    const bool targetBaidu = !target.baidu_translation_flag.isEmpty();
    const bool sourceGoogle = !source.google_translation_flag.isEmpty();
    const bool targetGoogle = !target.google_translation_flag.isEmpty();
    if (sourceBaidu && targetBaidu)
        return TKRoute::Baidu;
    if (sourceGoogle && targetGoogle)
        return TKRoute::Google;
    if (sourceBaidu && targetGoogle)
        return TKRoute::BaiduThenGoogle;
    if (sourceGoogle && targetBaidu)
        return TKRoute::GoogleThenBaidu;
    return TKRoute::None;
}

}  // namespace

TKTranslator& TKTranslator::sharedTranslator()
{
    static TKTranslator translator;
    return translator;
}

std::optional<QStringList> TKTranslator::componentsSeparatedFromString(const QString& start, const QString& end,
                                                                      const QString& text)
{
    return TKGoogleTranslator::componentsSeparatedFromString(start, end, text);
}

bool TKTranslator::canTranslate(const QString& fromLanguageCode, const QString& toLanguageCode)
{
    return routeFor(TKLanguageModel::queryLanguagesWithCode(fromLanguageCode),
                    TKLanguageModel::queryLanguagesWithCode(toLanguageCode))
           != TKRoute::None;
}

QString TKTranslator::translationWithText(const QString& text, const QString& fromLanguageCode,
                                          const QString& toLanguageCode, const CallBack& callBack, Outcome* outcome)
{
    if (outcome)
        *outcome = Outcome::Failed;
    const TKLanguageModel source = TKLanguageModel::queryLanguagesWithCode(fromLanguageCode);
    const TKLanguageModel target = TKLanguageModel::queryLanguagesWithCode(toLanguageCode);
    const TKRoute route = routeFor(source, target);
    if (route == TKRoute::None) {
        if (outcome)
            *outcome = Outcome::NotSupported;
        return kNotSupported;
    }
    if (Dispatch::isMainThread()) {
        qCWarning(lcTranslator) << "blocking translation refused on the main thread; use translateAsync";
        return QString(QLatin1String(""));
    }
    TKBaiduTranslator& baidu = TKBaiduTranslator::sharedTranslator();
    TKGoogleTranslator& google = TKGoogleTranslator::sharedTranslator();
    const QString english = QStringLiteral("en");
    bool failed = true;
    QString result;
    switch (route) {
    case TKRoute::Baidu:
        result = baidu.translateWithText(text, source.baidu_translation_flag, target.baidu_translation_flag, callBack,
                                         &failed);
        break;
    case TKRoute::Google:
        result = google.translateWithText(text, source.google_translation_flag, target.google_translation_flag,
                                          callBack, &failed);
        break;
    case TKRoute::BaiduThenGoogle: {
        // A failed first leg ends the translation: an empty text is never sent on.
        const QString pivot = baidu.translateWithText(text, source.baidu_translation_flag, english, {}, &failed);
        if (failed)
            return QString(QLatin1String(""));
        result = google.translateWithText(pivot, english, target.google_translation_flag, callBack, &failed);
        break;
    }
    case TKRoute::GoogleThenBaidu: {
        const QString pivot = google.translateWithText(text, source.google_translation_flag, english, {}, &failed);
        if (failed)
            return QString(QLatin1String(""));
        result = baidu.translateWithText(pivot, english, target.baidu_translation_flag, callBack, &failed);
        break;
    }
    case TKRoute::None:
        break;
    }
    if (outcome && !failed)
        *outcome = Outcome::Translated;
    return result;
}

void TKTranslator::translateAsync(const QString& text, const QString& fromLanguageCode, const QString& toLanguageCode,
                                  Completion completion, const QObject* context)
{
    const bool guarded = context != nullptr;
    QPointer<const QObject> guard(context);
    Dispatch::asyncGlobal([this, text, fromLanguageCode, toLanguageCode, completion, guard, guarded] {
        TKTranslationModel answer;
        Outcome outcome = Outcome::Failed;
        translationWithText(
            text, fromLanguageCode, toLanguageCode, [&answer](const TKTranslationModel& model) { answer = model; },
            &outcome);
        Dispatch::asyncMain([completion, outcome, answer, guard, guarded] {
            if (guarded && !guard)
                return;
            if (completion)
                completion(outcome, answer);
        });
    });
}
