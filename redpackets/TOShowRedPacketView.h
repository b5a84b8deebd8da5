#pragma once

#include "app/ImageTouchView.h"
#include "media/GifView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "redpackets/TORedPacketModel.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class TOMessageModel;

class TOShowRedPacketViewDelegate {
public:
    virtual ~TOShowRedPacketViewDelegate() = default;
    virtual void openRedPacketWithModel(const TORedPacketModel& model) = 0;
};

// The full-screen popup of a red-packet message that can still be opened: the sender's avatar
// and name, "发了一个红包", the greeting and the image that opens it (handed to the delegate,
// which sends the request). The sender's name comes from the current account, the friends
// store or the group's member table, never from the message. Coins can fall across it; the
// fall stops when the popup goes.
class TOShowRedPacketView final : public QWidget, public ImageTouchViewDelegate {
    Q_OBJECT
public:
    explicit TOShowRedPacketView(QWidget* parent = nullptr);
    ~TOShowRedPacketView() override;

    void setDelegate(TOShowRedPacketViewDelegate* delegate) { m_delegate = delegate; }
    void viewCreatWithModel(const std::shared_ptr<TOMessageModel>& message);
    void gifImgViewHidden(bool hidden);
    void imageTouchViewDidSelected(ImageTouchView* view) override;
    void tapCancleButton();
    void makeHBAnimationImg();
    void timerInvalidate();

    [[nodiscard]] const TORedPacketModel& redPacketModel() const { return m_redPacketModel; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* sendHBTITLELabel() const { return m_sendHBTITLELabel; }
    [[nodiscard]] Label* congratulationsLabel() const { return m_congratulationsLabel; }
    [[nodiscard]] ImageTouchView* openHBImgView() const { return m_openHBImgView; }
    [[nodiscard]] GifView* gifImgView() const { return m_gifImgView; }
    [[nodiscard]] Button* cancelButton() const { return m_cancelButton; }
    [[nodiscard]] bool isCoinFallRunning() const { return m_timer.isActive(); }
    [[nodiscard]] int fallingCoinCount() const { return int(m_coins.size()); }

    // Only a group id of digits names a member table.
    [[nodiscard]] static bool isGroupIdUsable(const QString& groupId);

private:
    void awakeFromNib();
    void dropNextCoin();

    TOShowRedPacketViewDelegate* m_delegate = nullptr;
    TORedPacketModel m_redPacketModel;
    QPointer<ImageView> m_hbBkgImgView;
    QPointer<ImageView> m_sendHBHeaderImgView;
    QPointer<Label> m_nameLabel;
    QPointer<Label> m_sendHBTITLELabel;
    QPointer<Label> m_congratulationsLabel;
    QPointer<ImageTouchView> m_openHBImgView;
    QPointer<QWidget> m_hbView;
    QPointer<GifView> m_gifImgView;
    QPointer<Button> m_cancelButton;
    QList<QPointer<ImageView>> m_hbImagesArray;
    QList<QPointer<ImageView>> m_coins;
    QTimer m_timer;
};
