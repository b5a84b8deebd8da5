#pragma once

#include <QList>
#include <QString>

#include <memory>

class TOContactsModel;

// A named friend category and its members.
class TOContactsGroupModel final {
public:
    QString nameStr;
    QList<std::shared_ptr<TOContactsModel>> contactsArray;
};
