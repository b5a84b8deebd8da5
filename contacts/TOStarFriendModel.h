#pragma once

#include <QString>
#include <QtGlobal>

// A colleague, or one company a colleague belongs to. The phone number is kept as the text
// it came as, so a leading zero or "+" survives.
class TOStarFriendModel final {
public:
    QString name;
    QString hearImage;  // picture address
    QString position;   // job title
    qint64 gender = 0;  // 1 male, anything else female
    QString phone;
    QString email;
    QString company;
    QString place;  // the company's address
    qint64 company_Id = 0;
    qint64 dept_id = 0;
    qint64 nick_name = 0;
    qint64 start_mark = 0;  // 1 star friend; "加为好友" is offered for other values than 0 and 1
    qint64 role_id = 0;
};
