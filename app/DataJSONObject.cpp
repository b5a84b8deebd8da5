#include "app/DataJSONObject.h"

#include "app/JSON.h"

namespace DataJSONObject {

QVariant returnJSONObjectWithInterfaceData(const QByteArray& data)
{
    if (data.isNull())
        return {};
    return JSON::mutableObjectFromJSONString(QString::fromUtf8(data));
}

QVariant returnJSONObjectWithInterfaceReturnData(const QByteArray& data)
{
    const QVariant outer = JSON::objectFromJSONData(data);
    if (outer.typeId() != QMetaType::QString)
        return {};
    return JSON::mutableObjectFromJSONData(outer.toString().toUtf8());
}

}  // namespace DataJSONObject
