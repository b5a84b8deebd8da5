#pragma once

#include "profile/ToPersonnalInfoNormalCell.h"

#include <functional>

// The editable number row: the normal row's field with the number pad; every edit that leaves
// the field non-empty goes to backNumBlock, an emptied field reports nothing.
class ToPersonnalInfoNumCell final : public ToPersonnalInfoNormalCell {
    Q_OBJECT
public:
    explicit ToPersonnalInfoNumCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                    const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    std::function<void(const QString& text)> backNumBlock;
    void setBackNumBlock(std::function<void(const QString& text)> block) { backNumBlock = std::move(block); }
};
