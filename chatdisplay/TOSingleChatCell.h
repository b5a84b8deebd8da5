#pragma once

#include "chatdisplay/TOAudioPlayer.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class ActivityIndicator;
class EditMenu;
class Button;
class ImageView;
class Label;
class TOMessageContentButton;
class TOMessageFrameModel;
class TOMessageModel;
class TKTranslationModel;
class TOSingleChatCell;
class LongPressGesture;
class GestureRecognizer;
class Control;

// What a screen showing bubble cells answers. Every operation is optional: the defaults do
// nothing, so a screen overrides only what it handles.
class TOSingleChatCellDelegate {
public:
    virtual ~TOSingleChatCellDelegate() = default;
    virtual void singleChatCellDidTapIconImageViewWithUserId(TOSingleChatCell*, qint64) {}
    virtual void singleChatCellDidLongPrassTapIconImageViewWithUserId(TOSingleChatCell*, qint64) {}
    virtual void singleChatCellDidClickOnImage(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>&) {}
    virtual void singleChatCellDidClickOnRedPacket(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>&) {}
    virtual void singleChatCellDidClickOnTransfer(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>&) {}
    virtual void didClickOnTranslatesingleChatCell(TOSingleChatCell*) {}
    virtual void singleChatCellDidClickOnNameCard(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>&) {}
    virtual void singleChatCellDidClickOnPosition(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>&) {}
    virtual void singleChatCellDidClickOnVideo(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>&) {}
    virtual void singleChatCellDidClickOnEmoji(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>&) {}
    virtual void backSingleChatViewImageViewController(int) {}
    virtual void backSingleChatViewControllerAndburnModel(int, const std::shared_ptr<TOMessageModel>&) {}
    virtual void backSingleChatViewControllerAndModel(int, const std::shared_ptr<TOMessageModel>&) {}
    virtual void tapDetleTobackSingleChatViewController(int) {}
    virtual void backSingleChatViewControllerToChangeStatusAndModel(int, const std::shared_ptr<TOMessageModel>&) {}
    virtual void singleChatCellDidClickResend(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>&) {}
    virtual void revertTofriendWithContentBtnMessage(TOMessageContentButton*, const std::shared_ptr<TOMessageModel>&) {}
};

// The one table cell that draws every chat message (reuse identifier "singleChatCell"):
// the time pill, the avatar, the sender's name, the bubble filled by message kind, and the
// status views beside it (sending spinner, failed mark, read label). All rectangles come
// from the layout record; the cell measures only the text of a notice pill. A reused cell
// starts again from fresh views, so nothing of its previous message shows.
//
// Contents are outside input: they are parsed defensively (anything that is not the
// expected JSON gives empty fields), and pictures are loaded only from http(s) addresses,
// through the image cache.
class TOSingleChatCell : public TableViewCell, public TOAudioPlayerDelegate, public GestureDelegate {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "singleChatCell";

    explicit TOSingleChatCell(TableViewCellStyle style = TableViewCellStyle::Default,
                              const QString& reuseIdentifier = QString::fromLatin1(kReuseIdentifier),
                              QWidget* parent = nullptr);
    ~TOSingleChatCell() override;

    void prepareForReuse() override;

    // Stores the record and draws it.
    void setMessageFrame(std::shared_ptr<TOMessageFrameModel> frame);
    [[nodiscard]] const std::shared_ptr<TOMessageFrameModel>& messageFrame() const { return m_messageFrame; }
    // Places and sets the spinner, the failed mark and the read label.
    void sendMessageStatusWith(const TOMessageFrameModel& frame);

    // Masks the image view with the bubble image, so a picture takes the bubble's outline.
    static void photoImageViewSizeToContentButtonWithPhotoImageView(ImageView* imageView, const QImage& image);
    // An image of that size (screen scale, not opaque) filled with the colour.
    [[nodiscard]] static QImage createImageColor(const QColor& color, const QSizeF& size);

    // The screen answering this cell, held weakly (a QObject delegate is dropped when it goes).
    void setDelegate(TOSingleChatCellDelegate* delegate);
    [[nodiscard]] TOSingleChatCellDelegate* delegate() const;

    // Touches.
    void iconImageViewOnTap();
    void iconLongPressImageViewOnTap(GestureRecognizer& recognizer);
    void contentButtonOnClick(Control* sender = nullptr);
    void longPressGestureRecognizer(GestureRecognizer& recognizer);
    void onClickReSend();
    void onLongTap();
    // As a gesture delegate: touches on buttons are refused, all others taken.
    [[nodiscard]] bool gestureShouldReceiveTouch(GestureRecognizer& gesture, const Touch& touch) override;
    // The three menus: text (copy), picture/sticker, voice.
    void longPressShowCopyFunction();
    void longPressShowBackFunction();
    void longPressTypeVoiceShowBackFunction();
    // Menu actions.
    void copyMenuItem();
    void forwardingMenuItem();
    void deleteMenuItem();
    void revertToFriendMenuItem();
    void collectMenuItem() {}
    [[nodiscard]] static bool canBecomeFirstResponder() { return true; }
    // Only the five menu actions are accepted, so no platform item joins a menu.
    [[nodiscard]] static bool canPerformAction(const QString& action);
    void hiddenUIMenuControllerNotification();
    // Double-tap guard: disables the button, enabling it again 1.0 s later.
    static void actionFixMultiClick_enabled(QWidget* button);
    static void btnClickedOperations(QWidget* button);
    // What a finger on the bubble touches: the card's covering button, else the bubble.
    [[nodiscard]] QWidget* bubbleTapTarget() const;
    // The menu titles for a message type and side (empty: no menu).
    [[nodiscard]] static QStringList menuTitlesFor(qint64 messageType, bool own);

    // Voice: a tap plays or stops; the played mark is written first.
    void playVoice();
    void audioPlayerWillStartPlayVoice() override;
    void audioPlayerDidStartPlayVoice() override;
    void audioPlayerDidFinishPlayVoice() override;
    void deviceProximityStateDidChangeNotification();
    // The local file of a voice: Documents + the part from "Audio", else the stored path.
    [[nodiscard]] static QString localVoicePath(const QString& storedPath);
    // The decoder of fetched voice files, run off the main thread; a test may gate it (null: the
    // AMR decoder again).
    static void setVoiceDecoderForTesting(std::function<QByteArray(const QByteArray&)> decoder);
    TOAudioPlayer* audioPlayer = nullptr;

    // Translation: shows or hides a text's translation, fetching one when there is none.
    void pressTranslateButton();
    // A received voice turned into text and translated into the app language: spoken aloud
    // (refused for voices over 60 s and AMR voices), or shown in the popup. Each use marks
    // the voice played; recognition or translation that fails ends silently.
    void voiceTranslationButtonClick();
    void textTranslationButtonClick();
    // The translation service's code for a device language: the longest key of the
    // "countryLanguage" table that starts it, else "en".
    [[nodiscard]] static QString translationTargetFor(const QString& deviceLanguage);

    bool isShowName = false;
    bool isPlaying = false;
    QString headUrl;
    int indexrow = 0;
    QByteArray voiceData;
    QString voicePath;
    QString voiceLocationPath;
    std::shared_ptr<TOMessageModel> burnMessge;
    std::shared_ptr<TOMessageModel> nowMessge;

    Label* readLabel = nullptr;
    // A received voice whose file never arrived: a red "!" beside the bubble and the words
    // "语音无法获取" after it; a tap on the bubble fetches the voice again.
    Label* voiceFailedMark = nullptr;
    Label* voiceFailedText = nullptr;
    QWidget* voiceTranslationButtonView = nullptr;
    QWidget* textTranslationButtonView = nullptr;
    Button* voiceTransButton = nullptr;
    Button* textTransButton = nullptr;
    Label* timeLabel = nullptr;
    ImageView* iconImageView = nullptr;
    TOMessageContentButton* contentButton = nullptr;
    ActivityIndicator* activityIndicatorView = nullptr;
    Label* nameLabel = nullptr;
    ImageView* statusImageView = nullptr;
    Button* translateButton = nullptr;
    LongPressGesture* longPressGestureRecognizerView = nullptr;
    // The shared edit menu, kept from this cell's first menu on; the hide notice closes it.
    EditMenu* menuController = nullptr;

Q_SIGNALS:
    // The bubble (or a card covering it) was tapped.
    void contentTapped(TOSingleChatCell* cell);

private:
    [[nodiscard]] static std::function<QByteArray(const QByteArray&)>& voiceDecoder();
    void showMenuWithTitles(const QStringList& titles);
    [[nodiscard]] std::shared_ptr<TOMessageModel> currentMessage() const;
    [[nodiscard]] bool isOwn() const;
    // The voice counts as played: dot hidden, the screen told, the store written.
    void markVoiceUsed(const std::shared_ptr<TOMessageModel>& message);
    // Recognises the voice, translates it and hands the result on (main thread).
    void recognizeAndTranslate(const std::shared_ptr<TOMessageModel>& message,
                               std::function<void(const TKTranslationModel&, const QString& appCode)> done);

    void cell_init();
    void drawMessage();
    void drawText(const TOMessageModel& message);
    // The text and its translation in the bubble, with the translate button.
    void showMessageText(const TOMessageModel& message, const QString& text);
    void drawVoice(const TOMessageModel& message, bool own);
    void drawSticker(const TOMessageModel& message, const QImage& bubble);
    void drawRedPacketCard(const TOMessageModel& message, bool own);
    void addCoveringButton(QWidget* card);

    // Notice lines and cards.
    void resetMessageFrame();
    void resetMessageTextFrame();
    void creatReturnMessageCell();
    void creatReceiveRedPacketMessage();
    void creatTranferMessageCell();
    void creatNameCardMessageCell();
    void creatPositionMessageCell();

    std::shared_ptr<TOMessageFrameModel> m_messageFrame;
    TOSingleChatCellDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    // On the UI clock (ms; -1 for never): the last delivered bubble tap (a card's cover and the
    // bubble under it report one tap).
    qint64 m_tapAtMs = -1;
};
