#pragma once

#include "platform/sdk/StickerCenter.h"
#include "platform/ui/controls/Button.h"

class ImageView;
class Label;

// The bubble of a chat row: a button whose background image (set by the cell) gives the
// outline, holding a prepared, hidden group of subviews for every kind of content. The
// cell shows the group of the message's kind, places it and fills it.
class TOMessageContentButton final : public Button {
    Q_OBJECT
public:
    explicit TOMessageContentButton(QWidget* parent = nullptr);

    // Voice playing: about to start (the wave hides), started (it shows and animates), ended.
    void beginPlayVoice();
    void didPlayVoice();
    void stopPlayVoice();

    // The sticker shown by a sticker bubble; empty code until the sticker centre answers.
    StickerCenter::Sticker emoji;

    Label* textLabel = nullptr;
    Label* translateTextLabel = nullptr;
    ImageView* photoImageView = nullptr;
    ImageView* EnjoImageView = nullptr;
    ImageView* videoPlayImageView = nullptr;
    QWidget* voiceBgView = nullptr;
    Label* secondsLabel = nullptr;
    ImageView* voiceImageView = nullptr;
    QWidget* redPacketBgView = nullptr;
    ImageView* redPacketImgView = nullptr;
    ImageView* redPacketSmallImgView = nullptr;
    Label* congratulationsLabel = nullptr;
    Label* lookUpRedPacketLabel = nullptr;
    Label* redPacketAppInfoLabel = nullptr;
    QWidget* transferBgView = nullptr;
    ImageView* transferImgView = nullptr;
    ImageView* transferSmallImgView = nullptr;
    Label* transferMessageLabel = nullptr;
    Label* transferMoneyLabel = nullptr;
    Label* transferAppInfoLabel = nullptr;
    QWidget* redPacketReceiveView = nullptr;
    Label* redPacketReceiveMessageLabel = nullptr;
    ImageView* redPacketReceiveImgView = nullptr;
    QWidget* nameCardBgView = nullptr;
    ImageView* nameCardHeadImgView = nullptr;
    Label* nameCardNicknameLabel = nullptr;
    Label* nameCardIdLabel = nullptr;
    Label* nameCardLineLabel = nullptr;
    Label* nameCardInfoLabel = nullptr;
    QWidget* positionBgView = nullptr;
    ImageView* positionImgView = nullptr;
    Label* positionNameLabel = nullptr;
    // On white, painted by the label itself.
    Label* positionAddressLabel = nullptr;
};
