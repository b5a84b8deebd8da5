#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <functional>

class TextField;

// An editable row: a borderless, right-aligned grey text field from 100 points off the left
// edge to 15 points off the right edge. Every edit that leaves the field non-empty goes to
// backtextBlock; an emptied field reports nothing.
class ToPersonnalInfoNormalCell : public TableViewCell {
    Q_OBJECT
public:
    explicit ToPersonnalInfoNormalCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                       const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    [[nodiscard]] TextField* textF() const { return m_textF; }
    std::function<void(const QString& text)> backtextBlock;
    void setBacktextBlock(std::function<void(const QString& text)> block) { backtextBlock = std::move(block); }

    void textFEditing();
    void layoutSubviews() override;

private:
    TextField* m_textF = nullptr;
};
