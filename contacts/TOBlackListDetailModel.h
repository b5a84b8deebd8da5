#pragma once

#include <QString>

// Details of a blacklisted person.
class TOBlackListDetailModel final {
public:
    QString name;
    QString position;
    QString gender;
    QString hearImageView;  // avatar address
    QString phoneString;
    QString emailString;
    QString companyName;
    QString placeString;
    QString title;
};
