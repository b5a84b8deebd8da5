#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"

#include <QPointer>

// One row of the red-packet record list. It shows its layout's sample figures (a name, a date
// and an amount) and has no behaviour of its own: the list has no source of records.
class TORedPacketRecordTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit TORedPacketRecordTableViewCell(QWidget* parent = nullptr);

    [[nodiscard]] ImageView* iconView() const { return m_iconView; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* dateLabel() const { return m_dateLabel; }
    [[nodiscard]] Label* moneyLabel() const { return m_moneyLabel; }

private:
    QPointer<ImageView> m_iconView;
    QPointer<Label> m_nameLabel;
    QPointer<Label> m_dateLabel;
    QPointer<Label> m_moneyLabel;
};
