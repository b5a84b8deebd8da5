#include "chat/TOChatFileTableViewCell.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/TOGlobals.h"
#include "app/TOShowLoding.h"
#include "messaging/TOMessageManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "storage/TOSQDBTopListDataModel.h"

#include <QPointer>

#include <algorithm>

TOChatFileTableViewCell::TOChatFileTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    m_leftLable = new Label(contentView());
    QFont f = m_leftLable->font();
    f.setPixelSize(16);
    m_leftLable->setFont(f);
    m_leftLable->setTextColor(Qt::black);
    m_departmentLable = new Label(contentView());
    QFont g = m_departmentLable->font();
    g.setPixelSize(14);
    m_departmentLable->setFont(g);
    m_departmentLable->setTextColor(QColor(0, 0, 0, int(0.6 * 255)));
    m_switchBtn = new Switch(contentView());
    m_switchBtn->setObjectName(QStringLiteral("chatFileSwitch"));
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_switchBtn->addTarget(ControlEventFlag::ValueChanged, [this](Control*) {
        userSetFriendPrivate();
        clickToSwitch(m_switchBtn);
    }, this);
}

void TOChatFileTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF b = Geometry::bounds(contentView());
    // The cell sits 10 pt below its slot (frameForSlot), so its last 10 pt lie under what follows
    // the slot (the next row, a section footer or header): its texts and switch stay above them.
    const double h = std::max(0.0, b.height() - kShift);
    Geometry::setFrame(m_leftLable, QRectF(15, 0, b.width() - 100, h));
    Geometry::setFrame(m_departmentLable, QRectF(b.width() / 2, 0, b.width() / 2 - 75, h));
    Geometry::setFrame(m_switchBtn, QRectF(b.width() - 66, (h - 31) / 2, 51, 31));
}

QRectF TOChatFileTableViewCell::frameForSlot(const QRectF& slot) const
{
    return slot.translated(0, kShift);
}

void TOChatFileTableViewCell::clickToSwitch(Switch* sender)
{
    if (m_delegate)
        m_delegate->chatFileTableViewCellDidClickOnSwitch(*this, sender);
}

void TOChatFileTableViewCell::userSetFriendPrivate()
{
    const QString destType = m_isGroup ? QStringLiteral("2") : QStringLiteral("1");
    const QString title = m_leftLable->text();
    const bool on = m_switchBtn->isOn();
    const QString destId = m_destId;
    // A change the server refused shows the state before it again, on the row it was made on:
    // by then this cell may have been reused for another row, and that row shown by another cell.
    QPointer<TOChatFileTableViewCell> self(this);
    QPointer<TableView> table(tableView());
    const IndexPath row = table ? table->indexPathForCell(this) : IndexPath();
    auto putBack = [self, table, row, title, destId, on] {
        TOChatFileTableViewCell* cell = self;
        if (table)
            cell = row.isValid() ? dynamic_cast<TOChatFileTableViewCell*>(table->cellForRowAtIndexPath(row)) : nullptr;
        if (cell && cell->m_leftLable->text() == title && cell->m_destId == destId)
            cell->m_switchBtn->setOn(!on);
    };
    if (title == AppLocalizedString(QStringLiteral("消息免打扰"))) {
        const QString receiveTip = on ? QStringLiteral("0") : QStringLiteral("1");
        TOMessageManager::userSetIgonreWithDestId(destId, destType, receiveTip, [destId, destType, receiveTip, putBack](int result, const QVariant&) {
            if (result != 1) {
                TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("设置失败")));
                putBack();
                return;
            }
            if (destType == QLatin1String("1"))
                TOSQDBContactsDataModel::sharedInstance().updateIgonreWithUid(destId, receiveTip);
            else
                TOSQDBGroupDataModel::sharedInstance().updateIgonreWithGroupId(destId, receiveTip);
        });
    } else if (title == AppLocalizedString(QStringLiteral("置顶聊天"))) {
        const QString sessionId = destType + QStringLiteral("00000") + destId;
        auto done = [destId, destType, sessionId, on, putBack](int result, const QVariant&) {
            if (result != 1) {
                putBack();
                return;
            }
            auto& top = TOSQDBTopListDataModel::sharedInstance();
            if (on) {
                top.insertDataToTopListDataBaseWithDic({{QStringLiteral("destId"), destId},
                                                        {QStringLiteral("destType"), destType},
                                                        {QStringLiteral("userId"), StringExtension::acquireUserId()}});
                TOSQDBMessageDataModel::sharedInstance()->updataSessionListTopFlagWithSessionId(sessionId, QStringLiteral("1"));
            } else {
                // Only a pin row actually removed clears the row's flag.
                const bool pinned = top.queryTopFlagWithDestId(destId, destType) == QLatin1String("1");
                if (top.deleteDataFromTopListDataBaseWithDestId(destId, destType) && pinned)
                    TOSQDBMessageDataModel::sharedInstance()->updataSessionListTopFlagWithSessionId(sessionId, QStringLiteral("0"));
            }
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
        const QString isGroupOrFriend = m_isGroup ? QStringLiteral("1") : QStringLiteral("2");
        const QString isDistory = on ? QStringLiteral("1") : QStringLiteral("0");
        TOMessageManager::userSetHifiWithDestId(destId, isGroupOrFriend, isDistory,
                                                [destId, isGroupOrFriend, isDistory, putBack](int result, const QVariant&) {
                                                    if (result != 1) {
                                                        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("设置失败")));
                                                        putBack();
                                                        return;
                                                    }
                                                    if (isGroupOrFriend == QLatin1String("2"))
                                                        TOSQDBContactsDataModel::sharedInstance().updateHifiWithUid(destId, isDistory);
                                                    else
                                                        TOSQDBGroupDataModel::sharedInstance().updateHHifiWithGroupId(destId, isDistory);
                                                });
    }
}
