/*
 * Declares a reusable table cell that keeps a country name both as a string and in its label.
 */
#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

#include "platform/ui/text/Label.h"

// A row of the country chooser overlay: one centred name, grey, black while selected.
class ChooseCountryCell : public TableViewCell {
    Q_OBJECT
public:
    explicit ChooseCountryCell(TableViewCellStyle style = TableViewCellStyle::Default,
                               const QString& reuseIdentifier = QStringLiteral("countryCell"), QWidget* parent = nullptr);

    [[nodiscard]] QString countryString() const { return m_countryString; }
    // The way to change the name: it updates the stored string and the label together, whereas
    // writing to countryL directly would leave countryString behind.
    void setCountryString(const QString& text);
    [[nodiscard]] Label* countryL() const { return m_countryL; }

    void setSelected(bool selected, bool animated = false) override;
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    QString m_countryString;
    QPointer<Label> m_countryL;
};
