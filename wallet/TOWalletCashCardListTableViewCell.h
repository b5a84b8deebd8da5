#pragma once

#include "platform/ui/lists/TableViewCell.h"

// A row of the bank-card list: a card face with a bank name and a masked number.
class TOWalletCashCardListTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit TOWalletCashCardListTableViewCell(const QString& reuseIdentifier = QStringLiteral(
                                                   "TOWalletCashCardListTableViewCell"));
    void layoutSubviews() override;

private:
    QWidget* m_face = nullptr;
};
