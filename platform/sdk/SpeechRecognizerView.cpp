/*
 * Shows a speech dialog around a recognizer and stands between it and the caller's delegate. The
 * recognizer reports to this view, which updates its panel and passes results and completion on.
 * start() shows the listening state, the end of speech switches to recognising, and completion
 * ends in a short success notice or a failure panel that waits for a tap. showState() sets up the
 * panel for these states. Closing deletes the view, so an instance serves one showing.
 */
#include "platform/sdk/SpeechRecognizerView.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QTimer>

namespace {

constexpr double kDialogVolumeWidth = 180;

Button* dialogButton(const QString& title, const QString& name, QWidget* parent)
{
    auto* button = new Button(ButtonType::Custom, parent);
    button->setObjectName(name);
    button->setTitle(title);
    button->setTitleColor(QColor(0, 122, 255));
    button->setFont(Fonts::systemFont(15));
    return button;
}

}  // namespace

IFlyRecognizerView::IFlyRecognizerView(const QPointF& center)
    : View(QRectF(center.x() - kWidth / 2, center.y() - kHeight / 2, kWidth, kHeight))
    , m_recognizer(new IFlySpeechRecognizer)
    , m_center(center)
{
    setObjectName(QStringLiteral("speechDialog"));
    // Parenting hands ownership of the recognizer to the view, so it is deleted along with the
    // view's other children.
    m_recognizer->setParent(this);
    m_recognizer->setDelegate(this);
    setBackgroundColor(QColor(255, 255, 255, 245));
    Geometry::setCornerRadius(this, 12);
    Geometry::setBorder(this, 0.5, QColor(0, 0, 0, 50));

    m_title = new Label(this);
    m_title->setObjectName(QStringLiteral("speechDialogTitle"));
    m_title->setFont(Fonts::boldSystemFont(17));
    m_title->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_title, QRectF(10, 20, kWidth - 20, 24));

    m_detail = new Label(this);
    m_detail->setObjectName(QStringLiteral("speechDialogDetail"));
    m_detail->setFont(Fonts::systemFont(14));
    m_detail->setTextColor(QColor(102, 102, 102));
    m_detail->setTextAlignment(TextAlignment::Center);
    m_detail->setNumberOfLines(3);
    Geometry::setFrame(m_detail, QRectF(15, 52, kWidth - 30, 60));

    m_volumeTrack = new View(QRectF((kWidth - kDialogVolumeWidth) / 2, 120, kDialogVolumeWidth, 6), this);
    m_volumeTrack->setBackgroundColor(QColor(230, 230, 230));
    Geometry::setCornerRadius(m_volumeTrack, 3);
    // A child of the track that starts with no width; onVolumeChanged() widens it from the left
    // edge.
    m_volumeBar = new View(QRectF(0, 0, 0, 6), m_volumeTrack);
    m_volumeBar->setObjectName(QStringLiteral("speechDialogVolume"));
    m_volumeBar->setBackgroundColor(QColor(0, 175, 240));
    Geometry::setCornerRadius(m_volumeBar, 3);

    m_line = new View(QRectF(0, kHeight - 48, kWidth, 0.5), this);
    m_line->setBackgroundColor(QColor(0, 0, 0, 40));
    m_cancel = dialogButton(QStringLiteral("取消"), QStringLiteral("speechDialogCancel"), this);
    Geometry::setFrame(m_cancel, QRectF(0, kHeight - 47, kWidth / 2, 47));
    m_cancel->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        // The user's cancel ends the session for the delegate too.
        m_recognizer->cancel();
        if (m_delegate)
            m_delegate->onCompleted({kErrorCancelled, QStringLiteral("cancelled")});
        close();
    }, this);
    m_done = dialogButton(QStringLiteral("说完了"), QStringLiteral("speechDialogDone"), this);
    Geometry::setFrame(m_done, QRectF(kWidth / 2, kHeight - 47, kWidth / 2, 47));
    m_done->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        // A tap that comes after listening has ended is ignored. stopListening() ends the
        // recording but does not close the dialog, which stays for the result.
        if (m_recognizer->isListening())
            m_recognizer->stopListening();
    }, this);
    // Covers the whole button bar, the same place as the other two buttons, so showState() must
    // never leave it visible together with them.
    m_close = dialogButton(QStringLiteral("关闭"), QStringLiteral("speechDialogClose"), this);
    Geometry::setFrame(m_close, QRectF(0, kHeight - 47, kWidth, 47));
    m_close->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { close(); }, this);
    m_close->hide();
    hide();
}

IFlyRecognizerView::~IFlyRecognizerView()
{
    // The delegate is detached first, so that cancel() cannot call back into a view that is being
    // destroyed. The recognizer still exists here, since child objects are deleted only after this
    // body has run.
    m_recognizer->setDelegate(nullptr);
    m_recognizer->cancel();
}

bool IFlyRecognizerView::setParameter(const QString& value, const QString& key)
{
    return m_recognizer->setParameter(value, key);
}

// Resets the frame, texts and button visibility for one state, so no state depends on the one
// before. Listening shows the volume and two half-width buttons, recognising leaves the cancel
// button alone at full width, and failure shows only the close button.
void IFlyRecognizerView::showState(const QString& title, const QString& detail, bool listening, bool failed)
{
    // The full panel with its button bar (a result shown last drops the bar, see onCompleted).
    Geometry::setFrame(this, QRectF(m_center.x() - kWidth / 2, m_center.y() - kHeight / 2, kWidth, kHeight));
    m_line->show();
    m_title->setText(title);
    m_detail->setText(detail);
    m_volumeTrack->setVisible(listening);
    m_done->setVisible(listening);
    m_cancel->setVisible(!failed);
    m_close->setVisible(failed);
    // Alone while the speech is recognised, beside "说完了" while listening.
    Geometry::setFrame(m_cancel, QRectF(0, kHeight - 47, listening ? kWidth / 2 : kWidth, 47));
    // Empties the bar so that the next listening state does not open with an old level.
    if (!listening)
        Geometry::setFrame(m_volumeBar, QRectF(0, 0, 0, 6));
}

bool IFlyRecognizerView::start()
{
    Window* key = Window::keyWindow();
    // setParent() hides a widget, so this has to come before show(). Without a key window the view
    // keeps the parent it has.
    if (key && parentWidget() != key)
        setParent(key);
    // Text is gathered piece by piece, so leftovers of an earlier start would run into the new
    // result.
    m_heard.clear();
    showState(QStringLiteral("请说话"), QString(), true, false);
    show();
    raise();
    return m_recognizer->startListening();
}

void IFlyRecognizerView::cancel()
{
    // Unlike the handler of the cancel button, this makes no call to m_delegate of its own.
    m_recognizer->cancel();
    close();
}

void IFlyRecognizerView::close()
{
    hide();
    // Leaves the window at once, while deleteLater() puts off the deletion until control is back
    // in the event loop. A button handler that called close() can therefore still return through
    // this object. Callers must not use the view afterwards.
    setParent(nullptr);
    deleteLater();
}

void IFlyRecognizerView::onVolumeChanged(int volume)
{
    // Volume is clamped to 0 to 30 and scaled to the track: 15 gives 180 * 15 / 30 = 90 points,
    // and anything above 30 fills all 180.
    Geometry::setFrame(m_volumeBar, QRectF(0, 0, kDialogVolumeWidth * qBound(0, volume, 30) / 30.0, 6));
}

void IFlyRecognizerView::onEndOfSpeech()
{
    showState(QStringLiteral("正在识别…"), QString(), false, false);
}

void IFlyRecognizerView::onResults(const QVariantList& results, bool isLast)
{
    // The recognised text is in the keys of the first entry, not in its values. An empty list
    // yields an empty map, so nothing is added, yet the delegate is still told.
    const QVariantMap piece = results.value(0).toMap();
    for (auto it = piece.cbegin(); it != piece.cend(); ++it)
        m_heard += it.key();
    m_detail->setText(m_heard);
    if (m_delegate)
        m_delegate->onResult(results, isLast);
}

void IFlyRecognizerView::onCompleted(const IFlySpeechError& error)
{
    // The delegate hears of the end first, for success and failure alike; the panel changes after
    // that.
    if (m_delegate)
        m_delegate->onCompleted(error);
    if (error.errorCode == 0) {
        // The text stays a moment, then the dialog goes.
        showState(QStringLiteral("识别完成"), m_heard, false, false);
        // Nothing is left to tap: the panel ends above its button bar.
        m_cancel->hide();
        m_line->hide();
        // The panel loses the 48 points of its button bar and is placed again around the same
        // centre, so it shrinks evenly from top and bottom. The next showState() would restore the
        // full height.
        const double height = kHeight - 48;
        Geometry::setFrame(this, QRectF(m_center.x() - kWidth / 2, m_center.y() - height / 2, kWidth, height));
        QPointer<IFlyRecognizerView> self(this);
        // With this view as context, the timer does not fire once the view is gone.
        QTimer::singleShot(800, this, [self] {
            if (self)
                self->close();
        });
        return;
    }
    // No timer here: the failure text stays until the user taps the close button.
    showState(QStringLiteral("识别失败"), failureText(error.errorCode), false, true);
}

QString IFlyRecognizerView::failureText(int errorCode)
{
    // The code is added to each text except the one for silence, which simply asks the user to try
    // again.
    switch (errorCode) {
    case IFlySpeechRecognizer::kErrorNoSpeech: return QStringLiteral("没有听到说话，请再试一次");
    case IFlySpeechRecognizer::kErrorNetwork: return QStringLiteral("网络连接失败，请检查网络后重试（%1）").arg(errorCode);
    case IFlySpeechRecognizer::kErrorBadReply: return QStringLiteral("语音服务暂时无法识别，请稍后重试（%1）").arg(errorCode);
    case IFlySpeechRecognizer::kErrorMicrophone: return QStringLiteral("无法使用麦克风，请检查录音权限（%1）").arg(errorCode);
    case IFlySpeechRecognizer::kErrorNoUtility: return QStringLiteral("语音服务未设置（%1）").arg(errorCode);
    default: return QStringLiteral("语音识别失败，请稍后重试（%1）").arg(errorCode);
    }
}
