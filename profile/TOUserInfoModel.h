#pragma once

#include <QString>

// A user record of the partner endpoints.
class TOUserInfoModel final {
public:
    QString name;
    QString head_img;  // avatar address
    QString sex;       // "1" male, "0" female
    QString userId;
    QString mail;
    QString mobile;
    QString nick_name;
};
