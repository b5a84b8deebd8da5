/*
 * Turns a user record into a variant map and back. The map carries a class marker beside the
 * fields, and decoding accepts only a map with that marker, so other archived objects are turned
 * away instead of giving a blank record.
 */
#include "storage/BRUserInfo.h"

#include <QVariantMap>

namespace {

const QString kClassKey = QStringLiteral("$class");
const QString kClassName = QStringLiteral("BRUserInfo");

}  // namespace

QVariant BRUserInfo::encodeWithCoder() const
{
    QVariantMap map{{kClassKey, kClassName}};
    auto encode = [&map](const char* key, const QString& value) {
        // An empty field is left out and decodes as a null text, so empty and null are the same
        // after a round trip; both answer isEmpty().
        if (!value.isEmpty())
            map.insert(QLatin1String(key), value);
    };
    encode("name", name);
    encode("userId", userId);
    encode("portraitUri", portraitUri);
    encode("sex", sex);
    encode("signName", signName);
    encode("phone", phone);
    return map;
}

std::optional<BRUserInfo> BRUserInfo::initWithCoder(const QVariant& object)
{
    if (object.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = object.toMap();
    if (map.value(kClassKey).toString() != kClassName)
        return std::nullopt;
    BRUserInfo info;
    auto decode = [&map](const char* key) {
        const auto it = map.constFind(QLatin1String(key));
        // A key that is absent leaves its field null and does not reject the record.
        return it == map.constEnd() ? QString() : it.value().toString();
    };
    info.name = decode("name");
    info.userId = decode("userId");
    info.portraitUri = decode("portraitUri");
    info.sex = decode("sex");
    info.signName = decode("signName");
    info.phone = decode("phone");
    return info;
}
