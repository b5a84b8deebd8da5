#include "contacts/TOCreatFriendGroupViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactsManager.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

#include <memory>

TOCreatFriendGroupViewController::TOCreatFriendGroupViewController(QObject* parent) : BaseTableViewController(parent)
{
}

void TOCreatFriendGroupViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("分组管理")));
    const double width = Geometry::bounds(view()).width();
    m_headView = new QWidget;
    m_headView->setObjectName(QStringLiteral("friendGroupHead"));
    m_headView->resize(int(width), 60);
    Geometry::setBackgroundColor(m_headView, Qt::white);
    m_addButton = new Button(m_headView);
    m_addButton->setObjectName(QStringLiteral("friendGroupAdd"));
    m_addButton->setTitle(QStringLiteral("+ ") + AppLocalizedString(QStringLiteral("添加分组")));
    m_addButton->setTitleColor(QColor(64, 194, 46));
    m_addButton->titleLabel()->setFont(Fonts::systemFont(16));
    Geometry::setFrame(m_addButton, QRectF(10, 10, width - 20, 40));
    m_addButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { pressAddBtn(); }, this);
    tableView()->setObjectName(QStringLiteral("friendGroupTable"));
    tableView()->setTableHeaderView(m_headView);
}

void TOCreatFriendGroupViewController::pressAddBtn()
{
    auto* alert = new AlertController(AppLocalizedString(QStringLiteral("分组名称")), QString(),
                                      AlertController::Style::Alert);
    // The typed name, read when "确定" runs (the alert is gone by then).
    auto typed = std::make_shared<QString>();
    alert->addTextField([typed](TextField& field) {
        field.setObjectName(QStringLiteral("friendGroupNameField"));
        field.setPlaceholder(AppLocalizedString(QStringLiteral("请输入新的分组名称")));
        QObject::connect(&field, &TextField::editingChanged, &field, [typed, f = &field] { *typed = f->text(); });
    });
    alert->addAction(AppLocalizedString(QStringLiteral("取消")), AlertAction::Style::Cancel);
    QPointer<TOCreatFriendGroupViewController> self(this);
    alert->addAction(AppLocalizedString(QStringLiteral("确定")), AlertAction::Style::Default, [self, typed](AlertAction&) {
        TOContactsManager::createFriendGroupWithName(*typed, [screen = Retained(self.data())](int result, const QVariant&) {
            if (result != 1 && screen)
                screen->showText(QStringLiteral("设置失败"));
        });
    });
    presentViewController(alert, true);
}
