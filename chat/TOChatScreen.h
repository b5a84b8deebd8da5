#pragma once

#include "chat/TOChatToolView.h"
#include "chat/TOEmojiFaceView.h"
#include "chat/TOInputFunctionView.h"
#include "chat/TORecordView.h"
#include "chatdisplay/TOSingleChatCell.h"
#include "redpackets/TOShowRedPacketView.h"
#include "platform/sdk/StickerCenter.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QImage>
#include <QRectF>
#include <QUrl>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

#include "platform/media/AudioRecorder.h"
class AssetsLibrary;
class AudioPlayer;
class AudioSession;
class SGImagePickerController;
class TableView;
class TOChatMessageManager;
class TOMessageFrameModel;
class TOMessageListModel;
class TOMessageModel;
class TOSingleChatCell;
class ZLPhotoPickerBrowserPhoto;
#include "media/TOImagePickerViewController.h"

// What the one-to-one and the group chat screens share: the message table, the input bar
// and its panels placed against the keyboard, scrolling, the road of a message through the
// screen's engine to its bubble, resending and the conversation row written on leaving.
// The two screens differ in the conversation kind and in the few steps they override.
class TOChatScreen : public ViewController,
                     public TableViewDataSource,
                     public TableViewDelegate,
                     public TOInputFunctionViewDelegate,
                     public TOEmojiFaceViewDelegate,
                     public TOChatToolViewDelegate,
                     public TOSingleChatCellDelegate,
                     public TOShowRedPacketViewDelegate,
                     public StickerCenterDelegate {
    Q_OBJECT
public:
    explicit TOChatScreen(QObject* parent = nullptr);
    ~TOChatScreen() override;

    // Opener properties.
    [[nodiscard]] qint64 fromType() const { return m_fromType; }
    void setFromType(qint64 type) { m_fromType = type; }
    [[nodiscard]] qint64 destId() const { return m_destId; }
    void setDestId(qint64 id) { m_destId = id; }
    [[nodiscard]] std::shared_ptr<TOMessageListModel> preSession() const { return m_preSession; }
    void setPreSession(const std::shared_ptr<TOMessageListModel>& session) { m_preSession = session; }
    [[nodiscard]] bool shouldSendMessage() const { return m_shouldSendMessage; }
    void setShouldSendMessage(bool send) { m_shouldSendMessage = send; }
    [[nodiscard]] QString shouldSendMsgModel() const { return m_shouldSendMsgModel; }
    void setShouldSendMsgModel(const QString& content) { m_shouldSendMsgModel = content; }
    [[nodiscard]] qint64 fromSaoyisaoFlag() const { return m_fromSaoyisaoFlag; }
    void setFromSaoyisaoFlag(qint64 flag) { m_fromSaoyisaoFlag = flag; }

    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] const QList<std::shared_ptr<TOMessageFrameModel>>& messagesArray() const { return m_messagesArray; }
    [[nodiscard]] TOInputFunctionView* inputFunctionView() const { return m_inputFunctionView; }
    [[nodiscard]] TOEmojiFaceView* emojiFaceView() const { return m_emojiFaceView; }
    [[nodiscard]] TOChatToolView* chatToolView() const { return m_chatToolView; }
    [[nodiscard]] TOChatMessageManager* chatMessageManager() const { return m_chatMessageManager.get(); }
    [[nodiscard]] QString uuIdStr() const { return m_uuIdStr; }

    // "100000<peer>" or "200000<group>".
    [[nodiscard]] QString conversationId() const;
    // "1" one-to-one, "2" group.
    [[nodiscard]] virtual QString destType() const = 0;

    // Building, loading and scrolling.
    virtual void createSubViews();
    // Puts one history row in front of the rows.
    void addMessageFrameModelToMessagesArrayWithDataMessage(const std::shared_ptr<TOMessageModel>& message);
    // The same for a message dictionary; the one-to-one screen then reloads and scrolls.
    void addMessageFrameModelToMessagesArrayWithDataDict(const QVariantMap& dic);
    // The message of a dictionary, key by key of the same name (ids as decimal text).
    [[nodiscard]] static std::shared_ptr<TOMessageModel> messageWithDict(const QVariantMap& dic);
    virtual void requestDataWithDroppingDownRefresh() = 0;
    virtual void reloadDataAndTableViewScrollPositionBottom() = 0;
    void scrollToBottomWithAnimated(bool animated);
    void inputFunctionViewAutoChangeWithRect(const QRectF& rect, const QRectF& inputFunctionViewRect, double duration,
                                             int state);
    void keyboardWillChangeFrameNotification(const QString& name, const QVariantMap& userInfo);

    // Sending: builds the message through the engine, adds its row and redraws (a read receipt
    // adds no row and redraws nothing); middle argument unused.
    std::shared_ptr<TOMessageModel> creatMessageFrameModel(const QVariant& content, qint64 message, qint64 messageType);
    void sendMessageWithMessage(const std::shared_ptr<TOMessageModel>& message);

    // Read receipts (type 33, content [{"id":msgId}]) for the messages named, in that order. They
    // go out through the engine a slice a turn of the event loop, so that a history of thousands
    // of unread messages opens at once; whatever the screen sends next, a call it starts
    // included, goes after them, and they still go out when the screen goes meanwhile.
    void queueReadReceipts(const QStringList& msgIds);
    // Sends at once the queued receipts not sent yet.
    void flushReadReceipts();
    [[nodiscard]] qsizetype pendingReadReceipts() const;

    // A message that another engine of this conversation sends (a forward): its row replaces
    // the row of the same msgId, else it is appended; the table reloads.
    void showForwardedMessage(const std::shared_ptr<TOMessageModel>& message);
    // The bubble menu's forward: a picture or sticker goes to the friend picker with what
    // the bubble shows; a placeholder or a sticker that never arrived is not forwarded.
    void revertTofriendWithContentBtnMessage(TOMessageContentButton* contentButton,
                                             const std::shared_ptr<TOMessageModel>& message) override;

    // The bubble's resend mark.
    void singleChatCellDidClickResend(TOSingleChatCell* cell, const std::shared_ptr<TOMessageModel>& message) override;

    // The bubble's answers.
    void singleChatCellDidTapIconImageViewWithUserId(TOSingleChatCell* cell, qint64 userId) override;
    void singleChatCellDidLongPrassTapIconImageViewWithUserId(TOSingleChatCell* cell, qint64 userId) override;
    void backSingleChatViewImageViewController(int row) override;
    void backSingleChatViewControllerAndburnModel(int row, const std::shared_ptr<TOMessageModel>& message) override;
    void backSingleChatViewControllerToChangeStatusAndModel(int row, const std::shared_ptr<TOMessageModel>& message) override;
    void tapDetleTobackSingleChatViewController(int row) override;
    // Recall: refused more than 120000 ms after sending.
    void backSingleChatViewControllerAndModel(int row, const std::shared_ptr<TOMessageModel>& message) override;
    void singleChatCellDidClickOnNameCard(TOSingleChatCell* cell, const std::shared_ptr<TOMessageModel>& message) override;
    void singleChatCellDidClickOnRedPacket(TOSingleChatCell* cell, const std::shared_ptr<TOMessageModel>& message) override;
    void didClickOnTranslatesingleChatCell(TOSingleChatCell* cell) override;
    // The pictures of the conversation for the browser; sets photeIndex.
    [[nodiscard]] QList<ZLPhotoPickerBrowserPhoto> photes();
    // Sends like the other kinds but puts the new row in place of the given one.
    std::shared_ptr<TOMessageModel> creatMessageFrameModelWithContentIndexRow(const QVariant& content, qint64 message,
                                                                              qint64 messageType, int indexRow);
    // The recall content: {"id":msgId,"name":user's name}, compact, through the JSON writer.
    [[nodiscard]] static QString recallContentFor(const QString& msgId, const QString& name);
    [[nodiscard]] static bool recallAllowed(qint64 sendTimeMs, qint64 nowMs) { return nowMs - sendTimeMs <= 120000; }

    // Voice recording from the hold-to-talk button.
    void didStartRecordingVoiceAction(QWidget* recordView) override;
    void didCancelRecordingVoiceAction(QWidget* recordView) override;
    void didFinishRecoingVoiceAction(QWidget* recordView) override;
    void didDragOutsideAction(QWidget* recordView) override;
    void didDragInsideAction(QWidget* recordView) override;
    [[nodiscard]] TORecordView* recordView() const { return m_recordView; }
    [[nodiscard]] bool isRecording() const { return m_recording; }
    [[nodiscard]] QString fileUrl() const { return m_fileUrl; }
    // A fresh recording file in Documents: a random 32-bit number, signed, and ".wav"; a number
    // whose file exists is drawn again.
    [[nodiscard]] static QString newRecordingPath();
    // The same with the numbers drawn by draw.
    [[nodiscard]] static QString newRecordingPath(const std::function<quint32()>& draw);

    // Stickers: the keyboard behind the emoji button, its popover and send key.
    void stickerCenterDidSelectSticker(const QString& code, const QString& name) override;
    void stickerCenterDidSelectSuggestedSticker(const QString& code, const QString& name) override;
    void stickerCenterDidClickSendButton(TextView* input) override;
    void stickerCenterDidTapOverlay() override;
    void singleChatCellDidClickOnEmoji(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>&) override {}
    // The content of a sticker message for a sticker of the catalogue.
    [[nodiscard]] static QString stickerContent(const QString& code, const QString& name);
    void viewWillAppear(bool animated) override;

    // Money: the balances and the red-packet road.
    void getBiMoneyData();
    void getRedPacketStatusWithRepacketDic(const QVariantMap& dic, const std::shared_ptr<TOMessageModel>& message);
    void openRedPacketWithModel(const TORedPacketModel& model) override;
    [[nodiscard]] QString uBi() const { return m_uBi; }
    [[nodiscard]] QString tongBi() const { return m_tongBi; }
    [[nodiscard]] TOShowRedPacketView* showRedPacketView() const { return m_showRedPacketView; }
    [[nodiscard]] int selectionRow() const { return m_selectionRow; }
    [[nodiscard]] int photeIndex() const { return m_photeIndex; }
    void addMessageWithRedPacket(const QString& content, qint64 from);
    void addMessageWithTransfer(const QString& content, qint64 from);
    void addMessageWithConfirmReceiveRedPacket(const QString& content, qint64 from);
    void addMessageWithNameCard(const QString& content, qint64 from);
    // The screen's own voice player: when it has played to its end, proximity monitoring goes
    // off and the player is stopped and released.
    [[nodiscard]] AudioPlayer* player() const { return m_player; }
    void setPlayer(AudioPlayer* player);
    void audioPlayerDidFinishPlaying(AudioPlayer* player, bool successfully);
    // The shared audio session, taken on first use.
    [[nodiscard]] AudioSession& audioSession();
    // A photo-library accessor, made on first use.
    [[nodiscard]] AssetsLibrary& assetsLibrary();
    // Plain stored fields of the picture, place and translation roads.
    [[nodiscard]] QVariantList mapDataArr() const { return m_mapDataArr; }
    void setMapDataArr(const QVariantList& list) { m_mapDataArr = list; }
    [[nodiscard]] QVariantList typeArray() const { return m_typeArray; }
    void setTypeArray(const QVariantList& list) { m_typeArray = list; }
    [[nodiscard]] QString toLangCode() const { return m_toLangCode; }
    void setToLangCode(const QString& code) { m_toLangCode = code; }
    [[nodiscard]] QString audioChat() const { return m_audioChat; }
    void setAudioChat(const QString& value) { m_audioChat = value; }
    [[nodiscard]] QImage selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const QImage& image) { m_selectedImage = image; }
    [[nodiscard]] std::shared_ptr<TOMessageModel> messmodel() const { return m_messmodel; }
    void setMessmodel(const std::shared_ptr<TOMessageModel>& message) { m_messmodel = message; }

    // The caller has deleted the stored messages: empties the screen and the row's last message.
    void deleteMsgHistory();
    void returnButtonOnClick();

    // TOInputFunctionViewDelegate
    void didClickOnVoiceButtonWithSelected(bool selected) override;
    void didClickOnEmojiButtonWithSelected(bool selected) override;
    void didClickOnAddButtonWithSelected(bool selected) override;
    void inputFunctionViewDidChangeHeight(TOInputFunctionView& view, double d) override;
    void didSendMesage(const QString& text) override;
    // TOEmojiFaceViewDelegate
    void emojiFaceViewDidClickOnEmojiButton(const QString& token, const QString& imageName) override;
    void emojiFaceViewDidClickOnDeleteButton() override;
    void emojiFaceViewDidClickOnSendButton() override;
    // TOChatToolViewDelegate: the dispatch of a tool item.
    void chatToolViewDidClickOnButtonWithIndex(int index) override;
    // The camera item: the permission question, then "相机不可用" without a camera.
    void openCamera();
    // A call to the peer (chat type 1 voice, 0 video); on mobile data the user confirms first.
    void startCall(qint64 chatType);
    // The red-packet item: the single or group red-packet screen with the balances.
    void sendRedPacketFromTool();

    // Pictures and videos. The camera picker: a taken picture goes out as type 3.
    void openCameraPicker();
    // The album picker: pictures go out as type 3, or 46 for the burn-after-reading index.
    void checkImagePickerViewWith(int toolIndex);
    void checkImagePickerView(int toolIndex) { checkImagePickerViewWith(toolIndex); }
    [[nodiscard]] int burnToolIndex() const { return isGroupScreen() ? 3 : 4; }
    static constexpr qint64 kAlbumPickLimit = 9;
    // The video recorder; a recording becomes a type-30 message uploaded by the screen.
    void checkImagePickerVideo();
    // Builds the short-video message of a recorded file and starts its uploads.
    std::shared_ptr<TOMessageModel> sendRecordedVideo(const QUrl& url);
    // {"duration": the length in milliseconds, cut to whole seconds; 0 when unreadable}.
    [[nodiscard]] static QVariantMap getVideoInfoWithSourcePath(const QUrl& url);
    [[nodiscard]] static QImage getThumbnailImage(const QUrl& url);
    // Compact JSON: no blanks or line breaks outside the values, values unchanged.
    [[nodiscard]] static QString convertToJsonData(const QVariantMap& dic);
    // Whether a file URL names an existing file inside the app's home.
    [[nodiscard]] static bool isOwnVideoFile(const QUrl& url);
    void uploadPhoto(const QImage& thumbnail, const QUrl& videoUrl, const std::shared_ptr<TOMessageModel>& message);
    void uploadVideo(const QUrl& videoUrl, const QString& photoUrl, const std::shared_ptr<TOMessageModel>& message);
    void videoUploadFailed(const std::shared_ptr<TOMessageModel>& message, bool thumbnailStep);
    [[nodiscard]] TOImagePickerViewController* picker() const { return m_picker; }
    // The album picker of "相册" and "阅后即焚" (up to nine pictures) while it is open.
    [[nodiscard]] SGImagePickerController* albumPicker() const;
    // The player for a short video, the viewer for a place.
    void singleChatCellDidClickOnVideo(TOSingleChatCell* cell, const std::shared_ptr<TOMessageModel>& message) override;
    void singleChatCellDidClickOnPosition(TOSingleChatCell* cell, const std::shared_ptr<TOMessageModel>& message) override;

    // Table.
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // A row not laid out yet is given a guess from its text's length: the table lays out only
    // the rows it shows.
    double tableViewEstimatedHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ScrollView* scrollView) override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    // Left while a reply still holds it: the conversation row is written as on leaving, and
    // the screen stops taking in what arrives for the open chat.
    void didLetGo() override;

protected:
    // Whether a frame record shows sender names (group setting); false one-to-one.
    [[nodiscard]] virtual bool rowShowsName() const { return false; }
    // isShowName as the cell gets it.
    [[nodiscard]] virtual bool displayShowsName() const = 0;
    // After the engine's acknowledgement of a sent message.
    virtual void messageDidEnd() = 0;
    // Extra work for a history row put in front, me the signed-in user (one-to-one: the read
    // receipt of an unread received message).
    virtual void historyRowAdded(const TOMessageModel&, const QString& /*me*/) {}
    // Whether leaving must not write the conversation row.
    [[nodiscard]] virtual bool rowWriteSuppressed() const = 0;
    // Leaving with the row's write suppressed, at the moment the user left the chat.
    virtual void leftWithRowWriteSuppressed() {}
    // Fills the row's name (one-to-one) and notification flag before it is stored.
    virtual void fillSessionRow(TOMessageListModel& row) const = 0;
    // The group screen's person answers to avatar taps.
    virtual void avatarTapped(qint64) {}
    virtual void avatarLongPressed(qint64) {}
    // Whether the own red packet may be opened (group) and the open call's destType.
    [[nodiscard]] virtual bool isGroupScreen() const { return false; }
    void removeRedPacketView();
    void showRedPacketResult(const QVariantMap& reply);
    // Reads the conversation again into the rows (newest first from the store).
    void loadHistoryRows();
    // Puts one history row in front, its sender names as showsName says.
    void addHistoryRow(const std::shared_ptr<TOMessageModel>& message, bool showsName, const QString& me);
    // hideTime of message against previous (none: counts as 0).
    static bool hidesTimeAfter(const TOMessageModel& message, const TOMessageModel* previous);
    // The same with the user's id and the server's lead on the phone's clock already read.
    static bool hidesTimeAfter(const TOMessageModel& message, const TOMessageModel* previous, const QString& me,
                               qint64 serverAhead);
    // Appends message's row: its time label against the last row's message, sender names as
    // rowShowsName() says.
    void appendMessageRow(const std::shared_ptr<TOMessageModel>& message);
    // An announced incoming message gets its row, with its translation shown, unless the last
    // row holds the same msgId already: its stored form (the engine stores before announcing),
    // else the dictionary's. Returns the message of the new row (none when no row was added).
    std::shared_ptr<TOMessageModel> appendAnnouncedMessage(const QVariantMap& dic);
    // The redraw after an announced message: at once for the first of a turn of the event loop;
    // the announcements after it in the same turn (a burst) get one more at the turn's end.
    void redrawAfterAnnouncedMessage();
    virtual void redrawAnnouncedMessages() = 0;
    // Writes the conversation row from the last row's message. Once the screen was let go, only
    // a message added since (by a reply's work) is written, over the unread count the
    // conversation list keeps meanwhile.
    void writeSessionRow();
    void customBackButton();
    // Presents over the screen, or over what it already presents.
    void presentOverScreen(ViewController* controller);
    void presentVideoPicker(TOImagePickerViewController* picker);
    void resendVideo(const std::shared_ptr<TOMessageModel>& message);
    // The upload chain outlives the screen: it stores and sends without it.
    static void uploadVideoWith(QPointer<TOChatScreen> self, std::shared_ptr<TOChatMessageManager> engine, bool group,
                                const QUrl& videoUrl, const QString& photoUrl, const std::shared_ptr<TOMessageModel>& message);
    // Marks the video failed and stores it; toast: an upload failed (not a resend without its file).
    static void finishFailedVideo(QPointer<TOChatScreen> self, bool group, const std::shared_ptr<TOMessageModel>& message,
                                  bool thumbnailStep, bool toast = true);

    struct ReceiptQueue;
    static void sendReceiptSlice(const std::shared_ptr<ReceiptQueue>& queue, qsizetype count);
    std::shared_ptr<ReceiptQueue> m_receipts;

    qint64 m_fromType = 1;
    qint64 m_destId = 0;
    std::shared_ptr<TOMessageListModel> m_preSession;
    // Owns the observers that decide whether the row is written (blacklisting, a quit group),
    // which outlive the screen's display.
    QObject m_rowWatch;
    bool m_leftWhileHeld = false;
    bool m_shouldSendMessage = false;
    QString m_shouldSendMsgModel;
    qint64 m_fromSaoyisaoFlag = 0;
    qint64 m_number = 0;
    qint64 m_version = -1;
    double m_duration = 0.25;
    QRectF m_keyboardRect;
    QRectF m_inputFunctionViewRect;
    bool m_isClick = false;
    QString m_uuIdStr;
    bool m_announcedRedrawDone = false;
    bool m_announcedRedrawAgain = false;

    std::shared_ptr<TOChatMessageManager> m_chatMessageManager;
    QList<std::shared_ptr<TOMessageFrameModel>> m_messagesArray;
    TableView* m_tableView = nullptr;
    TOInputFunctionView* m_inputFunctionView = nullptr;
    TOEmojiFaceView* m_emojiFaceView = nullptr;
    // The one-to-one screen's panel, in no view.
    std::unique_ptr<TOEmojiFaceView> m_unshownEmojiFaceView;
    TOChatToolView* m_chatToolView = nullptr;

    void endRecordingLook(TORecordView* overlay, bool inside);

    TORecordView* m_recordView = nullptr;
    bool m_recording = false;
    QPointer<AudioRecorder> m_recorder;
    QString m_fileUrl;
    int m_selectionRow = 0;
    int m_photeIndex = 0;
    QString m_uBi;
    QString m_tongBi;
    QVariantMap m_repacketDic;
    std::shared_ptr<TOMessageModel> m_message;
    QString m_sendPacketType;
    QString m_getMoneyNum;
    QPointer<TOShowRedPacketView> m_showRedPacketView;
    QList<QImage> m_dataSource;
    QPointer<TOImagePickerViewController> m_picker;
    QPointer<SGImagePickerController> m_albumPicker;
    QPointer<AudioPlayer> m_player;
    AudioSession* m_audioSession = nullptr;
    std::unique_ptr<AssetsLibrary> m_assetsLibrary;
    QVariantList m_mapDataArr;
    QVariantList m_typeArray;
    QString m_toLangCode;
    QString m_audioChat;
    QImage m_selectedImage;
    std::shared_ptr<TOMessageModel> m_messmodel;
};
