#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// A scanned payment or receipt code, read without any screen, and the checks of amounts and
// ids taken from outside that the payment screens share. A code is a two-character prefix
// ("d_" payment code, "c_" receipt code) followed by a JSON object: "qrcodeType" (2 collect,
// 1 pay), "amount", "paymentId" (the payer), "receiptId" (the payee), and names and avatars.
namespace PaymentCode {

// A positive amount of at most two decimals (and at most nine whole digits).
[[nodiscard]] bool isAmount(const QString& text);
// The amount in cents, always positive; nullopt when it is not an amount.
[[nodiscard]] std::optional<qint64> cents(const QString& text);
// A user id: digits only, not starting with 0, not too long.
[[nodiscard]] bool isUserId(const QString& text);
// A QVariant read as text: numbers in their shortest form, anything else empty.
[[nodiscard]] QString text(const QVariant& value);
// The reply's "code" when it is a whole number (a number or its decimal text).
[[nodiscard]] std::optional<qint64> replyCode(const QVariant& reply);

struct Reading {
    // The first two characters, and the JSON object after them (empty when there is none).
    QString prefix;
    QVariantMap json;
    // A code the screen acts on: prefix "c_" or "d_", "qrcodeType" 1 or 2, an amount, ids
    // that are user ids, and another user than myUserId to pay or collect from.
    bool valid = false;
};
// Reads a scanned text; a text that is no such code gives valid false.
[[nodiscard]] Reading read(const QString& scanned, const QString& myUserId);

// Whether the code collects ("qrcodeType" 2) rather than pays.
[[nodiscard]] bool collects(const QVariantMap& json);
// The code's "amount" as text.
[[nodiscard]] QString amount(const QVariantMap& json);
// The other user: the payer of a collected code, else the payee.
[[nodiscard]] QString otherUserId(const QVariantMap& json);

// Whether a payment notice (types 39 and 40) settles what a screen of myUserId waits for: a
// notice to myUserId (when it names a "destId"), from a user id (payerId when one is
// named), whose "content" is amount, and for codeId when the notice names a code ("codeId").
[[nodiscard]] bool noticeSettles(const QVariantMap& notice, const QString& payerId, const QString& amount,
                                 const QString& codeId, const QString& myUserId);

}  // namespace PaymentCode
