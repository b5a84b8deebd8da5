#include "app/StringMd5.h"

#include <QCryptographicHash>

namespace StringMd5 {

QString md5(const QString& text)
{
    if (text.isNull())
        return {};
    QByteArray bytes = text.toUtf8();
    // The digest is taken over the C string, so an embedded zero ends it.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

}  // namespace StringMd5
