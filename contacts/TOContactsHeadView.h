#pragma once

#include "contacts/TOContactsGroupModel.h"
#include "platform/ui/lists/TableViewHeaderFooterView.h"

#include <QPointer>
#include "platform/ui/text/Label.h"

class TableView;

// A reusable section header of friend lists: a section key or a friend category's name on
// light grey.
class TOContactsHeadView : public TableViewHeaderFooterView {
    Q_OBJECT
public:
    explicit TOContactsHeadView(const QString& reuseIdentifier = QStringLiteral("contactsHeadView"),
                                QWidget* parent = nullptr);

    // A free header of the table's pool, or a new one with the identifier "contactsHeadView".
    [[nodiscard]] static TOContactsHeadView* headViewWithTableView(TableView* tableView);

    [[nodiscard]] const TOContactsGroupModel& contactsGroup() const { return m_contactsGroup; }
    void setContactsGroup(const TOContactsGroupModel& group);
    [[nodiscard]] QString sectionName() const { return m_sectionName; }
    void setSectionName(const QString& name);
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }

    void layoutSubviews() override;

private:
    TOContactsGroupModel m_contactsGroup;
    QString m_sectionName;
    QPointer<Label> m_nameLabel;
};
