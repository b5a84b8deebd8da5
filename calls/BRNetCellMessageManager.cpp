#include "calls/BRNetCellMessageManager.h"

void BRNetCellMessageManager::receiveNetCallMessage(const QVariantMap& message)
{
    Q_UNUSED(message);
}
