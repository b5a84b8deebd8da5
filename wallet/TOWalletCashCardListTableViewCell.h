#pragma once

#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"
#include "wallet/TOCashCardModel.h"

// A row of the bank-card list: a card face with a bank name and a masked number.
class TOWalletCashCardListTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit TOWalletCashCardListTableViewCell(const QString& reuseIdentifier = QStringLiteral(
                                                   "TOWalletCashCardListTableViewCell"));
    void layoutSubviews() override;
    // Shows a sample card: its bank and the last four digits of its number.
    void setCard(const TOCashCardModel& card);
    [[nodiscard]] Label* nameLabel() const;
    [[nodiscard]] Label* numberLabel() const;

private:
    QWidget* m_face = nullptr;
};
