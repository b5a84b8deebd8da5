// The voice bubble's two translation buttons: the voice turned into text through the speech
// service, translated into the app language, then spoken or shown in the popup.
#include "chatdisplay/TOSingleChatCell.h"

#include "app/AppLocalizedString.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "translation/TKLanguageModel.h"
#include "translation/TKTranslationModel.h"
#include "translation/TKTranslator.h"
#include "translation/TKVoiceRecognizer.h"
#include "translation/TKVoiceSynthesizer.h"
#include "translation/ToShowTextTranslit.h"

#include <QPointer>

// Both translation buttons call this before recognition starts, so the voice counts as played even
// when recognition or translation later fails. The message is dereferenced without a check, so
// callers pass a non-null one.
void TOSingleChatCell::markVoiceUsed(const std::shared_ptr<TOMessageModel>& message)
{
    if (readLabel)
        readLabel->hide();
    // The screen is called before the status below is set, so a handler that reads this message's
    // status during the call still sees the old value.
    if (auto* d = delegate())
        d->backSingleChatViewControllerToChangeStatusAndModel(indexrow, nowMessge ? nowMessge : message);
    // The record in memory and the stored row, found by msgId, get the same "2", so a redraw and a
    // later load agree.
    message->status = QStringLiteral("2");
    TOSQDBMessageDataModel::sharedInstance()->updataStatusToChatDataBaseUserStatus(message->msgId, QStringLiteral("2"));
}

// Chains two asynchronous steps: recognition yields text, and translation of that text yields the
// model given to done. The callbacks hold copies of the codes and of done but not the cell, so the
// cell may be reused or deleted while a request runs.
void TOSingleChatCell::recognizeAndTranslate(const std::shared_ptr<TOMessageModel>& message,
                                             std::function<void(const TKTranslationModel&, const QString&)> done)
{
    const QString appCode =
        TKLanguageModel::queryLanguagesWithAppleCode(UserDefaults::standard().stringForKey(QStringLiteral("appLanguage"))).language_code;
    const QString senderCode = TKLanguageModel::queryLanguagesWithLanguageType(message->language_type).language_code;
    // Both codes are needed: the sender's for recognising and as the translation source, the app's
    // as its target. If either is missing, nothing starts and done is not called.
    if (appCode.isEmpty() || senderCode.isEmpty())
        return;
    // The speech service gets its id on both buttons' paths.
    TKVoiceRecognizer::initIFlyVoiceRecognizerWithAppid();
    const QString file = localVoicePath(message->audioLocationPath);
    TKVoiceRecognizer::sharedRecognizer().recognizeWithLanguageCode(
        senderCode, file,
        [senderCode, appCode, done](const QString& text) {
            // Silence or noise can come back as blank text; stopping here spares a pointless
            // translation request.
            if (text.trimmed().isEmpty())
                return;
            TKTranslator::sharedTranslator().translateAsync(text, senderCode, appCode,
                                                            [done, appCode, text](TKTranslator::Outcome outcome, const TKTranslationModel& model) {
                if (outcome != TKTranslator::Outcome::Translated || !done)
                    return;
                // The model arrives const, so a copy is made to fill in an empty source text with
                // the recognised words.
                TKTranslationModel result = model;
                if (result.srcText.isEmpty())
                    result.srcText = text;
                done(result, appCode);
            });
        },
        [](const QString&) {});
}

void TOSingleChatCell::voiceTranslationButtonClick()
{
    const auto message = currentMessage();
    if (!message)
        return;
    // A voice of 60 still passes and 61 is refused. Both refusals return before markVoiceUsed, so
    // a refused voice keeps its unplayed mark.
    if (Values::integerValue(message->durantion) >= 61) {
        ToShowTextTranslit::defaultProcessor().toShowErrorWithText(AppLocalizedString(QStringLiteral("对方的发送的语音超过一分钟\n将不能转换语音")));
        return;
    }
    if (voicePath.contains(QLatin1String(".amr"))) {
        ToShowTextTranslit::defaultProcessor().toShowErrorWithText(AppLocalizedString(QStringLiteral("对方的发送的音频格式非高清格式\n不支持语音识别")));
        return;
    }
    markVoiceUsed(message);
    // The app's language code comes along because the synthesizer needs it to speak the translated
    // text.
    recognizeAndTranslate(message, [](const TKTranslationModel& model, const QString& appCode) {
        TKVoiceSynthesizer::sharedSynthesizer().startSynthesizeWithText(model.dstText, appCode, [](bool) {});
    });
}

// Has neither the length nor the format refusal of the spoken path; any current message goes
// straight to recognition.
void TOSingleChatCell::textTranslationButtonClick()
{
    const auto message = currentMessage();
    if (!message)
        return;
    markVoiceUsed(message);
    recognizeAndTranslate(message, [](const TKTranslationModel& model, const QString&) {
        ToShowTextTranslit::defaultProcessor().toShowTextTranslitWithTranslationModel(model);
    });
}
