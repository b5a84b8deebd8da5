#include "chat/TOSingleChatViewController.h"

#include "messaging/TOMessageListModel.h"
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

void TOSingleChatViewController::updataSessionNameWith(const QString& name, const QString& headUrl)
{
    m_name = name;
    setTitle(name);
    if (m_preSession)
        m_preSession->headImg = headUrl;
}
