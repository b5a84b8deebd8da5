#pragma once

#include <QString>

// A person's membership in a group, with company and department.
class TOGroupDetailInfoModel final {
public:
    qint64 company_id = 0;
    QString company_name;
    QString head_url;
    qint64 head_id = 0;
    qint64 group_id = 0;
    QString group_mark_name;
    qint64 group_role = 0;
    qint64 join_time = 0;
    qint64 user_id = 0;
    qint64 category = 0;
    qint64 dept_id = 0;
    qint64 create_time = 0;
    QString descript;
    QString name;
};
