#pragma once

#include <QString>

// A person entry of the pickers and the colleague list: imageName is an address in a picker
// row, the name of a resource image in the colleague list.
class TOInitiateGroupModel final {
public:
    QString nameString;
    QString imageName;
    qint64 star = 0;
    qint64 star_time = 0;
    qint64 create_time = 0;
    QString mark_name;
    qint64 userId = 0;
    qint64 head_id = 0;
};
