#pragma once

#include "platform/ui/text/Label.h"
#include "platform/ui/lists/TableView.h"

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>
#include <QVariantMap>


// One coin record: source text, date as received and the signed amount (blue "+" for an
// amount above 0, dark grey "-" otherwise), on a white panel with a 1-point gap below.
class BRChargeCell final : public TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("BRChargeCell");

    explicit BRChargeCell(TableViewCellStyle style = TableViewCellStyle::Default,
                          const QString& reuseIdentifier = kIdentifier, QWidget* parent = nullptr);
    [[nodiscard]] static BRChargeCell* cellWithTableView(TableView* tableView);

    void setDict(const QVariantMap& dict);
    // The localised text of a source code; empty for an unknown one.
    [[nodiscard]] static QString convertSourceString(const QVariant& source);
    // "+5" or "-0": the text the amount label shows, and whether it is the positive form.
    [[nodiscard]] static QString amountText(const QVariant& amount, bool* positive = nullptr);

    [[nodiscard]] Label* sourceLabel() const { return m_sourceLabel; }
    [[nodiscard]] Label* dateLabel() const { return m_dateLabel; }
    [[nodiscard]] Label* amountLabel() const { return m_amountLabel; }

    void layoutSubviews() override;

private:
    QPointer<QWidget> m_panel;
    QPointer<Label> m_sourceLabel;
    QPointer<Label> m_dateLabel;
    QPointer<Label> m_amountLabel;
};
