#include "groups/TOJoinInGroupViewController.h"

#include "app/AppLocalizedString.h"
#include "groups/TOGroupModel.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

TOJoinInGroupViewController::TOJoinInGroupViewController(QObject* parent) : BaseViewController(parent) {}

void TOJoinInGroupViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("群聊")));
    auto* name = new Label(view());
    name->setObjectName(QStringLiteral("joinGroupName"));
    name->setTextAlignment(TextAlignment::Center);
    name->setText(m_preaGroupModel ? m_preaGroupModel->name : QString());
    Geometry::setFrame(name, QRectF(0, 40, view()->width(), 30));
}
