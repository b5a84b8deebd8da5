#include "app/DataKEncode.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace DataKEncode {

QString MD5EncodedString(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().toUpper());
}

QByteArray HMACSHA1EncodedDataWithKey(const QByteArray& data, const QString& key)
{
    return QMessageAuthenticationCode::hash(data, key.toUtf8(), QCryptographicHash::Sha1);
}

QString base64EncodedString(const QByteArray& data)
{
    return QString::fromLatin1(data.toBase64());
}

}  // namespace DataKEncode
