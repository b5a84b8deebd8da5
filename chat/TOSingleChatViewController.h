#pragma once

#include "app/BaseViewController.h"

#include <QString>

#include <memory>

class TOChatMessageManager;
class TOMessageListModel;
class TOMessageModel;

// The one-to-one chat with a person, titled with his name. The opener sets fromType (1),
// destId, preSession, name and headImage. The conversation itself comes with the chat
// screens; "setBlack" marks the screen so that it does not write its conversation row back.
class TOSingleChatViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOSingleChatViewController(QObject* parent = nullptr);
    ~TOSingleChatViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    [[nodiscard]] qint64 fromType() const { return m_fromType; }
    void setFromType(qint64 type) { m_fromType = type; }
    [[nodiscard]] qint64 destId() const { return m_destId; }
    void setDestId(qint64 id) { m_destId = id; }
    [[nodiscard]] std::shared_ptr<TOMessageListModel> preSession() const { return m_preSession; }
    void setPreSession(const std::shared_ptr<TOMessageListModel>& session) { m_preSession = session; }
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    [[nodiscard]] QString headImage() const { return m_headImage; }
    void setHeadImage(const QString& address) { m_headImage = address; }

    // A message the opener hands over to send once, on the first appearance (a transfer's
    // type-18 content, a red packet's type-17 content).
    void setShouldSendMsgModel(const QString& content) { m_shouldSendMsgModel = content; }
    void setShouldSendMessageType(qint64 type) { m_shouldSendMessageType = type; }
    void setShouldSendMessage(bool send) { m_shouldSendMessage = send; }
    [[nodiscard]] bool shouldSendMessage() const { return m_shouldSendMessage; }
    // The message sent on the first appearance, once it was built.
    [[nodiscard]] std::shared_ptr<TOMessageModel> handedOverMessage() const { return m_handedOverMessage; }

    // The observer of "setBlack".
    void setBack() { m_isBlack = true; }
    [[nodiscard]] bool isBlack() const { return m_isBlack; }
    // New title and avatar from the person page.
    void updataSessionNameWith(const QString& name, const QString& headUrl);

private:
    qint64 m_fromType = 1;
    qint64 m_destId = 0;
    std::shared_ptr<TOMessageListModel> m_preSession;
    QString m_name;
    QString m_headImage;
    bool m_isBlack = false;
    QString m_shouldSendMsgModel;
    qint64 m_shouldSendMessageType = 0;
    bool m_shouldSendMessage = false;
    std::shared_ptr<TOChatMessageManager> m_chatMessageManager;
    std::shared_ptr<TOMessageModel> m_handedOverMessage;
};
