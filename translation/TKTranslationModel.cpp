#include "translation/TKTranslationModel.h"

#include "platform/foundation/KeyedArchiver.h"

QStringList TKTranslationModel::fieldNames() const
{
    return {QStringLiteral("srcText"), QStringLiteral("srcLanguageCode"), QStringLiteral("dstText"),
            QStringLiteral("dstLanguageCode")};
}

QString* TKTranslationModel::fieldNamed(const QString& name)
{
    if (name == QLatin1String("srcText"))
        return &srcText;
    if (name == QLatin1String("srcLanguageCode"))
        return &srcLanguageCode;
    if (name == QLatin1String("dstText"))
        return &dstText;
    if (name == QLatin1String("dstLanguageCode"))
        return &dstLanguageCode;
    return nullptr;
}

QByteArray TKTranslationModel::archivedList(const QList<TKTranslationModel>& models)
{
    QVariantList list;
    for (const TKTranslationModel& model : models)
        list.append(model.archivedData());
    return KeyedArchiver::archivedData(list);
}

QList<TKTranslationModel> TKTranslationModel::unarchivedList(const QByteArray& data)
{
    QList<TKTranslationModel> models;
    const QVariant root = KeyedArchiver::unarchiveObjectWithData(data);
    for (const QVariant& entry : root.toList()) {
        TKTranslationModel model;
        if (model.unarchiveFromData(entry.toByteArray()))
            models.append(model);
    }
    return models;
}
