// libFuzzer target: a whole HTTP reply body as the HTTP layer reads it (JSON documents and
// bare fragments), then the loose value readers every caller uses on its fields.
#include "platform/foundation/Values.h"
#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QVariant>

#include <cstdlib>

namespace {

void readAll(const QVariant& value, int depth)
{
    (void)Values::string(value);
    (void)Values::integer(value);
    (void)Values::doubleValue(value);
    (void)Values::isCode(value, 1);
    (void)Values::isMissing(value);
    if (depth > 64)
        return;
    if (Values::isMap(value)) {
        const QVariantMap map = value.toMap();
        // Every reply is asked for its code and data first.
        (void)Values::integerValue(Values::string(map.value(QStringLiteral("code"))));
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            readAll(it.value(), depth + 1);
    } else if (Values::isList(value)) {
        for (const QVariant& item : value.toList())
            readAll(item, depth + 1);
    } else if (value.typeId() == QMetaType::QString) {
        // Fields that carry JSON text ("content" and the like) are read again.
        (void)Values::fromJson(value.toString().toUtf8());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const QVariant reply = HttpClient::parseJson(body, &error);
    if (!reply.isValid()) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    readAll(reply, 0);
    (void)Values::describe(reply);
    // Written back out and read again, a reply keeps its shape.
    const QByteArray json = Values::toJson(reply);
    if (Values::isMap(reply) || Values::isList(reply)) {
        QString again;
        (void)Values::fromJson(json, &again);
        if (!again.isEmpty())
            std::abort();
    }
    return 0;
}
