#pragma once

#include <QByteArray>
#include <QVariant>

namespace DataJSONObject {

// The bytes read as UTF-8 text and parsed (a map or list); invalid on error.
[[nodiscard]] QVariant returnJSONObjectWithInterfaceData(const QByteArray& data);
// A doubly encoded reply: the bytes hold a JSON text whose content is JSON again; the
// inner value (a map or list); invalid on error.
[[nodiscard]] QVariant returnJSONObjectWithInterfaceReturnData(const QByteArray& data);

}  // namespace DataJSONObject
