#include "app/StringExtension.h"

#include "app/StringKEncode.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>

#include <sys/random.h>

#ifndef TAVRENDO_VERSION
#define TAVRENDO_VERSION "1.0.0"
#endif

namespace StringExtension {

QString acquireUserId()
{
    const QVariant info = UserDefaults::standard().objectForKey(QStringLiteral("userInfo"));
    if (!Values::isMap(info))
        return {};
    const QVariant id = info.toMap().value(QStringLiteral("id"));
    if (Values::isMissing(id))
        return {};
    return Values::string(id);
}

QString acquireCurrentVersion()
{
    return QStringLiteral(TAVRENDO_VERSION);
}

QString acquireBuildNumber()
{
    return QStringLiteral(TAVRENDO_BUILD_NUMBER);
}

QString getNowTimeTimestamp()
{
    return QString::number(QDateTime::currentSecsSinceEpoch());
}

QString createUUID()
{
    // Random bytes come from the system a batch at a time: a receipt run makes thousands of ids.
    constexpr int kBatch = 64 * 16;
    alignas(quint32) thread_local std::array<uchar, kBatch> pool;
    thread_local int used = kBatch;
    if (used == kBatch) {
        // The kernel's generator; Qt's system generator asks the processor a word at a time,
        // which costs microseconds on some machines.
        if (getrandom(pool.data(), kBatch, 0) != kBatch)
            QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(pool.data()), kBatch / 4);
        used = 0;
    }
    uchar bytes[16];
    std::memcpy(bytes, pool.data() + used, 16);
    std::memset(pool.data() + used, 0, 16);
    used += 16;
    bytes[6] = uchar((bytes[6] & 0x0f) | 0x40);  // version 4: random
    bytes[8] = uchar((bytes[8] & 0x3f) | 0x80);  // the RFC 4122 variant
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString text(36, Qt::Uninitialized);
    QChar* out = text.data();
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = QLatin1Char('-');
        *out++ = QLatin1Char(kHex[bytes[i] >> 4]);
        *out++ = QLatin1Char(kHex[bytes[i] & 0xf]);
    }
    return text;
}

bool isBlankWithStr(const QVariant& value)
{
    if (Values::isMissing(value))
        return true;
    if (value.typeId() != QMetaType::QString)
        return false;
    return StringKEncode::replaceSpace(value.toString()).isEmpty();
}

QUrl returnImageUrlWithImageName(const QString& text)
{
    if (text.startsWith(QLatin1String("http:")) || text.startsWith(QLatin1String("https:")))
        return QUrl(text);
    return QUrl();
}

namespace {

// ICU transliterators are not thread-safe; one shared instance behind a lock.
class HanLatin {
public:
    QString transliterate(const QString& text)
    {
        std::lock_guard lock(m_mutex);
        if (!m_transliterator) {
            UErrorCode status = U_ZERO_ERROR;
            m_transliterator.reset(icu::Transliterator::createInstance(
                "Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC; Any-Title", UTRANS_FORWARD, status));
            if (U_FAILURE(status))
                m_transliterator.reset();
        }
        if (!m_transliterator)
            return text;
        icu::UnicodeString value(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
        m_transliterator->transliterate(value);
        return QString(reinterpret_cast<const QChar*>(value.getBuffer()), value.length());
    }

private:
    std::mutex m_mutex;
    std::unique_ptr<icu::Transliterator> m_transliterator;
};

HanLatin& hanLatin()
{
    static HanLatin instance;
    return instance;
}

}  // namespace

QString PinYinToCharactor(const QString& text)
{
    if (text.isEmpty())
        return text;
    return hanLatin().transliterate(text);
}

QString firstCharactor(const QString& text)
{
    const QString latin = PinYinToCharactor(text);
    if (latin.isEmpty())
        return QString(QLatin1String(""));
    return latin.left(1);
}

}  // namespace StringExtension
