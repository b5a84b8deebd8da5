#include "platform/socketio/SocketIOPacket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <limits>

namespace {

// Ids and attachment counts longer than this are not numbers a peer would send.
constexpr int kMaxDigits = 15;

bool fail(QString* error, const char* reason)
{
    if (error)
        *error = QString::fromLatin1(reason);
    return false;
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Reads a run of decimal digits at pos; false when there is none or it is too long.
bool readNumber(QStringView text, qsizetype& pos, qint64& value)
{
    const qsizetype start = pos;
    value = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        if (pos - start >= kMaxDigits)
            return false;
        value = value * 10 + (text[pos].unicode() - '0');
        ++pos;
    }
    return pos > start;
}

bool parseJson(QStringView payload, QVariant& out, QString* error)
{
    qsizetype first = 0;
    while (first < payload.size() && payload[first].isSpace())
        ++first;
    if (first == payload.size())
        return fail(error, "empty payload");
    QJsonParseError parseError;
    const QChar lead = payload[first];
    if (lead == QLatin1Char('[') || lead == QLatin1Char('{')) {
        const QJsonDocument doc = QJsonDocument::fromJson(payload.toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return fail(error, "invalid JSON payload");
        out = doc.isArray() ? QVariant(doc.array().toVariantList()) : QVariant(doc.object().toVariantMap());
        return true;
    }
    // A bare value (Socket.IO 2 sends connect errors as a JSON string): parse it as the
    // only element of a list, since the document parser takes arrays and objects only.
    QByteArray wrapped;
    wrapped.reserve(payload.size() + 2);
    wrapped.append('[');
    wrapped.append(payload.toUtf8());
    wrapped.append(']');
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return fail(error, "invalid JSON payload");
    out = doc.array().at(0).toVariant();
    return true;
}

}  // namespace

std::optional<SocketIOPacket> SocketIOPacket::decode(QStringView text, QString* error, SocketIOPacket* header)
{
    if (text.isEmpty()) {
        fail(error, "empty packet");
        return std::nullopt;
    }
    SocketIOPacket packet;
    const char16_t typeChar = text[0].unicode();
    if (typeChar < u'0' || typeChar > u'6') {
        fail(error, "unknown packet type");
        return std::nullopt;
    }
    packet.type = Type(typeChar - u'0');
    qsizetype pos = 1;

    if (packet.type == Type::BinaryEvent || packet.type == Type::BinaryAck) {
        qint64 count = 0;
        if (!readNumber(text, pos, count) || count > std::numeric_limits<int>::max() || pos >= text.size()
            || text[pos] != QLatin1Char('-')) {
            fail(error, "bad attachment count");
            return std::nullopt;
        }
        packet.attachments = int(count);
        ++pos;
    }

    if (pos < text.size() && text[pos] == QLatin1Char('/')) {
        const qsizetype comma = text.indexOf(QLatin1Char(','), pos);
        const qsizetype end = comma < 0 ? text.size() : comma;
        QStringView nsp = text.sliced(pos, end - pos);
        // Socket.IO 2 may carry the connect query after the namespace.
        const qsizetype query = nsp.indexOf(QLatin1Char('?'));
        if (query >= 0)
            nsp = nsp.first(query);
        packet.nsp = nsp.toString();
        pos = comma < 0 ? text.size() : comma + 1;
    }

    if (pos < text.size() && isDigit(text[pos])) {
        if (!readNumber(text, pos, packet.id)) {
            fail(error, "bad acknowledgement id");
            return std::nullopt;
        }
    }

    // From here on only the payload can be at fault.
    const auto refuse = [&packet, header] {
        if (header) {
            *header = packet;
            header->data = QVariant();
        }
        return std::nullopt;
    };
    if (pos < text.size()) {
        if (!parseJson(text.sliced(pos), packet.data, error))
            return refuse();
    }

    switch (packet.type) {
    case Type::Event:
    case Type::BinaryEvent: {
        const QVariantList items = packet.data.toList();
        if (packet.data.typeId() != QMetaType::QVariantList || items.isEmpty()
            || items.first().typeId() != QMetaType::QString) {
            fail(error, "event without a name");
            return refuse();
        }
        break;
    }
    case Type::Ack:
    case Type::BinaryAck:
        if (packet.id < 0 || packet.data.typeId() != QMetaType::QVariantList) {
            fail(error, "acknowledgement without an id or a list");
            return std::nullopt;
        }
        break;
    case Type::Connect:
    case Type::Disconnect:
    case Type::ConnectError:
        if (packet.id >= 0) {
            fail(error, "unexpected id");
            return std::nullopt;
        }
        break;
    }
    return packet;
}

QString SocketIOPacket::encode() const
{
    QString out;
    out.append(QChar(u'0' + int(type)));
    if (type == Type::BinaryEvent || type == Type::BinaryAck) {
        out.append(QString::number(attachments));
        out.append(QLatin1Char('-'));
    }
    if (!nsp.isEmpty() && nsp != QLatin1String("/")) {
        out.append(nsp);
        out.append(QLatin1Char(','));
    }
    if (id >= 0)
        out.append(QString::number(id));
    if (data.isValid()) {
        const QJsonValue json = QJsonValue::fromVariant(data);
        if (json.isArray())
            out.append(QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact)));
        else if (json.isObject())
            out.append(QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact)));
    }
    return out;
}

QString SocketIOPacket::eventName() const
{
    const QVariantList items = data.toList();
    return items.isEmpty() ? QString() : items.first().toString();
}

QVariantList SocketIOPacket::eventItems() const
{
    QVariantList items = data.toList();
    if (!items.isEmpty())
        items.removeFirst();
    return items;
}
