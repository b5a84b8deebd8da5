#pragma once

#include <QString>
#include <QVariantMap>

// A user record of the partner endpoints, filled from a server user dictionary: each field
// from the key of its name, userId from "id"; other keys are ignored.
class TOUserInfoModel final {
public:
    QString name;
    QString head_img;  // avatar address
    QString sex;       // "1" male, "0" female
    QString userId;
    QString mail;
    QString mobile;
    QString nick_name;

    [[nodiscard]] static TOUserInfoModel fromDictionary(const QVariantMap& dictionary);
};
