/*
 * Turns a dictionary into a favourites item, reading each field as text through one small
 * key-renaming step.
 */
#include "chatdisplay/TOCollectModel.h"

#include "platform/foundation/Values.h"

QVariantMap TOCollectModel::replacedKeyFromPropertyName()
{
    return {{QStringLiteral("collectId"), QStringLiteral("id")}};
}

TOCollectModel TOCollectModel::fromDictionary(const QVariantMap& dictionary)
{
    const QVariantMap renamed = replacedKeyFromPropertyName();
    auto text = [&](const char* field) {
        const QString name = QString::fromLatin1(field);
        // A field missing from the rename map falls back to its own name: "category" reads
        // "category", while "collectId" reads "id". A new field with a differing key needs an
        // entry in that map.
        return Values::string(dictionary.value(renamed.value(name, name).toString()));
    };
    TOCollectModel model;
    model.category = text("category");
    model.from_user_id = text("from_user_id");
    model.from_name = text("from_name");
    model.from_head_img = text("from_head_img");
    model.favorite_sumary = text("favorite_sumary");
    model.source_time = text("source_time");
    model.dest_id = text("dest_id");
    model.favorite_time = text("favorite_time");
    model.collectId = text("collectId");
    return model;
}
