#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Reader of the platform's ".strings" tables: "key" = "value"; pairs with /* */ and //
// comments, quoted or bare words, backslash escapes (\n \t \r \" \\ \Uxxxx \uxxxx and
// octal), in UTF-8 or UTF-16 (either byte order; a byte-order mark is optional).
class StringsFile final {
public:
    using Table = QHash<QString, QString>;

    // Parses a whole table. On a syntax error returns an empty table and sets error
    // ("line N: reason").
    [[nodiscard]] static Table parse(const QByteArray& data, QString* error = nullptr);
    // The text of the file's bytes, by byte-order mark or by the pattern of zero bytes.
    [[nodiscard]] static QString decode(const QByteArray& data);

    // The parsed table of a file, re-read when the file changes (size or time); an
    // unreadable or malformed file gives an empty table. Thread-safe.
    [[nodiscard]] static Table load(const QString& path);
};
