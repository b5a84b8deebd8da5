// libFuzzer target: a message dictionary as a peer or the server hands it to the socket
// dispatch (JSON): the bounds check, the stand-in row for an oversized chat message and the
// normalising of its send time and content before anything stores it.
#include "net/IncomingMessageCheck.h"
#include "platform/foundation/Values.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isDigits(const QString& text)
{
    if (text.isEmpty() || text.size() > 15)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const QVariantMap message = Values::mapFromJson(bytes, &error);
    const QString rejection = IncomingMessageCheck::rejection(message);
    if (const auto standIn = IncomingMessageCheck::oversizedStandIn(message)) {
        // Only a refused message gets a stand-in, and the stand-in passes and keeps nothing.
        check(!rejection.isEmpty());
        check(IncomingMessageCheck::rejection(*standIn).isEmpty());
        check(standIn->value(QStringLiteral("content")).toString() == QString::fromUtf8(IncomingMessageCheck::kOversizedText));
        check(standIn->value(QStringLiteral("msgId")) == message.value(QStringLiteral("msgId")));
    }
    for (const bool keep : {false, true}) {
        const QVariantMap stored = IncomingMessageCheck::normalised(message, 1700000000000LL, keep);
        if (!keep)
            check(isDigits(stored.value(QStringLiteral("sendTime")).toString()));
        else
            check(stored.value(QStringLiteral("sendTime")) == message.value(QStringLiteral("sendTime")));
        const QVariant content = stored.value(QStringLiteral("content"));
        if (content.typeId() == QMetaType::QString) {
            for (QChar c : content.toString())
                check(c.unicode() >= 0x20 ? c.unicode() != 0x7f : (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')));
        }
        // Normalising never turns a refused message into an accepted one by growing it.
        check(stored.size() == message.size() + (keep || message.contains(QStringLiteral("sendTime")) ? 0 : 1));
    }
    return 0;
}
