#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QTextToSpeech;

// The platform speech voice (Qt TextToSpeech where the module and an engine exist).
// Speaks one text at a time. Each request's callback replaces the one before, also when its
// text is dropped: an empty text, or one asked for while another is spoken (its callback then
// hears that speech's end). Main thread.
class TKAppleVoiceSynthesizer final : public QObject {
    Q_OBJECT
public:
    // finished false when speaking starts, true when it has ended.
    using CallBack = std::function<void(bool finished)>;

    static TKAppleVoiceSynthesizer& sharedSynthesizer();

    // Whether a platform engine is there to speak (and the "translationKit/platformVoice"
    // setting lets it).
    [[nodiscard]] static bool isAvailable();
    // The voice language and the engine of the last text accepted.
    [[nodiscard]] QString language() const { return m_language; }
    [[nodiscard]] QString engine() const { return m_engine; }

    void synthesizeWithText(const QString& text, const QString& language, CallBack callBack);
    void stopSynthesize();
    void pauseSynthesize();
    void continueSynthesize();
    [[nodiscard]] bool isSpeaking() const;
    // The speaking rate factor: the "voice_rate" user default, 0.8 when unset or 0.
    [[nodiscard]] static double rateFactor();

private:
    TKAppleVoiceSynthesizer() = default;
    QTextToSpeech* m_synthesizer = nullptr;
    CallBack m_callBack;
    QString m_language;
    QString m_engine;
};
