#include "redpackets/TORedPacketModel.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactsModel.h"
#include "net/TOAccountModel.h"
#include "platform/foundation/Values.h"

#include <QtMath>

namespace {

QString packetField(const QVariantMap& dic, const char* key)
{
    const QVariant value = dic.value(QLatin1String(key));
    return Values::isMissing(value) ? QString() : Values::string(value);
}

qint64 packetCents(const QString& amount)
{
    return qRound64(Values::doubleValue(amount) * 100.0);
}

void fillCommonPacketFields(TORedPacketModel& m, const QVariantMap& dic)
{
    m.destId = packetField(dic, "destId");
    m.userId = packetField(dic, "userId");
    m.destType = packetField(dic, "destType");
    m.redPacketCount = packetField(dic, "redPacketCount");
    m.redPacketType = packetField(dic, "redPacketType");
    m.redPacketAmount = packetField(dic, "redPacketAmount");
}

}  // namespace

TORedPacketModel TORedPacketModel::initWithDic(const QVariantMap& dic)
{
    TORedPacketModel m;
    m.redpacketId = packetField(dic, "redPacketId");
    m.redpacketContent = packetField(dic, "msg");
    fillCommonPacketFields(m, dic);
    m.redPacketId = packetField(dic, "packetId");
    m.lyredPacketId = packetField(dic, "lypacketId");
    return m;
}

TORedPacketModel TORedPacketModel::initWithGroupDic(const QVariantMap& dic)
{
    TORedPacketModel m;
    m.redpacketId = packetField(dic, "redPacketId");
    m.redPacketId = m.redpacketId;
    m.redpacketContent = packetField(dic, "msg");
    fillCommonPacketFields(m, dic);
    m.lyredPacketId = packetField(dic, "lyRedPacketId");
    return m;
}

TORedPacketModel TORedPacketModel::initWithRedPacketDic(const QVariantMap& dic)
{
    TORedPacketModel m;
    m.redpacketId = packetField(dic, "id");
    m.redpacketContent = packetField(dic, "redPacketContent");
    fillCommonPacketFields(m, dic);
    m.sendTime = packetField(dic, "sendTime");
    m.status = packetField(dic, "status");
    m.headUrl = packetField(dic, "headUrl");
    m.lyredPacketId = packetField(dic, "lyredPacketId");
    m.redPacketId = packetField(dic, "redPacketId");
    return m;
}

TORedPacketModel TORedPacketModel::initWithDataDic(const QVariantMap& dic)
{
    TORedPacketModel m;
    const QVariantMap packet = dic.value(QStringLiteral("redPacket")).toMap();
    m.redpacketId = packetField(packet, "id");
    m.redpacketContent = packetField(packet, "redPacketContent");
    fillCommonPacketFields(m, packet);
    m.sendTime = packetField(packet, "sendTime");
    m.status = packetField(packet, "status");
    m.headUrl = packetField(packet, "headUrl");
    m.name = packetField(packet, "name");
    m.lyredPacketId = packetField(dic, "lyredPacketId");
    m.redPacketId = packetField(dic, "redPacketId");
    m.rushedTime = Values::string(dic.value(QStringLiteral("time")));
    for (const QVariant& grab : dic.value(QStringLiteral("redPacketHistory")).toList())
        if (Values::isMap(grab))
            m.redPacketHistoryArray.append(TORedPacketHistory(grab.toMap()));
    if (Values::integerValue(m.redPacketCount) == m.redPacketHistoryArray.size())
        m.bestUid = m.returnBestUserId();
    return m;
}

void TORedPacketModel::creatModelWithContactModel(const TOContactsModel& contact)
{
    userId = contact.contactId;
    fromUserHeadImg = contact.headUrl;
    fromUserName = contact.markName.isEmpty() ? contact.nickName : contact.markName;
}

void TORedPacketModel::creatModelWithAccountModel(const TOAccountModel& account)
{
    userId = account.uid;
    fromUserHeadImg = account.headUrl;
    fromUserName = account.name;
}

double TORedPacketModel::redPacketModelSurplusMoney() const
{
    const qint64 amount = packetCents(redPacketAmount);
    if (Values::integerValue(redPacketType) == 2)
        return double(amount * (Values::integerValue(redPacketCount) - redPacketHistoryArray.size())) / 100.0;
    qint64 taken = 0;
    for (const TORedPacketHistory& grab : redPacketHistoryArray)
        taken += packetCents(grab.amount);
    return double(amount - taken) / 100.0;
}

QString TORedPacketModel::returnBestUserId() const
{
    if (Values::integerValue(redPacketCount) != redPacketHistoryArray.size() || redPacketHistoryArray.isEmpty())
        return QStringLiteral("");
    // The first of the largest amounts, as the delivered order has them.
    const TORedPacketHistory* best = &redPacketHistoryArray.first();
    for (const TORedPacketHistory& grab : redPacketHistoryArray)
        if (Values::doubleValue(best->amount) < Values::doubleValue(grab.amount))
            best = &grab;
    return best->userId;
}

QString TORedPacketModel::redPacketRushedTime() const
{
    const qint64 seconds = Values::integerValue(rushedTime);
    const qint64 h = seconds / 3600;
    const qint64 m = seconds % 3600 / 60;
    const qint64 s = seconds % 60;
    const QString hours = AppLocalizedString(QStringLiteral("时"));
    const QString minutes = AppLocalizedString(QStringLiteral("分"));
    const QString secs = AppLocalizedString(QStringLiteral("秒"));
    if (h >= 1)
        return QString::number(h) + hours + QString::number(m) + minutes + QString::number(s) + secs;
    if (m >= 1)
        return QString::number(m) + minutes + QString::number(s) + secs;
    return QString::number(s) + secs;
}
