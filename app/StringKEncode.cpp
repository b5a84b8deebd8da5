#include "app/StringKEncode.h"

#include "app/DataKEncode.h"
#include "app/DateClock.h"
#include "app/StringExtension.h"
#include "app/StringMd5.h"
#include "app/TextMeasure.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cmath>

namespace StringKEncode {

QString GUIDString()
{
    return StringExtension::createUUID();
}

QString md5Hex(const QString& text)
{
    return StringMd5::md5(text);
}

QString MD5EncodedString(const QString& text)
{
    const QString lower = StringMd5::md5(text);
    return lower.isNull() ? lower : lower.toUpper();
}

QByteArray HMACSHA1EncodedDataWithKey(const QString& text, const QString& key)
{
    if (text.isNull())
        return {};
    return DataKEncode::HMACSHA1EncodedDataWithKey(text.toUtf8(), key);
}

QString base64EncodedString(const QString& text)
{
    if (text.isNull())
        return {};
    return DataKEncode::base64EncodedString(text.toUtf8());
}

namespace {

bool isAsciiAlnum(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Legal URL characters that this escaping still leaves alone.
bool leftAlone(char16_t c)
{
    return isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%' || c == '[' || c == ']';
}

void appendEscaped(QString& out, const QByteArray& bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        out.append(QLatin1Char('%'));
        out.append(QLatin1Char(kHex[byte >> 4]));
        out.append(QLatin1Char(kHex[byte & 0xF]));
    }
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

}  // namespace

QString URLEncodedStringWithCFStringEncoding(const QString& text, QStringConverter::Encoding encoding)
{
    if (text.isNull())
        return {};
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (leftAlone(c.unicode())) {
            out.append(c);
            ++i;
            continue;
        }
        // Keep a surrogate pair together.
        const qsizetype len = (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QByteArray bytes = encoder.encode(QStringView(text).mid(i, len));
        appendEscaped(out, bytes);
        i += len;
    }
    return out;
}

QString URLEncodedString(const QString& text)
{
    return URLEncodedStringWithCFStringEncoding(text, QStringConverter::Utf8);
}

QString URLDecodedStringWithCFStringEncoding(const QString& text, QStringConverter::Encoding encoding)
{
    if (text.isNull())
        return {};
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != QLatin1Char('%')) {
            out.append(text.at(i));
            ++i;
            continue;
        }
        // A run of escapes decodes as one byte sequence.
        QByteArray bytes;
        while (i < text.size() && text.at(i) == QLatin1Char('%')) {
            if (i + 2 >= text.size())
                return {};
            const int high = hexValue(text.at(i + 1));
            const int low = hexValue(text.at(i + 2));
            if (high < 0 || low < 0)
                return {};
            bytes.append(char(high * 16 + low));
            i += 3;
        }
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        const QString decoded = decoder.decode(bytes);
        if (decoder.hasError())
            return {};
        out.append(decoded);
    }
    return out;
}

QString URLDecodedString(const QString& text)
{
    return URLDecodedStringWithCFStringEncoding(text, QStringConverter::Utf8);
}

bool hasValue(const QString& text)
{
    return text.size() > 0;
}

QString replaceSpace(const QString& text)
{
    if (text.isNull())
        return {};
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString replaceOtherChar(const QString& text)
{
    if (text.isNull())
        return {};
    QString out = text;
    for (const QChar c : {QChar(u'\n'), QChar(u'\r'), QChar(u'\t'), QChar(u' '), QChar(0x3000)})
        out.remove(c);
    return out;
}

QString iPhoneStandardFormat(const QString& text)
{
    if (text.isNull())
        return {};
    QString out(QLatin1String(""));
    for (const QChar c : text) {
        if (c.unicode() >= '0' && c.unicode() <= '9')
            out.append(c);
    }
    return out;
}

QSizeF sizeWithFont(const QString& text, const QFont& font, double maxWidth, int numberOfLines)
{
    const double lineHeight = std::ceil(Fonts::lineHeight(font));
    auto measured = [&](int lines) {
        return TextMeasure::measure(text, font, maxWidth, lines * lineHeight, 0, Fonts::WrapMode::Word, lines);
    };
    auto rounded = [](QSizeF size) { return QSizeF(std::ceil(size.width()), std::ceil(size.height())); };
    if (numberOfLines >= 1)
        return rounded(measured(numberOfLines));
    const int k = numberOfLines == 0 ? 10 : -numberOfLines;
    QSizeF size;
    // Each try allows k more lines; a text that fills its allowance exactly gets another try.
    for (int c = 1;; ++c) {
        size = measured(c * k);
        if (size.height() < c * k * lineHeight || c * k > 100000)
            break;
    }
    return rounded(size);
}

QDateTime convertDateFromString(const QString& text)
{
    if (text.isNull())
        return {};
    return DateClock::parse(text, QStringLiteral("yyyy/MM/dd"));
}

}  // namespace StringKEncode
