#include "redpackets/TOSendGroupRedPacketViewController.h"

#include "app/AppLocalizedString.h"

TOSendGroupRedPacketViewController::TOSendGroupRedPacketViewController(QObject* parent) : BaseViewController(parent) {}

void TOSendGroupRedPacketViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("发红包")));
}
