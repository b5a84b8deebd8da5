#pragma once

#include "login/TOCountryGroupModel.h"
#include "platform/ui/lists/TableViewHeaderFooterView.h"

#include <QPointer>

#include "platform/ui/text/Label.h"
class TableView;

// Section header of the country and region list: the group key as stored, on light grey.
class TOCountryHeadView : public TableViewHeaderFooterView {
    Q_OBJECT
public:
    explicit TOCountryHeadView(const QString& reuseIdentifier = QStringLiteral("countryHeadView"),
                               QWidget* parent = nullptr);

    // A free header of the table's pool, or a new one with the identifier "countryHeadView".
    [[nodiscard]] static TOCountryHeadView* headViewWithTableView(TableView* tableView);

    [[nodiscard]] const TOCountryGroupModel& countryGroup() const { return m_countryGroup; }
    void setCountryGroup(const TOCountryGroupModel& group);
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }

    void layoutSubviews() override;

private:
    TOCountryGroupModel m_countryGroup;
    QPointer<Label> m_nameLabel;
};
