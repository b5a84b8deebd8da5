#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Base of the translation kit's records: archives the text fields a class declares by
// their storage names (the field name after an underscore, as "_dstText"). Inherited
// fields are not included: each record class lists only its own.
class XBCodingObject {
public:
    virtual ~XBCodingObject() = default;

    // The storage names of the class's own fields, in declaration order.
    [[nodiscard]] QStringList properties() const;
    // Each field's current value under its storage name.
    [[nodiscard]] QVariantMap encodeWithCoder() const;
    // Sets each field from the value under its storage name; a missing key leaves it empty.
    void initWithCoder(const QVariantMap& coder);
    // "Class=0x…  _field=value  …".
    [[nodiscard]] QString description() const;

    // The record as archive bytes (KeyedArchiver), and back into a record of the same class.
    [[nodiscard]] QByteArray archivedData() const;
    bool unarchiveFromData(const QByteArray& data);

protected:
    XBCodingObject() = default;
    XBCodingObject(const XBCodingObject&) = default;
    XBCodingObject& operator=(const XBCodingObject&) = default;

    [[nodiscard]] virtual const char* className() const = 0;
    // Field names (without underscore) and access to each field's text.
    [[nodiscard]] virtual QStringList fieldNames() const = 0;
    [[nodiscard]] virtual QString* fieldNamed(const QString& name) = 0;
};
