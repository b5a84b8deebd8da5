// libFuzzer target: the contents peers build into chat messages, as the app reads them: a place
// (type 29), red packets (17, and the packet replies and records), transfers (18/20 and the
// transfer record), name cards (28), short videos (30), burn-after-reading pictures (46),
// recalls (32) and read receipts (33). Every reader gets the same bytes.
#include "app/JSON.h"
#include "messaging/MessageContent.h"
#include "places/LocationContent.h"
#include "platform/foundation/Values.h"
#include "redpackets/TORedPacketModel.h"
#include "redpackets/TOTransferModel.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <optional>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isAmount(double value)
{
    return std::isfinite(value) && value >= 0;
}

// A money amount is a sum in range, and its text reads back as the same sum.
void money(const QVariant& value)
{
    const std::optional<qint64> cents = MessageContent::moneyCents(value);
    if (!cents)
        return;
    check(*cents > 0 && *cents <= MessageContent::kMaxMoneyCents);
    check(MessageContent::moneyCents(MessageContent::yuanText(*cents)) == cents);
}

void place(const QString& content)
{
    const LocationContent::Fields fields = LocationContent::read(content);
    check(std::isfinite(fields.lat) && std::isfinite(fields.lut) && std::isfinite(fields.oriLat) && std::isfinite(fields.oriLut));
    if (fields.placeIsValid())
        check(std::abs(fields.lat) <= 90 && std::abs(fields.lut) <= 180);
    if (fields.origin)
        check(fields.origin->isValid() && !(fields.origin->latitude == 0 && fields.origin->longitude == 0));
    if (!fields.isObject)
        check(fields.addr.isEmpty() && fields.url.isEmpty() && !fields.origin && !fields.placeIsValid());
    // The picker's content of what was read reads back with the same address and place.
    const QString written = LocationContent::write(fields.addr, {fields.lat, fields.lut}, {fields.oriLat, fields.oriLut});
    const LocationContent::Fields again = LocationContent::read(written);
    check(again.isObject && again.addr == fields.addr);
    check(again.lat == LocationContent::number(fields.lat).toDouble() && again.lut == LocationContent::number(fields.lut).toDouble());
    // The snapshot's address joins an object and nothing else.
    const QString withUrl = LocationContent::withUrl(content, QStringLiteral("http://127.0.0.1/map.png"));
    check(withUrl.isEmpty() == !fields.isObject);
    if (!withUrl.isEmpty())
        check(LocationContent::read(withUrl).url == QStringLiteral("http://127.0.0.1/map.png"));
}

void packet(const QVariantMap& map)
{
    const TORedPacketModel models[] = {TORedPacketModel::initWithDic(map), TORedPacketModel::initWithGroupDic(map),
                                       TORedPacketModel::initWithRedPacketDic(map), TORedPacketModel::initWithDataDic(map)};
    for (const TORedPacketModel& m : models) {
        check(isAmount(m.redPacketModelSurplusMoney()));
        const QString best = m.returnBestUserId();
        if (!best.isEmpty()) {
            bool found = false;
            for (const TORedPacketHistory& grab : m.redPacketHistoryArray)
                found = found || grab.userId == best;
            check(found);
        }
    }
    // The reply's best-luck user is decided once every share is gone, and only then.
    const TORedPacketModel& reply = models[3];
    check(reply.bestUid == (Values::integerValue(reply.redPacketCount) == reply.redPacketHistoryArray.size()
                                ? reply.returnBestUserId()
                                : QString()));
    if (map.isEmpty())
        check(models[0].redpacketContent.isEmpty() && models[0].lyredPacketId.isEmpty() && models[1].lyredPacketId.isEmpty());
}

void transfer(const QVariantMap& map)
{
    const TOTransferModel record(map);
    (void)record.statusValue();
    // Not an object: a record of nothing, and no content to send.
    if (map.isEmpty())
        check(!record.amount.isValid() && !record.transferId.isValid() && !record.msg.isValid()
              && TOTransferModel::sentContentWithData(map).isNull());
    money(record.amount);
    const QString accepted = record.acceptedContent();
    if (!accepted.isNull())
        check(Values::isMap(JSON::objectFromJSONString(accepted)));
    const QString sent = TOTransferModel::sentContentWithData(map);
    if (!sent.isNull()) {
        const QVariantMap content = JSON::objectFromJSONString(sent).toMap();
        check(content.size() == 3 && !Values::string(content.value(QStringLiteral("transId"))).isEmpty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString content = QString::fromUtf8(bytes);
    place(content);

    const QVariantMap map = MessageContent::object(content);
    packet(map);
    transfer(map);
    for (const QVariant& value : map)
        money(value);

    const MessageContent::NameCard card = MessageContent::nameCard(content);
    const MessageContent::Video video = MessageContent::video(content);
    if (map.isEmpty())
        check(card.contactId.isEmpty() && card.nickName.isEmpty() && card.headUrl.isEmpty() && video.address.isEmpty());
    const QUrl address = MessageContent::webAddress(content);
    if (!address.isEmpty()) {
        const QString scheme = address.scheme().toLower();
        check(address.isValid() && !address.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")));
    }
    (void)MessageContent::receiptMessageId(content);
    const QString recalled = MessageContent::recalledMessageId(content);
    if (map.isEmpty())
        check(recalled.isEmpty());
    return 0;
}
