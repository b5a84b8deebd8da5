#pragma once

#include "platform/ui/text/Label.h"

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

class TOBalanceUserDetailModel;

// A row of the change details: the kind's title and the time on the left, the signed amount
// on the right (green for money in).
class TOBalanceUseDetailTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit TOBalanceUseDetailTableViewCell(const QString& reuseIdentifier = QStringLiteral(
                                                 "TOBalanceUseDetailTableViewCell"));

    // A kind outside 1 to 8 shows no title, also in a reused cell.
    void creatCellWithModel(const TOBalanceUserDetailModel& model);

    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    [[nodiscard]] Label* moneyLabel() const { return m_moneyLabel; }
    [[nodiscard]] Label* timeLabel() const { return m_timeLabel; }

    void layoutSubviews() override;

private:
    QPointer<Label> m_titleLabel;
    QPointer<Label> m_moneyLabel;
    QPointer<Label> m_timeLabel;
};
