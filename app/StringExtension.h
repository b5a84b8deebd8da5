#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

// Text helpers on the current user, the app and identifiers.
namespace StringExtension {

// The "id" of the user default "userInfo" as text; a null text when nobody is logged in.
[[nodiscard]] QString acquireUserId();
// The app's marketing version ("1.0.0").
[[nodiscard]] QString acquireCurrentVersion();
// The app's build number, which rises with every build handed out ("1").
[[nodiscard]] QString acquireBuildNumber();
// Now as whole seconds since 1970, in decimal.
[[nodiscard]] QString getNowTimeTimestamp();
// A new random UUID: 36 characters, upper-case hexadecimal, groups 8-4-4-4-12.
[[nodiscard]] QString createUUID();

// True for a missing value, JSON null, and a text that is empty once spaces and tabs are
// trimmed from both ends (line breaks are not trimmed).
[[nodiscard]] bool isBlankWithStr(const QVariant& value);

// The address when the text starts with "http:" or "https:" (case-sensitive); otherwise
// an empty address.
[[nodiscard]] QUrl returnImageUrlWithImageName(const QString& text);

// Mandarin transliterated to Latin letters without diacritics, each word capitalised:
// "张三" gives "Zhang San".
[[nodiscard]] QString PinYinToCharactor(const QString& text);
// The first character of PinYinToCharactor: the index letter of a name; "" for "".
[[nodiscard]] QString firstCharactor(const QString& text);

}  // namespace StringExtension
