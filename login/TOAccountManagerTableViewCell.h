/*
 * Declares the account list's row, which is built once, laid out again by the table's layout pass
 * and refilled from a model for each account it shows.
 */
#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

// The header uses the model just by reference, so the full definition is needed only where the row
// is filled.
class TOAccountModel;

// A row of the account list: avatar, nickname and id.
class TOAccountManagerTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    // Registering, dequeuing and constructing the cell must use this same text.
    static constexpr const char* kIdentifier = "TOAccountManagerTableViewCell";

    explicit TOAccountManagerTableViewCell(QWidget* parent = nullptr);

    [[nodiscard]] ImageView* headImgView() const { return m_headImgView; }
    [[nodiscard]] Label* nickNameLabel() const { return m_nickNameLabel; }
    [[nodiscard]] Label* idLabel() const { return m_idLabel; }
    [[nodiscard]] ImageView* currentChooseImgView() const { return m_currentChooseImgView; }

    void resetAccountManagerTableViewCellWithModel(const TOAccountModel& model);
    void layoutSubviews() override;

private:
    QPointer<ImageView> m_headImgView;
    QPointer<Label> m_nickNameLabel;
    QPointer<Label> m_idLabel;
    QPointer<ImageView> m_currentChooseImgView;
};
