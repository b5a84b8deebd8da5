#include "app/JSON.h"

#include "platform/foundation/Values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace {

QVariant toVariant(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return JSON::jsonNull();
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        // Whole numbers stay integers so that ids keep every digit.
        const QVariant v = value.toVariant();
        return v;
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QVariantList list;
        const QJsonArray array = value.toArray();
        list.reserve(array.size());
        for (const QJsonValue& element : array)
            list.append(toVariant(element));
        return list;
    }
    case QJsonValue::Object: {
        QVariantMap map;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), toVariant(it.value()));
        return map;
    }
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

QVariant parse(const QByteArray& data, bool allowBare)
{
    if (data.isNull())
        return {};
    QJsonParseError error;
    if (!allowBare) {
        const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
        if (error.error != QJsonParseError::NoError)
            return {};
        if (doc.isObject())
            return toVariant(doc.object());
        if (doc.isArray())
            return toVariant(doc.array());
        return {};
    }
    // Qt reads only containers at the top: wrap the text in a list of one.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + data + "\n]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return {};
    return toVariant(doc.array().at(0));
}

bool toJson(const QVariant& value, QJsonValue& out)
{
    if (JSON::isJsonNull(value)) {
        out = QJsonValue(QJsonValue::Null);
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            QJsonValue member;
            if (!toJson(it.value(), member))
                return false;
            object.insert(it.key(), member);
        }
        out = object;
        return true;
    }
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantHash hash = value.toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it)
            map.insert(it.key(), it.value());
        return toJson(map, out);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QVariant& element : value.toList()) {
            QJsonValue member;
            if (!toJson(element, member))
                return false;
            array.append(member);
        }
        out = array;
        return true;
    }
    case QMetaType::QString:
        out = value.toString();
        return true;
    case QMetaType::Bool:
        out = value.toBool();
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        out = QJsonValue(value.toLongLong());
        return true;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        out = QJsonValue(double(value.toULongLong()));
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return false;  // JSON has no NaN or infinity
        out = d;
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

QVariant JSON::jsonNull()
{
    return QVariant::fromValue(nullptr);
}

bool JSON::isJsonNull(const QVariant& value)
{
    return value.isValid() && value.typeId() == QMetaType::Nullptr;
}

QVariant JSON::objectFromJSONData(const QByteArray& data)
{
    return parse(data, true);
}

QVariant JSON::mutableObjectFromJSONData(const QByteArray& data)
{
    return parse(data, false);
}

QVariant JSON::objectFromJSONString(const QString& text)
{
    if (text.isNull())
        return {};
    return parse(text.toUtf8(), true);
}

QVariant JSON::mutableObjectFromJSONString(const QString& text)
{
    if (text.isNull())
        return {};
    return parse(text.toUtf8(), false);
}

QByteArray JSON::dataWithObject(const QVariant& object)
{
    if (!Values::isMap(object) && !Values::isList(object))
        return {};
    QJsonValue json;
    if (!toJson(object, json))
        return {};
    const QJsonDocument doc = json.isObject() ? QJsonDocument(json.toObject()) : QJsonDocument(json.toArray());
    QByteArray data = doc.toJson(QJsonDocument::Indented);
    if (data.endsWith('\n'))
        data.chop(1);
    return data;
}

QString JSON::stringWithObject(const QVariant& object)
{
    const QByteArray data = dataWithObject(object);
    if (data.isNull())
        return {};
    return QString::fromUtf8(data);
}
