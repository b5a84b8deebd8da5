#pragma once

#include <QString>

// One department section: picture, name, id and whether the section is open (closed at first).
class TODepartmentGroupModel final {
public:
    [[nodiscard]] bool isOpen() const { return open; }

    QString iconStr;
    QString nameStr;
    QString depatId;
    bool open = false;
};
