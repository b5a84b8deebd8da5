// libFuzzer target: one websocket text frame as the realtime server sends it, in either
// Engine.IO revision: the Engine.IO type, the open packet's handshake, the Socket.IO packet
// (namespace, ack id, payload) and, for a "chat" event, the socket manager's filter.
#include "net/ChatEventFilter.h"
#include "net/IncomingMessageCheck.h"
#include "platform/foundation/Values.h"
#include "platform/socketio/SocketIOPacket.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void frame(const QString& text)
{
    if (text.isEmpty())
        return;
    const QStringView payload = QStringView(text).sliced(1);
    switch (text.at(0).unicode()) {
    case '0': {  // open: the handshake
        QString error;
        const QVariantMap handshake = Values::mapFromJson(payload.toUtf8(), &error);
        (void)Values::string(handshake.value(QStringLiteral("sid")));
        (void)Values::integer(handshake.value(QStringLiteral("pingInterval")));
        (void)Values::integer(handshake.value(QStringLiteral("pingTimeout")));
        return;
    }
    case '4': {
        QString error;
        const std::optional<SocketIOPacket> packet = SocketIOPacket::decode(payload, &error);
        if (!packet) {
            check(!error.isEmpty());
            return;
        }
        // What we would send back parses to the same packet.
        const std::optional<SocketIOPacket> again = SocketIOPacket::decode(packet->encode());
        check(again.has_value() && again->type == packet->type && again->id == packet->id);
        if (packet->type != SocketIOPacket::Type::Event)
            return;
        const QString name = packet->eventName();
        const QVariantList items = packet->eventItems();
        if (name != QLatin1String("chat"))
            return;
        const char* reason = nullptr;
        if (const auto accepted = ChatEventFilter::accept(items, &reason)) {
            check(ChatEventFilter::isMessageId(accepted->msgId));
            (void)ChatEventFilter::messageType(accepted->message);
            (void)IncomingMessageCheck::rejection(accepted->message);
            (void)Values::describe(accepted->message.value(QStringLiteral("content")));
        } else {
            check(reason != nullptr);
        }
        return;
    }
    default:
        return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    // Frames arrive as UTF-8 text; several may be joined by the record separator of the
    // Engine.IO 4 polling payload.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& part : text.split(QChar(0x1e)))
        frame(part);
    return 0;
}
