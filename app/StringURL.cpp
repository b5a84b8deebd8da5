#include "app/StringURL.h"

namespace StringURL {

QString URLEncodedString(const QString& text)
{
    if (text.isNull())
        return {};
    static const QByteArray kLegal = QByteArrayLiteral("!$&'()*+,-./:;=?@_~%#[]");
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        const bool alnum = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
        if (alnum || (byte < 0x80 && kLegal.contains(c))) {
            out.append(QLatin1Char(c));
        } else {
            out.append(QLatin1Char('%'));
            out.append(QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0')));
        }
    }
    return out;
}

}  // namespace StringURL
