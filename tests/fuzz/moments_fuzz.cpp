// libFuzzer target: the moments server's replies (a page of posts with their comments and
// praises) and the moments notices of types 37 and 38 (the about-me record), as JSON.
#include "moments/BRFeedCommentModel.h"
#include "moments/BRFeedPraiseModel.h"
#include "moments/BRFieldMessageModel.h"
#include "moments/BRFieldModel.h"
#include "moments/BRMessageModel.h"
#include "platform/foundation/Values.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const QVariant value = Values::fromJson(bytes, &error);
    const QVariantMap map = value.toMap();
    const BRFieldModel page = BRFieldModel::modelWithDictionary(map);
    for (const auto& post : page.list)
        if (!post)
            std::abort();
    (void)BRFieldModel::modelWithDictionary(map.value(QStringLiteral("data")).toMap());
    if (const auto post = BRFieldMessageModel::modelWithDictionary(map))
        (void)post->feedText;
    (void)BRFeedCommentModel::modelWithDictionary(map);
    (void)BRFeedPraiseModel::modelWithDictionary(map);
    // A notice: the message, and its content as JSON text inside it.
    (void)BRMessageModel::initWithDictionary(map);
    (void)Values::fromJson(Values::string(map.value(QStringLiteral("content"))).toUtf8(), &error);
    return 0;
}
