/*
 * Turns a record's text fields into a map and back, and that map into archive bytes. The subclass
 * supplies the field names and a pointer to each field; everything here loops over those names, so
 * a new field needs no change in this code.
 */
#include "translation/XBCodingObject.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/Values.h"

QStringList XBCodingObject::properties() const
{
    QStringList names;
    for (const QString& name : fieldNames())
        names.append(QLatin1Char('_') + name);
    return names;
}

QVariantMap XBCodingObject::encodeWithCoder() const
{
    QVariantMap coder;
    // fieldNamed is not const because it hands out a writable pointer; here the field is only
    // read.
    auto* self = const_cast<XBCodingObject*>(this);
    for (const QString& name : fieldNames()) {
        if (const QString* value = self->fieldNamed(name))
            coder.insert(QLatin1Char('_') + name, *value);
    }
    return coder;
}

void XBCodingObject::initWithCoder(const QVariantMap& coder)
{
    for (const QString& name : fieldNames()) {
        QString* value = fieldNamed(name);
        if (!value)
            continue;
        const QVariant stored = coder.value(QLatin1Char('_') + name);
        *value = Values::isMissing(stored) ? QString() : Values::string(stored);
    }
}

QString XBCodingObject::description() const
{
    QString text = QStringLiteral("%1=0x%2  ")
                       .arg(QLatin1String(className()))
                       .arg(quintptr(this), 0, 16);
    const QVariantMap coder = encodeWithCoder();
    for (const QString& name : properties())
        text += QStringLiteral("%1=%2  ").arg(name, coder.value(name).toString());
    return text;
}

QByteArray XBCodingObject::archivedData() const
{
    QVariantMap root = encodeWithCoder();
    // Field keys start with an underscore, so this key cannot collide with one.
    root.insert(QStringLiteral("$class"), QString::fromLatin1(className()));
    return KeyedArchiver::archivedData(root);
}

bool XBCodingObject::unarchiveFromData(const QByteArray& data)
{
    const QVariant root = KeyedArchiver::unarchiveObjectWithData(data);
    if (root.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = root.toMap();
    // Checked before any field is set, so data of another class leaves the record unchanged.
    if (map.value(QStringLiteral("$class")).toString() != QLatin1String(className()))
        return false;
    initWithCoder(map);
    return true;
}
