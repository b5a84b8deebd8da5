#pragma once

#include <QString>

// One server hit of the user search, as its result row shows it.
class TOSearchPeopleModel final {
public:
    QString hearImageString;    // avatar address
    QString nameString;         // name
    QString PhoneNumberString;  // phone number
    QString searchContent;      // the text to highlight in the number
};
