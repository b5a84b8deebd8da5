#include "messaging/VoiceAmr.h"

#include "messaging/VoiceAmrCodec.h"

namespace {

VoiceSpan span(const QByteArray& data)
{
    return {reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size())};
}

QByteArray toByteArray(const VoiceBytes& bytes)
{
    if (bytes.empty())
        return {};
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

}  // namespace

QByteArray decodeVoiceAmr(const QByteArray& data)
{
    return toByteArray(decodeVoiceAmr(span(data)));
}

QByteArray encodeVoiceAmr(const QByteArray& data, int channels, int bitsPerSample)
{
    return toByteArray(encodeVoiceAmr(span(data), channels, bitsPerSample));
}
