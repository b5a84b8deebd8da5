/*
 * Wraps the speech SDK for speaking a text and for listening to the microphone. A recognition runs
 * in a dialog or on the shared recogniser; in both cases the Listener passes the reports to
 * onResults and onError, which collect text in m_result and finish through answer. The m_answered
 * flag decides whether a request is still open: discernShowView closes the old request before it
 * opens a new one, and reports that arrive while none is open are ignored.
 */
#include "translation/ZCiFLYTEK.h"

#include "platform/foundation/Config.h"
#include "platform/sdk/SpeechRecognizerView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Window.h"

#include <QWidget>

// Hands the recogniser's and the dialog's reports to the wrapper (their callbacks share names).
class ZCiFLYTEK::Listener final : public IFlySpeechRecognizerDelegate, public IFlyRecognizerViewDelegate {
public:
    // The raw pointer holds because the owner keeps this object in a unique_ptr and so outlives
    // it.
    explicit Listener(ZCiFLYTEK* owner) : m_owner(owner) {}
    void onResults(const QVariantList& results, bool isLast) override { m_owner->onResults(results, isLast); }
    void onResult(const QVariantList& results, bool isLast) override { m_owner->onResults(results, isLast); }
    void onCompleted(const IFlySpeechError& error) override { m_owner->onError(error); }

private:
    ZCiFLYTEK* m_owner;
};

ZCiFLYTEK::ZCiFLYTEK() : m_listener(std::make_unique<Listener>(this))
{
    const QString appId = Config::string(QStringLiteral("translationKit/speechAppId"));
    IFlySpeechUtility::createUtility(QStringLiteral("appid=%1,timeout=1000").arg(appId));
}

ZCiFLYTEK::~ZCiFLYTEK()
{
    // The synthesiser is shared, so the delegate is cleared only if it is still this object;
    // another instance may have taken it over since.
    if (m_synthesizer && m_synthesizer->delegate() == this)
        m_synthesizer->setDelegate(nullptr);
    if (m_recognizer) {
        // Detached before cancelling, so that a report caused by the cancel cannot reach an object
        // being destroyed.
        m_recognizer->setDelegate(nullptr);
        m_recognizer->cancel();
    }
    if (m_recognizerView) {
        m_recognizerView->setDelegate(nullptr);
        m_recognizerView->cancel();
    }
}

ZCiFLYTEK& ZCiFLYTEK::shareManager()
{
    static ZCiFLYTEK* manager = new ZCiFLYTEK;
    return *manager;
}

IFlyRecognizerView* ZCiFLYTEK::iFlyRecognizerView() const
{
    return m_recognizerView.data();
}

void ZCiFLYTEK::playStart(const QString& text)
{
    if (IFlySpeechUtility* utility = IFlySpeechUtility::getUtility())
        utility->setParameter(QStringLiteral("tts"), QStringLiteral("engine_start"));
    m_synthesizer = IFlySpeechSynthesizer::sharedInstance();
    m_synthesizer->setDelegate(this);
    // The SDK takes the value first and the key second.
    m_synthesizer->setParameter(QStringLiteral("cloud"), QStringLiteral("engine_type"));
    m_synthesizer->setParameter(QStringLiteral("xiaoyan"), QStringLiteral("voice_name"));
    m_synthesizer->startSpeaking(text);
}

void ZCiFLYTEK::onSpeakProgress(int progress)
{
    qInfo("play progress:%d", progress);
}

void ZCiFLYTEK::setListeningParameters(const std::function<void(const QString&, const QString&)>& set) const
{
    set(QStringLiteral("iat"), QStringLiteral("domain"));
    set(QStringLiteral("asr.pcm"), QStringLiteral("asr_audio_path"));
    set(QStringLiteral("plain"), QStringLiteral("result_type"));
    set(QStringLiteral("1800"), QStringLiteral("vad_eos"));
    // The shared recogniser may have been left on written audio by another user.
    set(QStringLiteral("1"), QStringLiteral("audio_source"));
}

// The order matters. The old dialog is detached and cancelled, then the old block is answered with
// a null text, and only then does the new block take its place; answering later would give that
// null to the new request. On the first call m_answered is still true, so the early answer does
// nothing.
void ZCiFLYTEK::discernShowView(QWidget* view, ResultBlock block)
{
    // A recognition still running is dropped and answered.
    if (m_recognizerView) {
        m_recognizerView->setDelegate(nullptr);
        m_recognizerView->cancel();
        m_recognizerView = nullptr;
    }
    if (m_recognizer)
        m_recognizer->cancel();
    answer(QString());
    m_onResult = std::move(block);
    m_result.clear();
    m_answered = false;
    if (view) {
        Window* key = Window::keyWindow();
        const QPointF centre = Geometry::bounds(view).center();
        // The dialog expects a point in the key window. Without such a window the centre stays in
        // the view's own coordinates.
        const QPointF inWindow = key ? QPointF(view->mapTo(key, centre.toPoint())) : centre;
        auto* dialog = new IFlyRecognizerView(inWindow);
        m_recognizerView = dialog;
        dialog->setDelegate(m_listener.get());
        setListeningParameters([dialog](const QString& value, const QString& key) { dialog->setParameter(value, key); });
        dialog->start();
        return;
    }
    m_recognizer = IFlySpeechRecognizer::sharedInstance();
    m_recognizer->setDelegate(m_listener.get());
    setListeningParameters([this](const QString& value, const QString& key) { m_recognizer->setParameter(value, key); });
    m_recognizer->startListening();
}

// Reads the first entry of results as a map from text to confidence and appends one line for each
// pair: {"你好": 95} adds "你好(置信度:95)" and a line break. An empty list gives an empty map and adds
// nothing. Pieces gather until the last one, which sends the whole text.
void ZCiFLYTEK::onResults(const QVariantList& results, bool isLast)
{
    if (m_answered)
        return;
    const QVariantMap piece = results.value(0).toMap();
    for (auto it = piece.cbegin(); it != piece.cend(); ++it)
        m_result += QStringLiteral("%1(置信度:%2)\n").arg(it.key(), it.value().toString());
    if (isLast)
        answer(m_result);
}

// An end reported after the last result changes nothing, because answer has already closed the
// request.
void ZCiFLYTEK::onError(const IFlySpeechError&)
{
    // The end of a session without results (an error, or no speech) answers an absent text.
    answer(QString());
}

void ZCiFLYTEK::answer(const QString& text)
{
    if (m_answered)
        return;
    m_answered = true;
    // The flag is set and the block moved out before the call, so a block may start a new
    // recognition without its state being overwritten on return. The member is cleared explicitly
    // because a moved-from std::function has no specified content.
    ResultBlock block = std::move(m_onResult);
    m_onResult = nullptr;
    if (block)
        block(text);
}
