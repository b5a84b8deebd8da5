#include "net/IncomingMessageCheck.h"

#include "platform/foundation/Values.h"

#include <QRegularExpression>
#include <QStringList>

#include <climits>

#include <cmath>

namespace IncomingMessageCheck {
namespace {

const QStringList kIdKeys{QStringLiteral("msgId"), QStringLiteral("fromId"), QStringLiteral("destId"),
                          QStringLiteral("requestId"), QStringLiteral("fromType"), QStringLiteral("devType")};

// The message type as an integer; false when it is not one (2.5, 1e300, "x", a list).
bool readType(const QVariant& value, qint64* type)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        *type = value.toLongLong();
        return value.typeId() != QMetaType::ULongLong || value.toULongLong() <= quint64(INT_MAX);
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e6)
            return false;
        *type = qint64(d);
        return true;
    }
    case QMetaType::QString: {
        static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,6}$"));
        const QString text = value.toString();
        if (!digits.match(text).hasMatch())
            return false;
        *type = text.toLongLong();
        return true;
    }
    default:
        return false;
    }
}

// UTF-8 size of a value, counted until it passes limit (then any number above it).
qint64 sizeOf(const QVariant& value, qint64 limit, int depth = 0)
{
    if (depth > 16)
        return limit + 1;
    if (Values::isMap(value)) {
        qint64 total = 0;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend() && total <= limit; ++it)
            total += it.key().size() + sizeOf(it.value(), limit - total, depth + 1);
        return total;
    }
    if (Values::isList(value)) {
        qint64 total = 0;
        for (const QVariant& item : value.toList()) {
            total += 1 + sizeOf(item, limit - total, depth + 1);
            if (total > limit)
                break;
        }
        return total;
    }
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // Three bytes a unit at most: the exact count is only needed near the limit.
        if (qint64(text.size()) > limit)
            return text.size();
        if (qint64(text.size()) * 3 <= limit)
            return text.size();
        return text.toUtf8().size();
    }
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().size();
    return 8;
}

}  // namespace

bool isKnownType(qint64 type)
{
    return type >= 0 && type <= 49 && type != 35;
}

QString rejection(const QVariantMap& message)
{
    const auto typeIt = message.constFind(QStringLiteral("messageType"));
    if (typeIt != message.cend() && !Values::isMissing(*typeIt)) {
        qint64 type = 0;
        if (!readType(*typeIt, &type))
            return QStringLiteral("message type is not an integer");
        if (!isKnownType(type))
            return QStringLiteral("unknown message type %1").arg(type);
    }
    for (const QString& key : kIdKeys) {
        const auto it = message.constFind(key);
        if (it == message.cend() || Values::isMissing(*it))
            continue;
        if (Values::isMap(*it) || Values::isList(*it))
            return QStringLiteral("%1 is not a text or a number").arg(key);
        if (Values::string(*it).size() > kMaxIdLength)
            return QStringLiteral("%1 longer than %2 characters").arg(key).arg(kMaxIdLength);
    }
    const auto content = message.constFind(QStringLiteral("content"));
    if (content != message.cend() && sizeOf(*content, kMaxContentBytes) > kMaxContentBytes)
        return QStringLiteral("content larger than %1 bytes").arg(kMaxContentBytes);
    qint64 others = 0;
    for (auto it = message.cbegin(); it != message.cend(); ++it) {
        if (it.key() == QLatin1String("content") || kIdKeys.contains(it.key()))
            continue;
        others += it.key().size() + sizeOf(it.value(), kMaxOtherBytes - others);
        if (others > kMaxOtherBytes)
            return QStringLiteral("message larger than allowed");
    }
    return {};
}

}  // namespace IncomingMessageCheck
