#pragma once

#include <QString>

// A title and its content, for a measured detail row.
class TODetailInfoModel final {
public:
    QString title;
    QString content;
};
