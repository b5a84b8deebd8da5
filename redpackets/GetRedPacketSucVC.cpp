#include "redpackets/GetRedPacketSucVC.h"

#include "app/AppLocalizedString.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Values.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "contacts/TOContactsModel.h"

GetRedPacketSucVC::GetRedPacketSucVC(QObject* parent) : BaseViewController(parent) {}

QString GetRedPacketSucVC::coinName() const
{
    return m_sendPacketType == QLatin1String("1") ? AppLocalizedString(QStringLiteral("U币"))
                                                   : AppLocalizedString(QStringLiteral("通币"));
}

namespace {

QString sucGrabberName(bool group, const QString& groupId, const QVariantMap& grab)
{
    const QString uid = Values::string(grab.value(QStringLiteral("userId")));
    std::shared_ptr<TOContactsModel> person;
    if (group) {
        const auto rows = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupIdUid(groupId, uid);
        if (!rows.isEmpty())
            person = rows.first();
    } else {
        const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(uid);
        if (!rows.isEmpty())
            person = rows.first();
    }
    if (person && !person->markName.isEmpty())
        return person->markName;
    if (person && !person->nickName.isEmpty())
        return person->nickName;
    const QString name = Values::string(grab.value(QStringLiteral("name")));
    return name.isEmpty() ? uid : name;
}

}  // namespace

void GetRedPacketSucVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("红包详情")));
    QWidget* root = view();
    Geometry::setBackgroundColor(root, QColor(245, 245, 245));
    const double width = Geometry::bounds(root).width();

    auto* header = new Label(root);
    header->setObjectName(QStringLiteral("packetGreeting"));
    Geometry::setBackgroundColor(header, QColor(214, 82, 66));
    header->setTextColor(QColor(255, 226, 177));
    header->setFont(Fonts::systemFont(17));
    header->setTextAlignment(TextAlignment::Center);
    header->setText(Values::string(m_repacketDic.value(QStringLiteral("msg"))));
    Geometry::setFrame(header, QRectF(0, 0, width, 90));

    auto* amount = new Label(root);
    amount->setObjectName(QStringLiteral("packetAmount"));
    amount->setFont(Fonts::boldSystemFont(30));
    amount->setTextAlignment(TextAlignment::Center);
    amount->setText(m_getMoneyNum.isEmpty() ? QString() : m_getMoneyNum + QLatin1Char(' ') + coinName());
    Geometry::setFrame(amount, QRectF(0, 100, width, 50));

    const QString groupId = m_message ? m_message->destId : QString();
    double y = 166;
    for (const QVariant& entry : m_packetInfo) {
        if (!Values::isMap(entry))
            continue;
        const QVariantMap grab = entry.toMap();
        auto* row = new Label(root);
        row->setObjectName(QStringLiteral("packetGrab"));
        Geometry::setBackgroundColor(row, Qt::white);
        row->setFont(Fonts::systemFont(15));
        row->setText(QStringLiteral("  ") + sucGrabberName(m_isGroup, groupId, grab) + QStringLiteral("    ")
                     + Values::string(grab.value(QStringLiteral("amount"))) + QLatin1Char(' ') + coinName());
        Geometry::setFrame(row, QRectF(0, y, width, 44));
        y += 45;
        if (y > Geometry::bounds(root).height() - 44)
            break;
    }
}
