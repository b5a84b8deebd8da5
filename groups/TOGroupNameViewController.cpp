/*
 * Lets the user edit a group's name and saves it in a fixed order. The text is checked locally,
 * then sent to the server, and only a successful reply changes the two local stores, posts the
 * refresh notifications and closes the screen after a short delay. The reply works from captured
 * copies of the id and the name, so the stores are updated even if the screen is no longer there.
 */
#include "groups/TOGroupNameViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactsManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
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
#include "storage/TOSQDBMessageDataModel.h"

namespace {
// Counted as QString::size() does, in UTF-16 units: six Chinese characters of the basic plane fit,
// but an emoji outside it takes two, so only three of those do.
constexpr int kGroupNameMaxUnits = 6;
constexpr int kGroupNamePopDelayMs = 250;
}  // namespace

TOGroupNameViewController::TOGroupNameViewController(QObject* parent) : BaseViewController(parent) {}

QString TOGroupNameViewController::ruleMessageFor(const QString& text, int maxUnits, const QString& tooLongMessage)
{
    // The first broken rule wins: a single space is reported as a space, not as empty, and "abc
    // defgh" is reported for its space, not for its length.
    if (text.contains(QLatin1Char(' ')))
        return QStringLiteral("内容不能有空格");
    if (text.isEmpty())
        return QStringLiteral("内容不能为空");
    // The limit itself is allowed: with maxUnits 6, six units pass and seven fail.
    if (text.size() > maxUnits)
        return tooLongMessage;
    return {};
}

void TOGroupNameViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("修改群名称")));
    setEdgesNone();
    auto* save = new Button;
    save->setObjectName(QStringLiteral("groupNameSave"));
    save->setTitle(AppLocalizedString(QStringLiteral("保存")));
    save->setTitleColor(Color::rgb(0, 175, 240));
    save->titleLabel()->setFont(Fonts::systemFont(16));
    Geometry::setFrame(save, QRectF(0, 0, 50, 30));
    save->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { clickToDeterMine(); }, this);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(save));
    Geometry::setBackgroundColor(view(), Color::rgb(235, 235, 235));
    creatTextFiled();
}

void TOGroupNameViewController::creatTextFiled()
{
    const double width = Geometry::bounds(view()).width();
    auto* strip = new QWidget(view());
    Geometry::setFrame(strip, QRectF(0, 10, width, 44));
    Geometry::setBackgroundColor(strip, Qt::white);
    auto* field = new TextField(QRectF(20, 0, width - 20, 44), strip);
    field->setObjectName(QStringLiteral("changeGroupNameFiled"));
    field->setClearButtonMode(TextField::ViewMode::Always);
    // The current name is read once, here, so setGroupName() must be called before the view loads
    // to fill the field.
    if (!m_groupName.isEmpty())
        field->setText(m_groupName);
    else
        field->setPlaceholder(AppLocalizedString(QStringLiteral("请输入群名称")));
    // Qt keeps a child hidden if it is added to a parent that is already visible, hence the
    // explicit show().
    strip->show();
    field->show();
    m_changeGroupNameFiled = field;
}

void TOGroupNameViewController::alertRule(const QString& message)
{
    // The rule texts arrive untranslated and are localized here, so ruleMessageFor() must go on
    // returning the plain keys.
    auto* alert = new AlertView(AppLocalizedString(QStringLiteral("温馨提示")), AppLocalizedString(message), this,
                                AppLocalizedString(QStringLiteral("确定")));
    alert->show();
}

void TOGroupNameViewController::clickToDeterMine()
{
    Responder::endEditing(view());
    if (!m_changeGroupNameFiled)
        return;
    const QString text = m_changeGroupNameFiled->text();
    const QString rule = ruleMessageFor(text, kGroupNameMaxUnits, QStringLiteral("群名称不能超过6个字符"));
    if (!rule.isEmpty()) {
        alertRule(rule);
        return;
    }
    // Id and name are fixed before the request, so typing while it runs cannot make the stores
    // differ from what was sent.
    const QString groupId = QString::number(m_groupId);
    Retained self(this);
    TOContactsManager::updateGroupRemarkWithGroupId(groupId, text, [self, groupId, text](int result, const QVariant&) {
        // On a failed change nothing below runs: stores, notifications and screen stay as they
        // are.
        if (!showChangeResult(self.get(), result, true))
            return;
        TOSQDBGroupDataModel::sharedInstance().updateGroupNameWithGroupId(groupId, text);
        // The conversation row is keyed by the prefix and the group id joined as text: group 57
        // has the session id "20000057".
        TOSQDBMessageDataModel::sharedInstance()->updateSessionUserMarkNameWithSessionId(QStringLiteral("200000") + groupId,
                                                                                          text);
        auto& center = NotificationCenter::defaultCenter();
        // Posted after both stores are written, so a listener that reads them again finds the new
        // name.
        center.post(QStringLiteral("NOTIFICATION_REFRESH_GROUPS"));
        center.post(QStringLiteral("NOTIFICATION_REFRESH_GROUPS_NAME"), {}, {{QStringLiteral("name"), text}, {QStringLiteral("groupId"), groupId}});
        center.post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));
        // Only closing needs the screen, so this check comes after the work that must happen
        // regardless.
        if (!self)
            return;
        // After two saves the later one finds the screen popped already.
        Dispatch::after(kGroupNamePopDelayMs, [self] {
            if (self)
                self->popViewController();
        }, self.get());
    });
}
