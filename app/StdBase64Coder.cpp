#include "app/StdBase64Coder.h"

#include <QStringDecoder>

namespace {

QString decode(const QByteArray& base64)
{
    if (base64.isNull())
        return {};
    const auto result = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*result);
    if (utf8.hasError())
        return {};
    if (text.isNull())
        text = QString(QLatin1String(""));
    return text;
}

}  // namespace

QString StdBase64Coder::encodeBase64String(const QString& text)
{
    if (text.isNull())
        return {};
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString StdBase64Coder::decodeBase64String(const QString& base64)
{
    if (base64.isNull())
        return {};
    return decode(base64.toLatin1());
}

QString StdBase64Coder::encodeBase64Data(const QByteArray& data)
{
    if (data.isNull())
        return {};
    return QString::fromLatin1(data.toBase64());
}

QString StdBase64Coder::decodeBase64Data(const QByteArray& base64)
{
    return decode(base64);
}
