#pragma once

#include <QString>
#include <QVariantMap>

// One saved item of the favourites. Every field is text; built from a dictionary, each
// field comes from the key of its own name except collectId, which comes from "id".
class TOCollectModel final {
public:
    // Field name → dictionary key where the two differ.
    [[nodiscard]] static QVariantMap replacedKeyFromPropertyName();
    // Numbers become their decimal text; missing keys and other kinds leave a field empty.
    [[nodiscard]] static TOCollectModel fromDictionary(const QVariantMap& dictionary);

    // "2" photo, "4" file, anything else text.
    QString category;
    QString from_user_id;
    QString from_name;
    QString from_head_img;
    QString favorite_sumary;
    QString source_time;
    QString dest_id;
    QString favorite_time;
    QString collectId;
};
