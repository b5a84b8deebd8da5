#pragma once

#include <QString>
#include <QVariantMap>

// The bounds a message dictionary from the realtime socket must keep before anything in the
// app looks at it: a message type that is an integer of the type table (or missing), ids of
// at most kMaxIdLength characters, a text content of at most kMaxContentBytes and nothing else
// larger than that. What breaks a bound is dropped whole, never cut and stored.
namespace IncomingMessageCheck {

constexpr int kMaxIdLength = 128;
constexpr int kMaxContentBytes = 64 * 1024;
// Every other value together (names, addresses, a translation, nested values).
constexpr int kMaxOtherBytes = 64 * 1024;

// Empty when the message may be dispatched; otherwise why it may not (for the log).
[[nodiscard]] QString rejection(const QVariantMap& message);

// Whether type is a code of the type table (0 to 34, 36 to 49).
[[nodiscard]] bool isKnownType(qint64 type);

}  // namespace IncomingMessageCheck
