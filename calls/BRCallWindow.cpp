#include "calls/BRCallWindow.h"

#include "app/TOShowLoding.h"
#include "calls/BRChatManager.h"
#include "calls/BRNetCellMessageManager.h"
#include "calls/BRVideoChatHelper.h"
#include "contacts/TOContactsModel.h"
#include "platform/foundation/DeviceSensors.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/gestures/PanGesture.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/gestures/TapGesture.h"
#include "storage/BRDBManager.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QEvent>

#include <cmath>

namespace {

const QString kBusyKey = QStringLiteral("NSUSERDEFILE_ISBUSY");

// The soft shadow of a card, drawn on the card's parent just below it and around it.
class CardShadow final : public QWidget {
public:
    explicit CardShadow(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // The card's frame in the parent, its corner radius, the shadow's offset and spread.
    void follow(const QRectF& card, double radius, const QPointF& offset, double spread)
    {
        m_radius = radius;
        m_offset = offset;
        m_spread = spread;
        const double margin = spread + std::max(std::abs(offset.x()), std::abs(offset.y())) + 1;
        m_margin = margin;
        setGeometry(card.adjusted(-margin, -margin, margin, margin).toAlignedRect());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A few widening translucent rounded rectangles around the offset card.
        const QRectF card = QRectF(rect()).adjusted(m_margin, m_margin, -m_margin, -m_margin);
        const int steps = int(std::min(m_spread, 8.0));
        for (int i = steps; i > 0; --i) {
            QPainterPath path;
            const QRectF r = card.translated(m_offset).adjusted(-i, -i, i, i);
            path.addRoundedRect(r, m_radius + i, m_radius + i);
            p.fillPath(path, QColor(0, 0, 0, 10));
        }
    }

private:
    double m_radius = 0;
    QPointF m_offset;
    double m_spread = 0;
    double m_margin = 0;
};

// A white card with rounded corners; its shadow lies outside it, under it, on the parent.
class ShadowCard final : public QWidget {
public:
    ShadowCard(QWidget* parent, double radius, const QPointF& offset, double shadow)
        : QWidget(parent), m_radius(radius), m_offset(offset), m_shadow(shadow)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        if (parent) {
            m_backdrop = new CardShadow(parent);
            m_backdrop->stackUnder(this);
            m_backdrop->setVisible(false);
        }
    }
    ~ShadowCard() override { delete m_backdrop.data(); }
    void flatten()
    {
        m_radius = 0;
        m_shadow = 0;
        syncShadow();
        update();
    }

protected:
    bool event(QEvent* event) override
    {
        if (movesShadow(event->type()) || event->type() == QEvent::ParentChange)
            syncShadow();
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.fillPath(card, Qt::white);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (movesShadow(event->type()))
            syncShadow();
        return QWidget::eventFilter(watched, event);
    }

private:
    // What moves, shows or hides the card, or a parent it was lifted out of.
    static bool movesShadow(QEvent::Type type)
    {
        return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide
               || type == QEvent::ZOrderChange;
    }

    void syncShadow()
    {
        if (!m_backdrop)
            return;
        // The shadow lies on the card's parent, unless the card reaches that parent's edges (a
        // window as small as its card), which would cut it off: then it lies beside the parent,
        // under it.
        QWidget* holder = parentWidget();
        QWidget* below = this;
        QRectF card(geometry());
        while (holder && holder->parentWidget() && !QRectF(holder->rect()).adjusted(1, 1, -1, -1).contains(card)) {
            if (!m_watched.contains(holder)) {
                holder->installEventFilter(this);
                m_watched << holder;
            }
            card.translate(holder->pos());
            below = holder;
            holder = holder->parentWidget();
        }
        if (m_backdrop->parentWidget() != holder)
            m_backdrop->setParent(holder);
        const bool shown = m_shadow > 0 && holder && isVisibleTo(holder);
        if (shown) {
            m_backdrop->follow(card, m_radius, m_offset, m_shadow);
            m_backdrop->stackUnder(below);
        }
        m_backdrop->setVisible(shown);
    }

    double m_radius;
    QPointF m_offset;
    double m_shadow;
    QPointer<CardShadow> m_backdrop;
    // Parents the shadow was lifted out of: their moves move it.
    QList<QPointer<QWidget>> m_watched;
};

}  // namespace

Button* makeImageButton(QWidget* parent, const QString& image, const char* name)
{
    auto* button = new Button(ButtonType::Custom, parent);
    button->setImage(Images::named(image));
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

void toggleMicrophone(Button* sender, const QString& onImage, const QString& offImage)
{
    const bool wasSelected = sender->isSelected();
    sender->setSelected(!wasSelected);
    if (wasSelected) {
        sender->setImage(Images::named(onImage));
        BRChatManager::sharedInstance().unmuteAudioIn();
    } else {
        sender->setImage(Images::named(offImage));
        BRChatManager::sharedInstance().muteAudioIn();
    }
}

QWidget* makeShadowCard(QWidget* parent, double cornerRadius, const QPointF& offset, double shadowRadius)
{
    return new ShadowCard(parent, cornerRadius, offset, shadowRadius);
}

void setShadowCardFlat(QWidget* card)
{
    if (auto* shadow = dynamic_cast<ShadowCard*>(card))
        shadow->flatten();
}

BRCallWindow::BRCallWindow(const QRectF& frame, const Layout& layout) : Window(frame), m_geometry(layout)
{
    setWindowLevel(kLevel);
    m_calleeResponseTimer = new BRTimerHolder(this);
    m_timer = new BRTimerHolder(this);
}

void BRCallWindow::startCallType(qint64 callType, const QString& toUserID)
{
    m_callType = callType;
    m_toUserID = toUserID;
    UserDefaults::standard().setObject(toUserID, kBusyKey);
    UserDefaults::standard().synchronize();
    const auto contacts = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(toUserID);
    m_contactModel = contacts.isEmpty() ? nullptr : contacts.first();
    m_calleeResponseTimer->startTimer(kAnswerTimeoutMs / 1000.0, this, this, false);
    auto& manager = BRChatManager::sharedInstance();
    if (callType != 0) {
        manager.startRinging(BRChatManager::ReceiverRing);
        changeCallBtnStatus(true);
    } else {
        manager.startRinging(BRChatManager::SenderRing);
        if (isVoice())
            manager.startAudioCallIdCallTypeDelegate(toUserID, 0, this, this);
        else
            manager.startVideoCallIdCallTypeDelegate(toUserID, 0, this, this);
        changeCallBtnStatus(false);
    }
    afterCallButtons();
    m_isAnswer = false;
    setVisible(true);
    raise();
    DeviceSensors::setIdleTimerDisabled(true);
    enableSpeaker();
    updateUI();
}

void BRCallWindow::onConnect()
{
    changeCallBtnStatus(false);
    startCallConfig();
    if (isVoice())
        BRChatManager::sharedInstance().startAudioCallIdCallTypeDelegate(m_toUserID, 1, this, this);
    else
        BRChatManager::sharedInstance().startVideoCallIdCallTypeDelegate(m_toUserID, 1, this, this);
}

void BRCallWindow::onDisConnect()
{
    // The call's fields outlive dismiss(): it may release this window's place in the dispatcher.
    const QString peer = m_toUserID;
    const qint64 callType = m_callType;
    const bool voice = isVoice();
    dismiss();
    if (voice)
        BRChatManager::sharedInstance().endAudioCallId(peer, callType);
    else
        BRChatManager::sharedInstance().endVideoCallId(peer, callType);
    BRChatManager::sharedInstance().endRinging();
}

void BRCallWindow::onShrinkClick()
{
    changeWindowStatus(true);
}

void BRCallWindow::click()
{
    if (!m_isThumbnailStatus)
        changeWindowStatus(false);
}

void BRCallWindow::startCallConfig()
{
    m_isAnswer = true;
    m_startTime = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    BRChatManager::sharedInstance().endRinging();
    m_timer->startTimer(0.5, this, this, true);
    enableSpeaker();
}

QString BRCallWindow::durationDesc() const
{
    if (!m_isAnswer)
        return QStringLiteral("请稍等...");
    const qint64 n = qint64(QDateTime::currentMSecsSinceEpoch() / 1000.0 - m_startTime);
    return QString::asprintf("%02lld:%02lld", n / 60, n % 60);
}

void BRCallWindow::onBRTimerFired(BRTimerHolder& holder)
{
    if (&holder == m_calleeResponseTimer && !m_isAnswer && !m_dismissed) {
        TOShowLoding::sharedInstance().showMessage(QStringLiteral("接听超时"));
        if (m_callType != 1)
            BRChatManager::sharedInstance().startRinging(BRChatManager::TimeoutRing);
        else
            BRChatManager::sharedInstance().endRinging();
        QPointer<BRCallWindow> self(this);
        Dispatch::after(2000, [self] {
            if (self)
                self->dismiss();
        });
    }
    writeDuration(durationDesc());
}

void BRCallWindow::enableSpeaker()
{
    Dispatch::asyncMain([] { AudioSession::sharedInstance().overrideOutputAudioPort(AudioSession::PortOverride::Speaker); });
    m_isSpeakerEnabled = true;
}

void BRCallWindow::disableSpeaker()
{
    Dispatch::asyncMain([] { AudioSession::sharedInstance().overrideOutputAudioPort(AudioSession::PortOverride::None); });
    m_isSpeakerEnabled = false;
}

void BRCallWindow::changeWindowStatus(bool thumbnail)
{
    const QRectF screen = Screen::bounds();
    if (thumbnail) {
        const QSizeF size = m_geometry.thumbnail;
        ::Geometry::setFrame(this, QRectF(screen.width() - size.width() - 17, 37, size.width(), size.height()));
        m_bigShadowView->setVisible(false);
        m_smallShadowView->setVisible(true);
        m_pan->addToView(this);
    } else {
        ::Geometry::setFrame(this, screen);
        // The card stays centred until a connected video call made it the whole window.
        if (m_bigShadowView->size() != screen.size())
            ::Geometry::setCenter(m_bigShadowView, screen.center());
        m_bigShadowView->setVisible(true);
        m_smallShadowView->setVisible(false);
        m_pan->removeFromView();
        m_pan->setParent(this);
    }
}

void BRCallWindow::locationChange(PanGesture& pan)
{
    const QRectF screen = Screen::bounds();
    const double W = screen.width();
    const double H = screen.height();
    const QPointF point = pan.locationIn(nullptr);
    const double side = m_geometry.sideMargin;
    const double top = m_geometry.topMargin;
    const double bottom = m_geometry.bottomMargin;
    if (pan.state() == GestureRecognizer::State::Changed || pan.state() == GestureRecognizer::State::Began) {
        const QPointF centre(std::clamp(point.x(), side, W - side), std::clamp(point.y(), top, H - bottom));
        ::Geometry::setCenter(this, centre);
    } else if (pan.state() == GestureRecognizer::State::Ended) {
        const double x = point.x() <= W / 2 ? side : W - side;
        double y = point.y();
        if (y <= top)
            y = top;
        else if (y >= H - m_geometry.bottomBand)
            y = H - bottom;
        const QSizeF size = this->size();
        const QRectF to(x - size.width() / 2, y - size.height() / 2, size.width(), size.height());
        Animation::animateGeometry(this, to, 500);
    }
}

void BRCallWindow::changeCallBtnStatus(bool ringing)
{
    const double free = m_geometry.cardWidth - 70;
    const double y = m_geometry.buttonY;
    if (ringing) {
        m_connectBtn->setVisible(true);
        m_disConnectBtn->setVisible(true);
        Animation::animate(300, [this, free, y] {
            ::Geometry::setFrame(m_connectBtn, QRectF(free * 0.75, y, 70, 70));
            ::Geometry::setFrame(m_disConnectBtn, QRectF(free * 0.25, y, 70, 70));
        });
    } else {
        m_connectBtn->setVisible(false);
        m_disConnectBtn->setVisible(true);
        Animation::animate(300, [this, free, y] {
            ::Geometry::setFrame(m_connectBtn, QRectF(free * 0.5, y, 70, 70));
            ::Geometry::setFrame(m_disConnectBtn, QRectF(free * 0.5, y, 70, 70));
        });
    }
}

bool BRCallWindow::beginDismiss()
{
    if (m_dismissed)
        return false;
    m_dismissed = true;
    return true;
}

void BRCallWindow::stopTimers()
{
    m_calleeResponseTimer->stopTimer();
    m_timer->stopTimer();
}

void BRCallWindow::clearBusyFlag()
{
    BRNetCellMessageManager::callWindowClosed(m_toUserID);
    auto& defaults = UserDefaults::standard();
    if (Values::string(defaults.objectForKey(kBusyKey)) == m_toUserID) {
        defaults.removeObjectForKey(kBusyKey);
        defaults.synchronize();
    }
}

void BRCallWindow::deletePendingInvitations()
{
    if (!m_toUserID.isEmpty())
        BRDBManager::shareIntance().deleteFromDB(QStringLiteral("br_") + m_toUserID);
}

void BRCallWindow::postDismissed()
{
    // Idle again once no call is up.
    DeviceSensors::setIdleTimerDisabled(false);
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_DISMISS_MEDIAVEW"));
    // The call's records are stored: an open chat shows them.
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_VIDEOORVOICE_MESSAGE"));
}
