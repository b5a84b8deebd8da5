#pragma once

#include "platform/foundation/Values.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <utility>

// Values moved between dictionaries (server replies, table rows) and model fields or table
// columns by tables of keys: the stores' partial updates and the models' readers share it.
namespace KeyedFields {

// A table column and the dictionary key its value comes from.
struct ColumnKey {
    QString column;
    QString key;
};

// The columns and keys of a table whose keys are the column names, less the skipped ones.
[[nodiscard]] inline QList<ColumnKey> sameNames(const QStringList& columns, const QStringList& skipped = {})
{
    QList<ColumnKey> list;
    for (const QString& column : columns) {
        if (!skipped.contains(column))
            list.append({column, column});
    }
    return list;
}

// "a = ?,b = ?" and the values to bind, for the columns whose keys the dictionary holds; each
// value goes through convert. Empty when the dictionary names none of them.
struct Assignments {
    QString sql;
    QVariantList values;
    [[nodiscard]] bool isEmpty() const { return values.isEmpty(); }
};

template <class Convert>
[[nodiscard]] Assignments assignments(const QVariantMap& dic, const QList<ColumnKey>& columns, Convert convert)
{
    QStringList parts;
    Assignments result;
    for (const ColumnKey& c : columns) {
        const auto it = dic.constFind(c.key);
        if (it == dic.constEnd())
            continue;
        parts.append(c.column + QStringLiteral(" = ?"));
        result.values.append(QVariant(convert(it.value())));
    }
    result.sql = parts.join(QLatin1Char(','));
    return result;
}

// A value as text the way it comes; a missing key or value gives a null text.
[[nodiscard]] inline QString text(const QVariantMap& map, const char* key)
{
    const auto it = map.constFind(QLatin1String(key));
    if (it == map.constEnd() || Values::isMissing(it.value()))
        return {};
    return Values::string(it.value());
}

// Model fields and the keys they are read from.
template <class Model>
using Fields = QList<std::pair<const char*, QString Model::*>>;

// Each field of model read from its key as text (see text()).
template <class Model>
void read(Model& model, const QVariantMap& map, const Fields<Model>& fields)
{
    for (const auto& [key, field] : fields)
        model.*field = text(map, key);
}

}  // namespace KeyedFields
