#include "chat/TOChatFileTableViewCell.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/TOGlobals.h"
#include "app/TOShowLoding.h"
#include "messaging/TOMessageManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "storage/TOSQDBTopListDataModel.h"

TOChatFileTableViewCell::TOChatFileTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_leftLable = new Label(contentView());
    m_leftLable->setObjectName(QStringLiteral("leftLable"));
    m_leftLable->setFont(Fonts::systemFont(16));
    m_leftLable->setTextColor(Qt::black);
    m_departmentLable = new Label(contentView());
    m_departmentLable->setObjectName(QStringLiteral("departmentLable"));
    m_departmentLable->setFont(Fonts::systemFont(14));
    m_departmentLable->setTextColor(QColor(0, 0, 0, 153));
    m_departmentLable->setTextAlignment(TextAlignment::Right);
    m_switchBtn = new Switch(contentView());
    m_switchBtn->setObjectName(QStringLiteral("switchBtn"));
    m_switchBtn->addTarget(ControlEventFlag::ValueChanged, [this](Control*) { clickToSwitch(m_switchBtn); }, this);
}

void TOChatFileTableViewCell::settle(Switch* sender, bool wantedOn, bool succeeded, bool sayFailure)
{
    if (succeeded)
        return;
    // The switch shows what the server holds, not what the user asked for.
    if (sender && sender->isOn() == wantedOn)
        sender->setOn(!wantedOn, true);
    if (sayFailure)
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("设置失败")));
}

void TOChatFileTableViewCell::clickToSwitch(Switch* sender)
{
    if (m_delegate)
        m_delegate->chatFileTableViewCellDidClickOnSwitch(this, sender);
    if (!sender)
        return;
    const QString title = m_leftLable->text();
    const bool on = sender->isOn();
    const QString destType = m_isGroup ? QStringLiteral("2") : QStringLiteral("1");
    const QString destId = m_destId;
    const bool isGroup = m_isGroup;
    QPointer<TOChatFileTableViewCell> self(this);
    QPointer<Switch> button(sender);
    if (title == AppLocalizedString(QStringLiteral("消息免打扰"))) {
        const QString receiveTip = on ? QStringLiteral("0") : QStringLiteral("1");
        TOMessageManager::userSetIgonreWithDestId(destId, destType, receiveTip,
                                                  [self, button, on, destId, isGroup, receiveTip](int result, const QVariant&) {
            if (result == 1) {
                if (isGroup)
                    TOSQDBGroupDataModel::sharedInstance().updateIgonreWithGroupId(destId, receiveTip);
                else
                    TOSQDBContactsDataModel::sharedInstance().updateIgonreWithUid(destId, receiveTip);
            }
            if (self)
                self->settle(button, on, result == 1, true);
        });
    } else if (title == AppLocalizedString(QStringLiteral("置顶聊天"))) {
        const QString sessionId = destType + QStringLiteral("00000") + destId;
        auto done = [self, button, on, destId, destType, sessionId](int result, const QVariant&) {
            if (result == 1) {
                auto& tops = TOSQDBTopListDataModel::sharedInstance();
                if (on) {
                    if (tops.queryDataFromTopListDataBaseWithDestId(destId, destType).isEmpty())
                        tops.insertDataToTopListDataBaseWithDic({{QStringLiteral("destId"), destId},
                                                                 {QStringLiteral("destType"), destType},
                                                                 {QStringLiteral("userId"), StringExtension::acquireUserId()}});
                    TOSQDBMessageDataModel::sharedInstance()->updataSessionListTopFlagWithSessionId(sessionId, QStringLiteral("1"));
                } else if (tops.deleteDataFromTopListDataBaseWithDestId(destId, destType)) {
                    TOSQDBMessageDataModel::sharedInstance()->updataSessionListTopFlagWithSessionId(sessionId, QStringLiteral("0"));
                }
            }
            if (self)
                self->settle(button, on, result == 1, false);
        };
        if (on)
            TOMessageManager::sessionSetTopWithdestId(destId, destType, done);
        else
            TOMessageManager::sessionCancleTopWithdestId(destId, destType, done);
    } else if (title == AppLocalizedString(QStringLiteral("显示群成员昵称"))) {
        if (on)
            TOGlobals::groupShowNameAddGroupIdWith(destId);
        else
            TOGlobals::groupShowNameDeleteGroupIdWith(destId);
        NotificationCenter::defaultCenter().post(QStringLiteral("REFRESH_GROUPCHATTABLEVIEW"));
    } else if (title == AppLocalizedString(QStringLiteral("发送高清语音"))) {
        const QString value = on ? QStringLiteral("1") : QStringLiteral("0");
        TOMessageManager::userSetHifiWithDestId(destId, isGroup ? QStringLiteral("1") : QStringLiteral("2"), value,
                                                [self, button, on, destId, isGroup, value](int result, const QVariant&) {
            if (result == 1) {
                if (isGroup)
                    TOSQDBGroupDataModel::sharedInstance().updateHHifiWithGroupId(destId, value);
                else
                    TOSQDBContactsDataModel::sharedInstance().updateHifiWithUid(destId, value);
            }
            if (self)
                self->settle(button, on, result == 1, true);
        });
    }
}

void TOChatFileTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    Geometry::setFrame(m_switchBtn, QRectF(bounds.width() - 10 - 51, (bounds.height() - 31) / 2, 51, 31));
    const double titleWidth = qMin(Fonts::boundingSize(m_leftLable->text(), m_leftLable->font(), bounds.width()).width() + 2,
                                   bounds.width() / 2);
    Geometry::setFrame(m_leftLable, QRectF(10, 0, titleWidth, bounds.height()));
    const double x = 10 + titleWidth + 10;
    Geometry::setFrame(m_departmentLable, QRectF(x, 0, qMax(0.0, bounds.width() - 10 - x), bounds.height()));
}
