// libFuzzer target: a message dictionary as a peer or the server hands it to the socket
// dispatch (JSON): the bounds check, the stand-in row for an oversized chat message and the
// normalising of its send time and content before anything stores it; then the emoji tokens
// ("[:name]") of its text as the chat finds them to draw pictures in their place.
#include "chat/EmojiTokens.h"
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

// Each token lies within text after the one before, and reads "[:", word characters, "]".
void checkEmojiTokens(const QString& text)
{
    qsizetype end = 0;
    for (const EmojiTokens::Token& token : EmojiTokens::tokensIn(text)) {
        check(token.start >= end && token.length >= 4 && token.start + token.length <= text.size());
        const QString slice = text.mid(token.start, token.length);
        check(slice.startsWith(QLatin1String("[:")) && slice.endsWith(QLatin1Char(']')));
        for (QChar c : QStringView(slice).mid(2, slice.size() - 3))
            check(c != QLatin1Char('[') && c != QLatin1Char(']') && c != QLatin1Char(':'));
        end = token.start + token.length;
    }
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
        // A text is kept as it was sent.
        if (content.typeId() == QMetaType::QString) {
            checkEmojiTokens(content.toString());
            check(content == message.value(QStringLiteral("content")));
        }
        // Normalising never turns a refused message into an accepted one by growing it.
        check(stored.size() == message.size() + (keep || message.contains(QStringLiteral("sendTime")) ? 0 : 1));
    }
    checkEmojiTokens(QString::fromUtf8(bytes));
    return 0;
}
