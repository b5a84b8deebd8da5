#include "app/StringsFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringDecoder>

namespace {

class Parser {
public:
    explicit Parser(const QString& text) : m_text(text) {}

    bool run(StringsFile::Table& table)
    {
        skipSpaceAndComments();
        // An old-style property list may wrap the pairs in braces.
        bool braced = false;
        if (peek() == u'{') {
            braced = true;
            ++m_pos;
        }
        while (true) {
            if (!skipSpaceAndComments())
                return false;
            if (atEnd())
                return braced ? fail(QStringLiteral("missing closing brace")) : true;
            if (braced && peek() == u'}') {
                ++m_pos;
                skipSpaceAndComments();
                return atEnd() ? true : fail(QStringLiteral("text after the closing brace"));
            }
            QString key;
            if (!readString(key))
                return false;
            if (!skipSpaceAndComments())
                return false;
            QString value;
            if (peek() == u';') {
                value = key;  // "key"; stands for "key" = "key";
            } else {
                if (peek() != u'=')
                    return fail(QStringLiteral("expected '='"));
                ++m_pos;
                if (!skipSpaceAndComments())
                    return false;
                if (!readString(value))
                    return false;
                if (!skipSpaceAndComments())
                    return false;
                if (peek() != u';')
                    return fail(QStringLiteral("expected ';'"));
            }
            ++m_pos;
            table.insert(key, value);
        }
    }

    QString error() const { return m_error; }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    char16_t peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead).unicode() : u'\0';
    }

    bool fail(const QString& reason)
    {
        const int line = int(QStringView(m_text).left(m_pos).count(u'\n')) + 1;
        m_error = QStringLiteral("line %1: %2").arg(line).arg(reason);
        return false;
    }

    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos);
            if (c.isSpace() || c == QChar(0xFEFF)) {
                ++m_pos;
            } else if (c == u'/' && peek(1) == u'*') {
                const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_pos + 2);
                if (end < 0)
                    return fail(QStringLiteral("unterminated comment"));
                m_pos = end + 2;
            } else if (c == u'/' && peek(1) == u'/') {
                while (!atEnd() && peek() != u'\n')
                    ++m_pos;
            } else {
                break;
            }
        }
        return true;
    }

    static bool isBareChar(char16_t c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
            || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
    }

    static int hex(char16_t c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool readString(QString& out)
    {
        if (atEnd())
            return fail(QStringLiteral("unexpected end"));
        if (peek() != u'"') {
            const qsizetype start = m_pos;
            while (!atEnd() && isBareChar(peek()))
                ++m_pos;
            if (m_pos == start)
                return fail(QStringLiteral("expected a string"));
            out = m_text.mid(start, m_pos - start);
            return true;
        }
        ++m_pos;
        out.clear();
        while (true) {
            if (atEnd())
                return fail(QStringLiteral("unterminated string"));
            const char16_t c = peek();
            ++m_pos;
            if (c == u'"')
                return true;
            if (c != u'\\') {
                out.append(QChar(c));
                continue;
            }
            if (atEnd())
                return fail(QStringLiteral("unterminated string"));
            const char16_t e = peek();
            ++m_pos;
            switch (e) {
            case u'n': out.append(u'\n'); break;
            case u't': out.append(u'\t'); break;
            case u'r': out.append(u'\r'); break;
            case u'a': out.append(u'\a'); break;
            case u'b': out.append(u'\b'); break;
            case u'f': out.append(u'\f'); break;
            case u'v': out.append(u'\v'); break;
            case u'U':
            case u'u': {
                int value = 0;
                int digits = 0;
                while (digits < 4 && hex(peek()) >= 0) {
                    value = value * 16 + hex(peek());
                    ++m_pos;
                    ++digits;
                }
                if (digits == 0)
                    return fail(QStringLiteral("bad \\U escape"));
                out.append(QChar(char16_t(value)));
                break;
            }
            default:
                if (e >= u'0' && e <= u'7') {
                    int value = e - u'0';
                    for (int i = 0; i < 2 && peek() >= u'0' && peek() <= u'7'; ++i) {
                        value = value * 8 + (peek() - u'0');
                        ++m_pos;
                    }
                    out.append(QChar(char16_t(value)));
                } else {
                    out.append(QChar(e));  // \" \\ \' and any other character stand for themselves
                }
            }
        }
    }

    const QString& m_text;
    qsizetype m_pos = 0;
    QString m_error;
};

struct Cached {
    QDateTime modified;
    qint64 size = -1;
    StringsFile::Table table;
};

}  // namespace

QString StringsFile::decode(const QByteArray& data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    if (data.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(data.mid(2));
    if (data.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(data.mid(2));
    // Without a mark, UTF-16 shows as zero bytes beside ASCII characters.
    if (data.size() >= 2 && data.size() % 2 == 0) {
        qsizetype evenZeros = 0;
        qsizetype oddZeros = 0;
        const qsizetype n = std::min<qsizetype>(data.size(), 512);
        for (qsizetype i = 0; i < n; ++i) {
            if (data.at(i) == '\0')
                (i % 2 == 0 ? evenZeros : oddZeros)++;
        }
        if (oddZeros > n / 4 && evenZeros == 0)
            return QStringDecoder(QStringDecoder::Utf16LE).decode(data);
        if (evenZeros > n / 4 && oddZeros == 0)
            return QStringDecoder(QStringDecoder::Utf16BE).decode(data);
    }
    return QString::fromUtf8(data);
}

StringsFile::Table StringsFile::parse(const QByteArray& data, QString* error)
{
    const QString text = decode(data);
    Table table;
    Parser parser(text);
    if (!parser.run(table)) {
        if (error)
            *error = parser.error();
        return {};
    }
    if (error)
        error->clear();
    return table;
}

StringsFile::Table StringsFile::load(const QString& path)
{
    static QMutex mutex;
    static QHash<QString, Cached> cache;
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    {
        QMutexLocker lock(&mutex);
        const auto it = cache.constFind(path);
        if (it != cache.cend() && it->modified == modified && it->size == size)
            return it->table;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString error;
    Cached entry{modified, size, parse(file.readAll(), &error)};
    if (!error.isEmpty())
        qWarning("Unreadable strings table %s: %s", qPrintable(path), qPrintable(error));
    QMutexLocker lock(&mutex);
    cache.insert(path, entry);
    return entry.table;
}
