#pragma once

#include "translation/TKLanguageModel.h"

#include <QString>

#include <functional>

// Speaks a text in one of the kit's languages: the platform voice when the language's row
// has a voice language (apple_flag) and an engine is there, else the web speech.
// May be called from any thread; the work and the callbacks run on the main thread.
class TKVoiceSynthesizer final {
public:
    // The platform voice's: finished false when speaking starts, true when it has ended. The web
    // speech never calls it.
    using CallBack = std::function<void(bool finished)>;
    using Failure = std::function<void(const QString& reason)>;

    static TKVoiceSynthesizer& sharedSynthesizer();

    void startSynthesizeWithText(const QString& text, const QString& languageCode, CallBack callBack,
                                 Failure failure = {});
    void stopSynthesize();

    // The row of the last request's language.
    [[nodiscard]] TKLanguageModel language() const { return m_language; }
    // Whether the platform voice speaks the row.
    [[nodiscard]] static bool usesPlatformVoice(const TKLanguageModel& row);

private:
    TKVoiceSynthesizer() = default;
    TKLanguageModel m_language;
};
