#pragma once

#include "login/TOCountryModel.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

#include "platform/ui/text/Label.h"

// A row of the country and region list: the localised name on the left, "+code" on the right.
class TOCountryCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOCountryCell(const QString& reuseIdentifier = QStringLiteral("countryCell"), QWidget* parent = nullptr);

    [[nodiscard]] const TOCountryModel& country() const { return m_country; }
    void setCountry(const TOCountryModel& country);

    [[nodiscard]] Label* countryLabel() const { return m_countryLabel; }
    [[nodiscard]] Label* codeLabel() const { return m_codeLabel; }

    void layoutSubviews() override;

private:
    TOCountryModel m_country;
    QPointer<Label> m_countryLabel;
    QPointer<Label> m_codeLabel;
};
