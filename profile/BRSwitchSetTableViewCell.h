#pragma once

#include "platform/ui/lists/TableViewCell.h"

// A settings row class with no behaviour of its own: a plain cell no list uses.
class BRSwitchSetTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "BRSwitchSetTableViewCell";

    explicit BRSwitchSetTableViewCell(QWidget* parent = nullptr)
        : TableViewCell(TableViewCellStyle::Default, QString::fromLatin1(kIdentifier), parent)
    {
    }
};
