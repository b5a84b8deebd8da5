/*
 * Parses an XML property list into nested QVariants by recursive descent over one
 * QXmlStreamReader. fromXml makes a Reader, whose document finds the top-level element and hands
 * it to readValue; that reads plain values itself and calls readDict or readArray, which call it
 * again for their members. An invalid QVariant is the failure signal at each level, and the
 * message waits in m_error until fromXml copies it out. The methods depend on the stream position:
 * each value reader starts on a start element and ends on its end element.
 */
#include "platform/foundation/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>

#include <limits>

namespace PropertyList {
namespace {

class Reader {
public:
    explicit Reader(const QByteArray& xml) : m_xml(xml) {}

    QVariant document()
    {
        // Skip to the first element: <plist> or a bare value.
        if (!nextElement())
            return fail(QStringLiteral("no property list in the document"));
        QVariant value;
        if (m_xml.name() == QLatin1String("plist")) {
            if (!nextElement())
                return fail(QStringLiteral("empty property list"));
            value = readValue(0);
            // The message was already recorded where the reading failed, so only the invalid value
            // is passed on.
            if (!value.isValid())
                return {};
            if (nextElement())
                return fail(QStringLiteral("more than one top-level value"));
        } else {
            value = readValue(0);
            if (!value.isValid())
                return {};
        }
        // Input that ends after a complete value, for instance with </plist> missing, is still
        // accepted; other XML errors refuse the document.
        if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return fail(m_xml.errorString());
        return value;
    }

    [[nodiscard]] QString error() const { return m_error; }

private:
    // Moves to the next start element inside the current one; false at its end.
    bool nextElement()
    {
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement)
                return false;
            // Stray text also ends the search with false. Callers look at tokenType afterwards to
            // tell it from a proper end element.
            if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace())
                return false;
        }
        return false;
    }

    QVariant fail(const QString& message)
    {
        // Only the first failure is kept, since it is nearest the cause. An XML error from the
        // stream takes precedence over the caller's message.
        if (m_error.isEmpty()) {
            m_error = m_xml.hasError() ? m_xml.errorString() : message;
            m_error += QStringLiteral(" (line %1)").arg(m_xml.lineNumber());
        }
        return {};
    }

    // Reads the value whose start element is current; leaves the reader at its end element.
    QVariant readValue(int depth)
    {
        // Each nested value costs stack frames, so the depth is bounded. The top-level value has
        // depth 0, and with kMaxDepth at 256 a value at depth 256 is read while one at 257 is
        // refused.
        if (depth > kMaxDepth)
            return fail(QStringLiteral("nesting too deep"));
        const QString tag = m_xml.name().toString();
        if (tag == QLatin1String("dict"))
            return readDict(depth);
        if (tag == QLatin1String("array"))
            return readArray(depth);
        if (tag == QLatin1String("true") || tag == QLatin1String("false")) {
            const bool value = tag == QLatin1String("true");
            // A child element makes nextElement true, and text leaves a Characters token current,
            // so only an immediate end element passes.
            if (nextElement() || m_xml.hasError() || m_xml.tokenType() != QXmlStreamReader::EndElement)
                return fail(QStringLiteral("<%1/> must be empty").arg(tag));
            return value;
        }
        if (tag != QLatin1String("string") && tag != QLatin1String("integer") && tag != QLatin1String("real")
            && tag != QLatin1String("date") && tag != QLatin1String("data"))
            return fail(QStringLiteral("unknown element <%1>").arg(tag));
        // Consumes up to the matching end element and raises an error on a child element, which
        // keeps the position rule for the caller.
        const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            return fail(m_xml.errorString());
        // Text keeps its outer white space, unlike the other types. An empty element gives a valid
        // QVariant holding empty text, so it is not taken for a failure.
        if (tag == QLatin1String("string"))
            return text;
        const QString trimmed = text.trimmed();
        if (tag == QLatin1String("integer")) {
            bool ok = false;
            const qlonglong value = trimmed.toLongLong(&ok);
            if (ok)
                return value;
            // Values above the signed range get a second try: 9223372036854775808 overflows
            // qlonglong but fits qulonglong. Callers may therefore meet either type.
            const qulonglong unsignedValue = trimmed.toULongLong(&ok);
            if (ok)
                return unsignedValue;
            return fail(QStringLiteral("bad integer \"%1\"").arg(trimmed.left(40)));
        }
        if (tag == QLatin1String("real")) {
            bool ok = false;
            const double value = trimmed.toDouble(&ok);
            if (ok)
                return value;
            const QString lower = trimmed.toLower();
            if (lower == QLatin1String("nan"))
                return std::numeric_limits<double>::quiet_NaN();
            if (lower == QLatin1String("inf") || lower == QLatin1String("+inf"))
                return std::numeric_limits<double>::infinity();
            if (lower == QLatin1String("-inf"))
                return -std::numeric_limits<double>::infinity();
            return fail(QStringLiteral("bad real \"%1\"").arg(trimmed.left(40)));
        }
        if (tag == QLatin1String("date")) {
            QDateTime date = QDateTime::fromString(trimmed, Qt::ISODate);
            if (!date.isValid())
                return fail(QStringLiteral("bad date \"%1\"").arg(trimmed.left(40)));
            // A date text without a zone is parsed as local time, so this conversion can shift its
            // clock reading.
            return date.toUTC();
        }
        // data: base64 with any white space inside.
        QByteArray compact;
        compact.reserve(trimmed.size());
        for (const QChar c : trimmed) {
            // A character outside ASCII becomes '!', which is not in the base64 alphabet, so
            // decoding fails. Plain narrowing could turn it into a valid letter: U+0141 would
            // become 0x41, 'A'.
            if (!c.isSpace())
                compact.append(char(c.unicode() < 128 ? c.unicode() : '!'));
        }
        const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return fail(QStringLiteral("bad base64 data"));
        return decoded.decoded;
    }

    QVariant readDict(int depth)
    {
        QVariantMap map;
        while (nextElement()) {
            if (m_xml.name() != QLatin1String("key"))
                return fail(QStringLiteral("<%1> where a <key> belongs in a dict").arg(m_xml.name().toString()));
            const QString key = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (m_xml.hasError())
                return fail(m_xml.errorString());
            if (!nextElement())
                return fail(QStringLiteral("key \"%1\" without a value").arg(key.left(40)));
            const QVariant value = readValue(depth + 1);
            if (!value.isValid())
                return {};
            // A repeated key replaces the earlier value. The map is sorted by key, so the order in
            // the document is lost.
            map.insert(key, value);
        }
        if (m_xml.hasError())
            return fail(m_xml.errorString());
        // The loop also ends on stray text; only an end element means that the dict is complete.
        // An empty dict gets here at once and gives an empty, valid map.
        if (m_xml.tokenType() != QXmlStreamReader::EndElement)
            return fail(QStringLiteral("text inside a dict"));
        return map;
    }

    QVariant readArray(int depth)
    {
        QVariantList list;
        while (nextElement()) {
            const QVariant value = readValue(depth + 1);
            if (!value.isValid())
                return {};
            list.append(value);
        }
        if (m_xml.hasError())
            return fail(m_xml.errorString());
        if (m_xml.tokenType() != QXmlStreamReader::EndElement)
            return fail(QStringLiteral("text inside an array"));
        return list;
    }

    QXmlStreamReader m_xml;
    QString m_error;
};

}  // namespace

QVariant fromXml(const QByteArray& xml, QString* error)
{
    Reader reader(xml);
    QVariant value = reader.document();
    // A successful read clears the caller's text, so a message from an earlier call does not
    // linger.
    if (error)
        *error = value.isValid() ? QString() : reader.error();
    return value;
}

QVariant readFile(const QString& path, QString* error)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open \"%1\"").arg(path);
        return {};
    }
    return fromXml(file.readAll(), error);
}

}  // namespace PropertyList
