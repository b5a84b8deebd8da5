#include "chat/TOSingleChatViewController.h"

#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/NotificationCenter.h"

TOSingleChatViewController::TOSingleChatViewController(QObject* parent) : BaseViewController(parent)
{
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("setBlack"),
                                                    [this](const Notification&) { setBack(); });
}

TOSingleChatViewController::~TOSingleChatViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void TOSingleChatViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_name);
}

void TOSingleChatViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    if (!m_shouldSendMessage || m_shouldSendMsgModel.isEmpty() || m_destId <= 0)
        return;
    // Once: a later appearance sends nothing again.
    m_shouldSendMessage = false;
    m_chatMessageManager = TOChatMessageManager::initWithConversationKey(QString::number(m_destId), QStringLiteral("1"));
    m_handedOverMessage = m_chatMessageManager->creatMessageMdodelWithmessageType(m_shouldSendMessageType, m_shouldSendMsgModel,
                                                                                 nullptr, [](const std::shared_ptr<TOMessageModel>&) {});
}

void TOSingleChatViewController::updataSessionNameWith(const QString& name, const QString& headUrl)
{
    m_name = name;
    setTitle(name);
    if (m_preSession)
        m_preSession->headImg = headUrl;
}
