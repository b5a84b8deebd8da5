#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// A small record about a user, kept by BRUserManager as a keyed archive.
class BRUserInfo final {
public:
    QString name;
    QString userId;
    QString portraitUri;
    QString sex;
    QString signName;
    QString phone;

    // The archived form: each field that is not empty under its own name.
    [[nodiscard]] QVariant encodeWithCoder() const;
    // The record from its archived form; nothing when the object is not one.
    [[nodiscard]] static std::optional<BRUserInfo> initWithCoder(const QVariant& object);
};
