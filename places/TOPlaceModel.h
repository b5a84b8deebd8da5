#pragma once

#include <QString>

// The text of a place row: the name line and the address line.
struct TOPlaceModel {
    QString name;
    QString address;
};
