/*
 * Chooses one of two speech engines for a text and passes start and stop on to it. A start looks
 * up the language's row, keeps it in m_language and picks the engine through usesPlatformVoice; a
 * stop makes the same choice again from the kept row. Both do their work inside blocks handed to
 * Dispatch::onMain, so they read and write the row on one thread.
 */
#include "translation/TKVoiceSynthesizer.h"

#include "translation/TKAppleVoiceSynthesizer.h"
#include "translation/TKGoogleVoiceSynthesizer.h"

#include "platform/foundation/Dispatch.h"

TKVoiceSynthesizer& TKVoiceSynthesizer::sharedSynthesizer()
{
    static TKVoiceSynthesizer synthesizer;
    return synthesizer;
}

bool TKVoiceSynthesizer::usesPlatformVoice(const TKLanguageModel& row)
{
    return !row.apple_flag.isEmpty() && TKAppleVoiceSynthesizer::isAvailable();
}

void TKVoiceSynthesizer::startSynthesizeWithText(const QString& text, const QString& languageCode, CallBack callBack,
                                                 Failure failure)
{
    Dispatch::onMain([this, text, languageCode, callBack, failure] {
        // Kept in the member because stopSynthesize gets no language and finds its engine from
        // this row.
        m_language = TKLanguageModel::queryLanguagesWithCode(languageCode);
        if (usesPlatformVoice(m_language)) {
            TKAppleVoiceSynthesizer::sharedSynthesizer().synthesizeWithText(text, m_language.apple_flag, callBack);
            return;
        }
        // The web speech reports no start or end: the callback is the platform engine's.
        TKGoogleVoiceSynthesizer::sharedSynthesizer().synthesizeWithText(text, m_language.google_tts_flag, failure);
    });
}

void TKVoiceSynthesizer::stopSynthesize()
{
    Dispatch::onMain([this] {
        if (usesPlatformVoice(m_language))
            TKAppleVoiceSynthesizer::sharedSynthesizer().stopSynthesize();
        else
            TKGoogleVoiceSynthesizer::sharedSynthesizer().stopSynthesize();
    });
}
