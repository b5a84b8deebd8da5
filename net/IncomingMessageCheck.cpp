/*
 * Judges message dictionaries by type, size and time before they are used. rejection() returns the
 * first broken bound as a text, and an empty result lets the message through. oversizedStandIn()
 * swaps a too large content for a short notice and asks rejection() again, so the rest of the
 * message must still keep the bounds. normalised() works on a copy and replaces a send time that
 * falls outside the accepted window. The sizes come from sizeOf(), which gives up counting once
 * its limit is passed.
 */
#include "net/IncomingMessageCheck.h"

#include "platform/foundation/Values.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <optional>

#include <cmath>

namespace IncomingMessageCheck {
namespace {

// rejection() bounds each of these by length and leaves them out of its sum of the other values,
// so they are not counted twice.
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
        // An unsigned 64-bit value can exceed qint64, so it is refused above INT_MAX even though
        // *type has been written; callers use *type only after true.
        return value.typeId() != QMetaType::ULongLong || value.toULongLong() <= quint64(INT_MAX);
    case QMetaType::Double: {
        const double d = value.toDouble();
        // The finite test comes first so that infinity and NaN never reach the cast below. 2.0 is
        // read as 2, while 2.5 and 1e300 are refused.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e6)
            return false;
        *type = qint64(d);
        return true;
    }
    case QMetaType::QString: {
        // \z matches only at the very end, whereas $ would also accept a trailing line break, as
        // in "2\n". Six digits cannot overflow toLongLong().
        static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,6}\\z"));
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
    // Nesting deeper than 16 levels counts as over the limit, which also bounds the recursion. The
    // callers add this to their own total, so the excess carries up to the outermost value.
    if (depth > 16)
        return limit + 1;
    if (Values::isMap(value)) {
        qint64 total = 0;
        const QVariantMap map = value.toMap();
        // Each value is measured against what remains of the limit: with 100 allowed and 60 used,
        // a value is given 40, and a result of 41 already ends the loop.
        for (auto it = map.cbegin(); it != map.cend() && total <= limit; ++it)
            total += it.key().size() + sizeOf(it.value(), limit - total, depth + 1);
        return total;
    }
    if (Values::isList(value)) {
        qint64 total = 0;
        for (const QVariant& item : value.toList()) {
            // The 1 per item makes a long list of empty maps, each of size 0, still add up.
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
        // With a limit of 65536, a text of up to 21845 units (65535 bytes at most) returns here
        // without being encoded.
        if (qint64(text.size()) * 3 <= limit)
            return text.size();
        return text.toUtf8().size();
    }
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().size();
    // Numbers, booleans and missing values count as a flat 8.
    return 8;
}

}  // namespace

std::optional<QVariantMap> oversizedStandIn(const QVariantMap& message)
{
    const auto content = message.constFind(QStringLiteral("content"));
    if (content == message.cend() || sizeOf(*content, kMaxContentBytes) <= kMaxContentBytes)
        return std::nullopt;
    QVariantMap standIn = message;
    standIn.insert(QStringLiteral("content"), QString::fromUtf8(kOversizedText));
    qint64 type = 0;
    static const QList<qint64> shown{2, 3, 16, 17, 18, 28, 29, 30, 34, 46};
    // The check runs on the copy, where content is already the notice, so a bad id or too much
    // other data still refuses the message. The type is read from the original and must be present
    // here, although rejection() lets a missing one pass.
    if (!rejection(standIn).isEmpty() || !readType(message.value(QStringLiteral("messageType")), &type) || !shown.contains(type))
        return std::nullopt;
    standIn.insert(QStringLiteral("messageType"), QStringLiteral("2"));
    return standIn;
}

namespace {

// A time in milliseconds: a whole number (or its decimal text) of at most 15 digits.
std::optional<qint64> readTime(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt: {
        const qint64 t = value.toLongLong();
        return t >= 0 && t < 1'000'000'000'000'000LL ? std::optional<qint64>(t) : std::nullopt;
    }
    case QMetaType::ULongLong:
        return value.toULongLong() < 1'000'000'000'000'000ULL ? std::optional<qint64>(qint64(value.toULongLong())) : std::nullopt;
    case QMetaType::Double: {
        const double d = value.toDouble();
        // The range is checked before the cast, and whole doubles below 1e15 are exact, so the
        // conversion loses nothing.
        if (!std::isfinite(d) || d != std::floor(d) || d < 0 || d >= 1e15)
            return std::nullopt;
        return qint64(d);
    }
    case QMetaType::QString: {
        // Fifteen digits fit a qint64 with room to spare, so toLongLong() cannot overflow. Signs
        // and decimal points do not match.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}\\z"));
        const QString text = value.toString().trimmed();
        if (!digits.match(text).hasMatch())
            return std::nullopt;
        return text.toLongLong();
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

QVariantMap normalised(const QVariantMap& message, qint64 serverNowMs, bool keepSendTime)
{
    QVariantMap out = message;
    if (!keepSendTime) {
        // A time far ahead would keep the message above every later one, an early one below
        // them, for good: the chat and the list are ordered by it.
        const auto plausible = [serverNowMs](const QVariant& value) -> std::optional<qint64> {
            const std::optional<qint64> t = readTime(value);
            // Both ends are inclusive: with serverNowMs 1700000000000, a time of 1700000300000 is
            // kept and 1700000300001 is refused.
            if (t && *t >= kEarliestTimeMs && *t <= serverNowMs + kMostAheadMs)
                return t;
            return std::nullopt;
        };
        std::optional<qint64> sent = plausible(message.value(QStringLiteral("sendTime")));
        if (!sent)
            sent = plausible(message.value(QStringLiteral("receiveTime")));
        // Written even when sendTime was good, so a number and its text end up alike:
        // 1700000000000 is stored as "1700000000000".
        out.insert(QStringLiteral("sendTime"), QString::number(sent.value_or(serverNowMs)));
    }
    return out;
}

QString rejection(const QVariantMap& message)
{
    const auto typeIt = message.constFind(QStringLiteral("messageType"));
    if (typeIt != message.cend() && !Values::isMissing(*typeIt)) {
        qint64 type = 0;
        if (!readType(*typeIt, &type))
            return QStringLiteral("message type is not an integer");
        // A text message's content is its text: a map or a list would be stored as an empty row.
        const QVariant content = message.value(QStringLiteral("content"));
        if (type == 2 && (Values::isMap(content) || Values::isList(content)))
            return QStringLiteral("text message whose content is not a text");
    }
    for (const QString& key : kIdKeys) {
        const auto it = message.constFind(key);
        // A missing id breaks no bound here; whether one is required is left to the caller.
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
        // The function returns as soon as the sum passes the bound, so the remainder handed to
        // sizeOf() is never negative. A messageType of 2 adds 19: 11 for the key and 8 for the
        // number.
        others += it.key().size() + sizeOf(it.value(), kMaxOtherBytes - others);
        if (others > kMaxOtherBytes)
            return QStringLiteral("message larger than allowed");
    }
    return {};
}

}  // namespace IncomingMessageCheck
