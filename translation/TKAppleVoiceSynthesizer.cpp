#include "translation/TKAppleVoiceSynthesizer.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"

#ifdef TAVRENDO_HAVE_TEXTTOSPEECH
#include <QLocale>
#include <QTextToSpeech>
#endif

TKAppleVoiceSynthesizer& TKAppleVoiceSynthesizer::sharedSynthesizer()
{
    static auto* synthesizer = new TKAppleVoiceSynthesizer;
    return *synthesizer;
}

bool TKAppleVoiceSynthesizer::isAvailable()
{
#ifdef TAVRENDO_HAVE_TEXTTOSPEECH
    if (!Config::value(QStringLiteral("translationKit/platformVoice"), true).toBool())
        return false;
    static const bool engines = !QTextToSpeech::availableEngines().isEmpty();
    return engines;
#else
    return false;
#endif
}

double TKAppleVoiceSynthesizer::rateFactor()
{
    const double stored = UserDefaults::standard().objectForKey(QStringLiteral("voice_rate")).toDouble();
    return stored == 0 ? 0.8 : stored;
}

bool TKAppleVoiceSynthesizer::isSpeaking() const
{
#ifdef TAVRENDO_HAVE_TEXTTOSPEECH
    return m_synthesizer && m_synthesizer->state() == QTextToSpeech::Speaking;
#else
    return false;
#endif
}

void TKAppleVoiceSynthesizer::synthesizeWithText(const QString& text, const QString& language, CallBack callBack)
{
    // The callback is kept first: a text dropped below still hears the running speech's end.
    m_callBack = std::move(callBack);
    if (text.isEmpty() || isSpeaking() || !isAvailable())
        return;
#ifdef TAVRENDO_HAVE_TEXTTOSPEECH
    delete m_synthesizer;
    m_synthesizer = new QTextToSpeech(this);
    m_language = language;
    m_engine = QTextToSpeech::availableEngines().value(0);
    // A language without a voice keeps the engine's default voice.
    m_synthesizer->setLocale(QLocale(QString(language).replace(QLatin1Char('-'), QLatin1Char('_'))));
    // Qt's rate runs from -1 to 1 around the engine's default (0): the factor maps onto it.
    m_synthesizer->setRate(qBound(-1.0, rateFactor() - 1.0, 1.0));
    m_synthesizer->setVolume(1.0);
    QTextToSpeech* speaking = m_synthesizer;
    connect(speaking, &QTextToSpeech::stateChanged, this, [this, speaking](QTextToSpeech::State state) {
        if (speaking != m_synthesizer || !m_callBack)
            return;
        if (state == QTextToSpeech::Speaking)
            m_callBack(false);
        else if (state == QTextToSpeech::Ready || state == QTextToSpeech::Error)
            m_callBack(true);
    });
    m_synthesizer->say(text);
    // An engine that cannot speak at all (no audio output) may fail before it starts.
    if (m_synthesizer->state() == QTextToSpeech::Error && m_callBack)
        m_callBack(true);
#else
    Q_UNUSED(language);
#endif
}

void TKAppleVoiceSynthesizer::stopSynthesize()
{
#ifdef TAVRENDO_HAVE_TEXTTOSPEECH
    if (m_synthesizer)
        m_synthesizer->stop();
#endif
}

void TKAppleVoiceSynthesizer::pauseSynthesize()
{
#ifdef TAVRENDO_HAVE_TEXTTOSPEECH
    if (isSpeaking())
        m_synthesizer->pause();
#endif
}

void TKAppleVoiceSynthesizer::continueSynthesize()
{
#ifdef TAVRENDO_HAVE_TEXTTOSPEECH
    if (m_synthesizer && m_synthesizer->state() == QTextToSpeech::Paused)
        m_synthesizer->resume();
#endif
}
