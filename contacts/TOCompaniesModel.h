#pragma once

#include <QString>

// A company as the person row shows it.
class TOCompaniesModel final {
public:
    QString company_id;
    QString name;
    QString create_time;
    QString creator_id;
};
