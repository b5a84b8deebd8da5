#pragma once

#include <QString>

// A row of the member list: the member's name and the name of a resource image as his picture.
class TONameStringModel final {
public:
    QString namestring;
    QString hearImageString;
    // The member's user id, when the opener gave one: a tap opens his person page.
    QString userId;
};
