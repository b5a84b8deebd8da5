#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Reader of XML property lists, the format of the app's bundled data files.
//   dict → QVariantMap, array → QVariantList, string → QString, integer → qlonglong,
//   real → double, true/false → bool, date → QDateTime (UTC), data → QByteArray.
// Malformed input gives an invalid QVariant and a message; it never crashes.
namespace PropertyList {

// The top-level value of the document, or an invalid QVariant with *error set.
[[nodiscard]] QVariant fromXml(const QByteArray& xml, QString* error = nullptr);
// The same for a file; a missing or unreadable file is an error too.
[[nodiscard]] QVariant readFile(const QString& path, QString* error = nullptr);

// Nesting deeper than this is refused rather than followed.
inline constexpr int kMaxDepth = 256;

}  // namespace PropertyList
