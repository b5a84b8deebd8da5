#include "groups/TOAloneLineTextFieldViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "groups/TOGroupModel.h"
#include "groups/TOGroupNameViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "storage/TOSQDBGroupDataModel.h"

namespace {
constexpr int kNicknameMaxUnits = 10;
constexpr int kNicknamePopDelayMs = 250;
}  // namespace

TOAloneLineTextFieldViewController::TOAloneLineTextFieldViewController(QObject* parent) : BaseViewController(parent) {}

void TOAloneLineTextFieldViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto* save = new Button;
    save->setObjectName(QStringLiteral("nicknameSave"));
    save->setTitle(AppLocalizedString(QStringLiteral("保存")));
    save->setTitleColor(Color::rgb(0, 175, 240));
    save->titleLabel()->setFont(Fonts::systemFont(16));
    Geometry::setFrame(save, QRectF(0, 0, 50, 30));
    save->addTarget(ControlEventFlag::TouchUpInside, [this, save](Control*) { rightBarButtonItemAction(save); }, this);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(save));
    Geometry::setBackgroundColor(view(), Color::rgb(235, 235, 235));
    const double width = Geometry::bounds(view()).width();
    auto* strip = new QWidget(view());
    Geometry::setFrame(strip, QRectF(0, 10, width, 44));
    Geometry::setBackgroundColor(strip, Qt::white);
    auto* field = new TextField(QRectF(15, 0, width - 15, 44), strip);
    field->setObjectName(QStringLiteral("titleTF"));
    field->setClearButtonMode(TextField::ViewMode::WhileEditing);
    field->setPlaceholder(AppLocalizedString(QStringLiteral("请输入群昵称")));
    strip->show();
    field->show();
    m_titleTF = field;
}

void TOAloneLineTextFieldViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (!m_titleTF)
        return;
    const auto rows = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupIdUid(
        m_groupId, StringExtension::acquireUserId());
    const auto me = rows.isEmpty() ? nullptr : rows.first();
    if (me && !me->markName.isEmpty())
        m_titleTF->setText(me->markName);
    else if (me && !me->nickName.isEmpty())
        m_titleTF->setText(me->nickName);
    else
        m_titleTF->setPlaceholder(AppLocalizedString(QStringLiteral("请输入群昵称")));
}

QVariantList TOAloneLineTextFieldViewController::rewriteGroupsInfo(const QVariantList& groups, const QString& groupId,
                                                                   const QString& markName)
{
    QVariantList out;
    bool found = false;
    for (const QVariant& entry : groups) {
        const QVariantMap group = entry.toMap();
        if (Values::isMap(entry) && Values::describe(group.value(QStringLiteral("id"))) == groupId) {
            // The entry keeps its group's fields and takes the new nickname; nothing else of it stays.
            static const char* const kept[] = {"createTime", "createrId", "descriptions", "detail",
                                               "headUrl",    "id",        "name",         "receiveTip"};
            QVariantMap rebuilt;
            for (const char* key : kept) {
                const QString name = QString::fromLatin1(key);
                if (group.contains(name))
                    rebuilt.insert(name, group.value(name));
            }
            rebuilt.insert(QStringLiteral("markName"), markName);
            out.append(rebuilt);
            found = true;
        } else {
            out.append(entry);
        }
    }
    if (!found) {
        // A group joined after sign-in: the sender name of its messages must follow too.
        const auto stored = TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(groupId);
        if (!stored.isEmpty()) {
            const auto& g = *stored.first();
            out.append(QVariantMap{{QStringLiteral("id"), g.groupId}, {QStringLiteral("createTime"), g.createTime},
                                   {QStringLiteral("createrId"), g.createrId},
                                   {QStringLiteral("descriptions"), g.descriptions}, {QStringLiteral("detail"), g.detail},
                                   {QStringLiteral("headUrl"), g.headUrl}, {QStringLiteral("name"), g.name},
                                   {QStringLiteral("receiveTip"), g.receiveTip}, {QStringLiteral("markName"), markName}});
        }
    }
    return out;
}

void TOAloneLineTextFieldViewController::rightBarButtonItemAction(Button*)
{
    Responder::endEditing(view());
    if (!m_titleTF)
        return;
    const QString text = m_titleTF->text();
    const QString rule = TOGroupNameViewController::ruleMessageFor(text, kNicknameMaxUnits,
                                                                   QStringLiteral("群名称不能超过10个字符"));
    if (!rule.isEmpty()) {
        auto* alert = new AlertView(AppLocalizedString(QStringLiteral("温馨提示")), AppLocalizedString(rule), this,
                                    AppLocalizedString(QStringLiteral("确定")));
        alert->show();
        return;
    }
    const QString groupId = m_groupId;
    Retained self(this);
    TOContactsManager::updateGroupMemberRemarkWithGroupId(groupId, text, [self, groupId, text](int result, const QVariant&) {
        if (!showChangeResult(self.get(), result, true))
            return;
        TOSQDBGroupDataModel::sharedInstance().updateGroupMemberMarkNameDataWithName(text, groupId,
                                                                                    StringExtension::acquireUserId());
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_GROUPS"));
        auto& defaults = UserDefaults::standard();
        defaults.setObject(rewriteGroupsInfo(defaults.objectForKey(QStringLiteral("groupsInfo")).toList(), groupId, text),
                           QStringLiteral("groupsInfo"));
        if (!self)
            return;
        // The pop holds the editor weakly; after two saves the later one finds it popped already.
        QPointer<TOAloneLineTextFieldViewController> editor(self.get());
        Dispatch::after(kNicknamePopDelayMs, [editor] {
            if (editor)
                editor->popViewController();
        }, editor.data());
    });
}
