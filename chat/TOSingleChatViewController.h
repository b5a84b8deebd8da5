#pragma once

#include "chat/TOChatDetailInfoViewController.h"
#include "chat/TOChatScreen.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class NavigationController;
class TOMessageListModel;

// The one-to-one chat with a friend, titled with his name. The opener sets fromType (1),
// destId, preSession, name and headImage (and a pending transfer or red packet). Read
// receipts go out once per received message of this conversation, remembered in the store;
// receipts that come in mark only this conversation's own messages.
class TOSingleChatViewController : public TOChatScreen, public TOChatDetailInfoViewControllerDelegate {
    Q_OBJECT
public:
    explicit TOSingleChatViewController(QObject* parent = nullptr);
    ~TOSingleChatViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    [[nodiscard]] QString destType() const override { return QStringLiteral("1"); }

    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString& name);
    [[nodiscard]] QString headImage() const { return m_headImage; }
    void setHeadImage(const QString& address) { m_headImage = address; }
    [[nodiscard]] QString fromID() const { return m_fromID; }
    void setFromID(const QString& id) { m_fromID = id; }
    [[nodiscard]] qint64 shouldSendMessageType() const { return m_shouldSendMessageType; }
    void setShouldSendMessageType(qint64 type) { m_shouldSendMessageType = type; }
    // Shows the chat on navigation; without one (the payment's screen was left before its
    // answer), sends the pending red packet or transfer all the same, unshown, and goes,
    // writing the conversation row.
    void pushOrSendUnshown(NavigationController* navigation);

    void loadMsgData();
    void requestDataWithDroppingDownRefresh() override;
    void reloadDataAndTableViewScrollPositionBottom() override;
    void scrollViewToBottom(bool animated);
    std::shared_ptr<TOMessageModel> creatMessageFrameModelWithContent(const QVariant& content, qint64 message, qint64 messageType)
    {
        return creatMessageFrameModel(content, message, messageType);
    }
    void addMessageWithConfirmTransfer(const QString& content, qint64 from);
    // A transfer bubble opens the transfer's detail; an accepted transfer adds a type-20 row.
    void singleChatCellDidClickOnTransfer(TOSingleChatCell* cell, const std::shared_ptr<TOMessageModel>& message) override;
    void createReadMessage(const QVariant&) {}

    // Notification handlers.
    void acquireNewMessage(const QVariantMap& dic);
    void MessageRead(const QVariantMap& dic);
    void MessageReCall(const QVariantMap& dic);
    void deleteFriendMessage(const QVariantMap& dic);
    // The observer of "setBlack": leaving then writes no conversation row.
    void setBack() { m_isSetback = true; }
    [[nodiscard]] bool isBlack() const { return m_isSetback; }
    void addVideoOrVoiceMessage();
    void reloadData();

    void detailInfoButtonOnClick();
    // The person page of the tapped avatar, the user's own included.
    void singleChatCellDidTapIconImageViewWithUserId(qint64 userId);
    // New title and avatar from the person page.
    void updataSessionNameWith(const QString& name, const QString& headUrl) override;
    void deleteMsgHistory() override { TOChatScreen::deleteMsgHistory(); }

    // The read receipt of a received message: a type-33 message to the peer naming it.
    void sendReadReceipt(const QString& msgId);

protected:
    [[nodiscard]] bool displayShowsName() const override { return false; }
    void messageDidEnd() override { reloadDataAndTableViewScrollPositionBottom(); }
    void redrawAnnouncedMessages() override { reloadDataAndTableViewScrollPositionBottom(); }
    void historyRowAdded(const TOMessageModel& message, const QString& me) override;
    [[nodiscard]] bool rowWriteSuppressed() const override { return m_isSetback; }
    void fillSessionRow(TOMessageListModel& row) const override;
    void avatarTapped(qint64 userId) override { singleChatCellDidTapIconImageViewWithUserId(userId); }

private:
    [[nodiscard]] bool isFromPeer(const QVariant& fromType, const QVariant& fromId) const;
    // The pending red packet or transfer of the first appearance.
    void sendPendingMessage();

    QString m_name;
    QString m_headImage;
    QString m_fromID;
    qint64 m_shouldSendMessageType = 0;
    bool m_isFirstAppear = false;
    bool m_readBool = false;
    bool m_isSetback = false;
};
