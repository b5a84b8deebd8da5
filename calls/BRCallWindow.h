#pragma once

#include "app/BRTimerHolder.h"
#include "calls/BRVideoChatHelperDelegate.h"
#include "platform/ui/kernel/Window.h"

#include <QPointer>
#include <QSizeF>
#include <QString>

#include <memory>

class Button;
class PanGesture;
class TapGesture;
class TOContactsModel;
class View;

// What the voice and the video call window share: a window above alerts that rings, answers,
// counts the call's duration, times out after 45 s unanswered, shrinks to a draggable
// thumbnail and holds the busy flag "NSUSERDEFILE_ISBUSY" while it is up. A window closes
// once: a second dismissal (a time-out's delayed one after a hang-up) does nothing, so it
// cannot touch a call that began in between. Main thread.
class BRCallWindow : public Window, public BRTimerHolderDelegate, public BRVideoChatHelperDelegate {
    Q_OBJECT
public:
    static constexpr double kLevel = Window::kLevelAlert + 1;
    static constexpr int kAnswerTimeoutMs = 45000;

    // callType 0: this side calls, 1: it is called.
    void startCallType(qint64 callType, const QString& toUserID);
    // 0 the peer accepted, 1 refused, 2 busy, 3 hung up.
    virtual void receiveChatMessageStatus(qint64 status, const QString& friendId) = 0;
    virtual void dismiss() = 0;

    void onConnect();
    void onDisConnect();
    void onShrinkClick();
    void click();
    void locationChange(PanGesture& pan);
    void onBRTimerFired(BRTimerHolder& holder) override;
    [[nodiscard]] QString durationDesc() const;
    void startCallConfig();
    void enableSpeaker();
    void disableSpeaker();
    void changeWindowStatus(bool thumbnail);
    void changeCallBtnStatus(bool ringing);

    [[nodiscard]] qint64 callType() const { return m_callType; }
    [[nodiscard]] QString toUserID() const { return m_toUserID; }
    [[nodiscard]] bool isAnswer() const { return m_isAnswer; }
    [[nodiscard]] bool isSpeakerEnabled() const { return m_isSpeakerEnabled; }
    [[nodiscard]] bool isThumbnailStatus() const { return m_isThumbnailStatus; }
    [[nodiscard]] bool isDismissed() const { return m_dismissed; }
    [[nodiscard]] double startTime() const { return m_startTime; }
    void setStartTime(double seconds) { m_startTime = seconds; }
    [[nodiscard]] BRTimerHolder* calleeResponseTimer() const { return m_calleeResponseTimer; }
    [[nodiscard]] BRTimerHolder* timer() const { return m_timer; }
    [[nodiscard]] std::shared_ptr<TOContactsModel> contactModel() const { return m_contactModel; }
    [[nodiscard]] Button* connectBtn() const { return m_connectBtn; }
    [[nodiscard]] Button* disConnectBtn() const { return m_disConnectBtn; }
    [[nodiscard]] Button* shrinkBtn() const { return m_shrinkBtn; }
    [[nodiscard]] QWidget* bigShadowView() const { return m_bigShadowView; }
    [[nodiscard]] QWidget* smallShadowView() const { return m_smallShadowView; }
    [[nodiscard]] PanGesture* pan() const { return m_pan; }

protected:
    // thumbnailSize: the thumbnail's size; dragInsets: the centre's least distance from the
    // left/right edges, the top and the bottom while dragging, and the bottom band in which a
    // released thumbnail snaps to the bottom.
    struct Layout {
        QSizeF thumbnail;
        double sideMargin;
        double topMargin;
        double bottomMargin;
        double bottomBand;
        double cardWidth;
        double buttonY;
    };
    BRCallWindow(const QRectF& frame, const Layout& layout);

    // The kind's own steps.
    [[nodiscard]] virtual bool isVoice() const = 0;
    virtual void afterCallButtons() {}
    virtual void updateUI() = 0;
    virtual void writeDuration(const QString& text) = 0;

    // Marks the window dismissed; false when it already was.
    bool beginDismiss();
    void stopTimers();
    // Removes the busy flag when it still names this call's peer.
    void clearBusyFlag();
    void deletePendingInvitations();
    void postDismissed();

    // Views shared by both kinds, made by the subclass.
    QWidget* m_bigShadowView = nullptr;
    QWidget* m_bigBgView = nullptr;
    QWidget* m_smallShadowView = nullptr;
    QWidget* m_smallBgView = nullptr;
    Button* m_shrinkBtn = nullptr;
    Button* m_connectBtn = nullptr;
    Button* m_disConnectBtn = nullptr;
    PanGesture* m_pan = nullptr;
    TapGesture* m_tap = nullptr;

    qint64 m_callType = 0;
    QString m_toUserID;
    std::shared_ptr<TOContactsModel> m_contactModel;
    BRTimerHolder* m_calleeResponseTimer = nullptr;
    BRTimerHolder* m_timer = nullptr;
    double m_startTime = 0;
    bool m_isAnswer = false;
    bool m_isSpeakerEnabled = false;
    bool m_isThumbnailStatus = false;
    bool m_dismissed = false;
    Layout m_geometry;
};

// A white card with rounded corners that casts a soft black shadow (offset, radius).
QWidget* makeShadowCard(QWidget* parent, double cornerRadius, const QPointF& offset, double shadowRadius);
void setShadowCardFlat(QWidget* card);
// A custom button showing the picture image, named name.
Button* makeImageButton(QWidget* parent, const QString& image, const char* name);
// The microphone button's tap: it turns selected (muted, offImage) or back (onImage), and the
// microphone follows.
void toggleMicrophone(Button* sender, const QString& onImage, const QString& offImage);
