#pragma once

#include <QString>

// A group summary.
class TOGroupInfoModel final {
public:
    QString groupHeadImg;
    QString groupId;
    QString groupName;
};
