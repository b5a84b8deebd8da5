#include "platform/socketio/SocketIOPacket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <limits>
#include <utility>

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

// Nesting deeper than this goes through the document writer.
constexpr int kMaxWrittenDepth = 64;

char16_t hexDigit(unsigned v)
{
    return char16_t(v < 10 ? u'0' + v : u'a' + v - 10);
}

void appendEscapedUnit(QString& out, char16_t u)
{
    const char16_t escape[] = {u'\\', u'u', hexDigit(u >> 12 & 0xf), hexDigit(u >> 8 & 0xf), hexDigit(u >> 4 & 0xf),
                               hexDigit(u & 0xf)};
    out.append(reinterpret_cast<const QChar*>(escape), 6);
}

// A JSON string as QJsonDocument writes it: the quote, the backslash and control characters
// escaped, other characters as they are; a surrogate without its pair as \uXXXX.
void writeString(QStringView text, QString& out)
{
    out.append(QLatin1Char('"'));
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    const char16_t* run = p;  // characters copied as they are, not appended yet
    const auto flush = [&](const char16_t* upTo) {
        if (upTo > run)
            out.append(reinterpret_cast<const QChar*>(run), upTo - run);
    };
    while (p != end) {
        const char16_t u = *p;
        if (u >= 0x20 && u != u'"' && u != u'\\' && (u < 0xd800 || u > 0xdfff)) {
            ++p;
            continue;
        }
        if (QChar::isHighSurrogate(u) && p + 1 != end && QChar::isLowSurrogate(p[1])) {
            p += 2;
            continue;
        }
        flush(p);
        ++p;
        run = p;
        switch (u) {
        case u'"':
            out.append(QLatin1String("\\\""));
            break;
        case u'\\':
            out.append(QLatin1String("\\\\"));
            break;
        case u'\b':
            out.append(QLatin1String("\\b"));
            break;
        case u'\f':
            out.append(QLatin1String("\\f"));
            break;
        case u'\n':
            out.append(QLatin1String("\\n"));
            break;
        case u'\r':
            out.append(QLatin1String("\\r"));
            break;
        case u'\t':
            out.append(QLatin1String("\\t"));
            break;
        default:
            appendEscapedUnit(out, u);
            break;
        }
    }
    flush(end);
    out.append(QLatin1Char('"'));
}

// Writes value as QJsonDocument's compact form of QJsonValue::fromVariant(value) would read,
// for the types the client's payloads hold: texts, integers, booleans, nulls, maps and lists.
// False for anything else (out then holds a partial text).
bool writeJson(const QVariant& value, QString& out, int depth)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        out.append(QLatin1String("null"));
        return true;
    case QMetaType::QString:
        writeString(*static_cast<const QString*>(value.constData()), out);
        return true;
    case QMetaType::Bool:
        out.append(value.toBool() ? QLatin1String("true") : QLatin1String("false"));
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        out.append(QString::number(value.toLongLong()));
        return true;
    case QMetaType::QVariantMap: {
        if (depth >= kMaxWrittenDepth)
            return false;
        const QVariantMap& map = *static_cast<const QVariantMap*>(value.constData());
        out.append(QLatin1Char('{'));
        bool first = true;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!std::exchange(first, false))
                out.append(QLatin1Char(','));
            writeString(it.key(), out);
            out.append(QLatin1Char(':'));
            if (!writeJson(it.value(), out, depth + 1))
                return false;
        }
        out.append(QLatin1Char('}'));
        return true;
    }
    case QMetaType::QVariantList: {
        if (depth >= kMaxWrittenDepth)
            return false;
        const QVariantList& list = *static_cast<const QVariantList*>(value.constData());
        out.append(QLatin1Char('['));
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                out.append(QLatin1Char(','));
            if (!writeJson(list.at(i), out, depth + 1))
                return false;
        }
        out.append(QLatin1Char(']'));
        return true;
    }
    case QMetaType::QStringList: {
        const QStringList& list = *static_cast<const QStringList*>(value.constData());
        out.append(QLatin1Char('['));
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                out.append(QLatin1Char(','));
            writeString(list.at(i), out);
        }
        out.append(QLatin1Char(']'));
        return true;
    }
    default:
        return false;
    }
}

// The payload through the JSON document, for the shapes writeJson leaves out.
QString documentJson(const QVariant& data)
{
    const QJsonValue json = QJsonValue::fromVariant(data);
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    return {};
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
    // Room for a chat message without growing on the way.
    out.reserve(512);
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
    if (!data.isValid())
        return out;
    // Written directly (a few microseconds instead of some thirty for a chat message); the
    // document writer gives the same text and takes the shapes the direct writer does not.
    const int type = data.typeId();
    if (type == QMetaType::QVariantList || type == QMetaType::QVariantMap || type == QMetaType::QStringList) {
        const qsizetype start = out.size();
        if (writeJson(data, out, 0))
            return out;
        out.truncate(start);
    }
    out.append(documentJson(data));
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
