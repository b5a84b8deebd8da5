/*
 * Maps four dictionary layouts onto one record and works out what is left of a packet and who drew
 * the most. Each factory starts from an empty model, reads the ids and the greeting under its own
 * keys and leaves the fields with common keys to fillCommonPacketFields. Amounts stay text in the
 * record and become whole cents only for the remainder. Only initWithDataDic reads grabs, and it
 * needs them in the list before it can choose the best one.
 */
#include "redpackets/TORedPacketModel.h"

#include "contacts/TOContactsModel.h"
#include "net/TOAccountModel.h"
#include "platform/foundation/Values.h"

#include <QtMath>

#include <cmath>

namespace {

QString packetField(const QVariantMap& dic, const char* key)
{
    const QVariant value = dic.value(QLatin1String(key));
    return Values::isMissing(value) ? QString() : Values::string(value);
}

// Amounts above this many cents (ten trillion yuan) are taken as this many: far beyond any
// packet, and a sum of such amounts stays inside 64 bits.
constexpr qint64 kMaxPacketCents = 1'000'000'000'000'000;

// An amount in cents. Content comes from peers: text that is no number, a negative amount and
// one that is not finite read as 0.
qint64 packetCents(const QString& amount)
{
    // Rounding comes after the multiplication because a decimal may have no exact double: 0.29 ×
    // 100 falls just below 29 and still has to count as 29 cents.
    const double cents = Values::doubleValue(amount) * 100.0;
    if (!std::isfinite(cents) || cents <= 0)
        return 0;
    // The limit is tested while the value is still a double, so nothing too large for 64 bits
    // reaches qRound64.
    return cents >= double(kMaxPacketCents) ? kMaxPacketCents : qRound64(cents);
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
    // Two fields differ only in one capital letter: here "redPacketId" fills redpacketId, while
    // "packetId" fills redPacketId.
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
    // In a record, "id" fills redpacketId and the key "redPacketId" goes to the field of the same
    // spelling, unlike in initWithDic.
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
    // A value that is no map becomes an empty one, so the packet's fields stay empty while the
    // outer keys are still read. The two remaining ids come from the outer dictionary, not from
    // this one.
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
    // Entries that are no maps are skipped and so do not count as taken shares in the comparison
    // below.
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
    // A contact's remark takes precedence over the nickname.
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
    // Never below nothing: more grabs, or larger ones, than the packet holds leave 0.
    const qint64 amount = packetCents(redPacketAmount);
    // For type 2 the amount is that of one share: "2.00" with count 5 and two grabs leaves 200 × 3
    // cents, or 6.00. The product is formed in double, so large counts cannot overflow an integer.
    if (Values::integerValue(redPacketType) == 2) {
        const qint64 shares = Values::integerValue(redPacketCount) - qint64(redPacketHistoryArray.size());
        return shares > 0 ? double(amount) * double(shares) / 100.0 : 0.0;
    }
    qint64 taken = 0;
    for (const TORedPacketHistory& grab : redPacketHistoryArray) {
        // The sum is below the capped amount before each addition and each grab is capped too, so
        // it never passes twice kMaxPacketCents.
        taken += packetCents(grab.amount);
        if (taken >= amount)
            return 0.0;
    }
    return double(amount - taken) / 100.0;
}

QString TORedPacketModel::returnBestUserId() const
{
    // A count of 0 equals the size of an empty list, so emptiness needs its own test before
    // first() is called.
    if (Values::integerValue(redPacketCount) != redPacketHistoryArray.size() || redPacketHistoryArray.isEmpty())
        return QStringLiteral("");
    // The first of the largest amounts, as the delivered order has them.
    const TORedPacketHistory* best = &redPacketHistoryArray.first();
    // The strict comparison keeps the earlier of equal amounts: 1.20, 3.00, 3.00 gives the second
    // grab.
    for (const TORedPacketHistory& grab : redPacketHistoryArray)
        if (Values::doubleValue(best->amount) < Values::doubleValue(grab.amount))
            best = &grab;
    return best->userId;
}
