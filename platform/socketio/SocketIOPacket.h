#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantList>

#include <optional>

// One Socket.IO packet as carried in an Engine.IO "message" packet (the text after the
// leading "4"): <type>[<attachments>-][<namespace>,][<ack id>][<JSON payload>].
// The encoding is the same in Socket.IO 2 and 4; only what the payloads hold differs.
struct SocketIOPacket {
    enum class Type {
        Connect = 0,
        Disconnect = 1,
        Event = 2,
        Ack = 3,
        ConnectError = 4,
        BinaryEvent = 5,
        BinaryAck = 6,
    };

    Type type = Type::Event;
    QString nsp = QStringLiteral("/");
    qint64 id = -1;          // acknowledgement id; -1 when none
    int attachments = 0;     // binary attachments announced (binary types only)
    QVariant data;           // the decoded payload; invalid when there was none

    // Parses the text of a Socket.IO packet. Returns nothing and sets error when the text
    // is not a well-formed packet: unknown type, bad namespace or id, invalid JSON (also JSON
    // nested deeper than the parser takes), an event without a name or an acknowledgement
    // without a list. When only the payload is at fault, header (when given) receives the
    // type, namespace, id and attachment count that were read, so that an event refused for
    // its payload can still be answered.
    [[nodiscard]] static std::optional<SocketIOPacket> decode(QStringView text, QString* error = nullptr,
                                                              SocketIOPacket* header = nullptr);

    // The wire text of this packet, without the Engine.IO "4" prefix.
    [[nodiscard]] QString encode() const;

    // For events: the name and the items after it.
    [[nodiscard]] QString eventName() const;
    [[nodiscard]] QVariantList eventItems() const;
};
