#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The bounds a message dictionary from the realtime socket must keep before anything in the
// app looks at it: a message type that is an integer (or missing), ids of
// at most kMaxIdLength characters, a text content of at most kMaxContentBytes (a text message's
// content a text, not a map or a list) and nothing else larger than that. What breaks a bound
// is dropped whole, never cut and stored.
namespace IncomingMessageCheck {

constexpr int kMaxIdLength = 128;
constexpr int kMaxContentBytes = 64 * 1024;
// Every other value together (names, addresses, a translation, nested values).
constexpr int kMaxOtherBytes = 64 * 1024;

// Empty when the message may be dispatched; otherwise why it may not (for the log).
[[nodiscard]] QString rejection(const QVariantMap& message);

// What the receiver sees in place of a chat message whose content was too large to take.
inline const char kOversizedText[] = "消息过大，无法显示";

// For a chat message shown in a conversation (text, image, voice, red packet, transfer, name
// card, place, video, sticker, burn image) whose only fault is a content over the bound: the
// same message as a text of kOversizedText, with nothing of the content. nullopt otherwise.
[[nodiscard]] std::optional<QVariantMap> oversizedStandIn(const QVariantMap& message);

// Times a received message may carry: none before 2010 (a phone whose clock was reset writes
// 1970 or 2000), none more than 5 minutes ahead of the server's clock (the message is here now;
// the margin covers a stale "syncTime" and a phone's drift).
constexpr qint64 kEarliestTimeMs = 1262304000000;  // 2010-01-01 00:00 UTC
constexpr qint64 kMostAheadMs = 5 * 60 * 1000;

// The message as the app stores it: a "sendTime" that is no whole number of milliseconds, or is
// out of the bounds above, becomes the "receiveTime" (or, when that is none or out of bounds too,
// serverNowMs: the server's clock now, the phone's plus "syncTime"), kept as decimal text, unless
// keepSendTime (call signalling judges an invitation's age by what the sender wrote); a text
// "content" loses the control characters that cannot be shown (all but tab and line breaks).
[[nodiscard]] QVariantMap normalised(const QVariantMap& message, qint64 serverNowMs, bool keepSendTime = false);

}  // namespace IncomingMessageCheck
