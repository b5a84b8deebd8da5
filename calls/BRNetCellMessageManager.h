#pragma once

#include <QVariantMap>

// Call signalling that arrives over the socket (types 42 to 45).
class BRNetCellMessageManager final {
public:
    BRNetCellMessageManager() = delete;

    // Takes an incoming call-signalling message. Voice and video calls are not built yet:
    // the message is left unhandled until they are.
    static void receiveNetCallMessage(const QVariantMap& message);
};
