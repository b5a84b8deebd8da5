#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// A scanned payment or receipt code, read without any screen, and the checks of amounts and
// ids taken from outside that the payment screens share. A code is a two-character prefix
// ("d_" payment code, "c_" receipt code) followed by a JSON object: "qrcodeType" (2 collect,
// any other value pay), "amount", "paymentId" (the payer), "receiptId" (the payee), and names
// and avatars.
namespace PaymentCode {

// A decimal number written with digits and at most one point ("12", "0.5", "12.345").
[[nodiscard]] bool isDecimal(const QString& text);
// A decimal number above zero, of any length and any number of decimals.
[[nodiscard]] bool isAmount(const QString& text);
// Whether two texts write the same decimal number ("3" and "3.00"); false unless both are decimals.
[[nodiscard]] bool sameAmount(const QString& a, const QString& b);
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
    // A code the screen acts on: prefix "c_" or "d_", a JSON object with an amount, and another
    // user than myUserId to pay ("receiptId") or to collect from ("paymentId", "qrcodeType" 2).
    bool valid = false;
};
// Reads a scanned text; a text that is no such code gives valid false.
[[nodiscard]] Reading read(const QString& scanned, const QString& myUserId);

// Whether the code collects ("qrcodeType" 2) rather than pays (any other value, or none).
[[nodiscard]] bool collects(const QVariantMap& json);
// The code's "amount" as text.
[[nodiscard]] QString amount(const QVariantMap& json);
// The other user: the payer of a collected code, else the payee.
[[nodiscard]] QString otherUserId(const QVariantMap& json);

// Whether a payment notice (types 39 and 40) may settle what a screen of myUserId waits for. A
// notice needs no field at all; one is refused only when it names another payment: a "destId"
// or "fromId" that is a user other than myUserId and the screen's counterparts (when it knows
// any; knowing none, a "destId" other than myUserId), a "content" that is not amount, or a
// "codeId" other than codeId (when both are known).
[[nodiscard]] bool noticeSettles(const QVariantMap& notice, const QStringList& counterparts, const QString& amount,
                                 const QString& codeId, const QString& myUserId);

}  // namespace PaymentCode
