#pragma once

#include "contacts/TOCompaniesModel.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include "platform/ui/text/Label.h"
#include "platform/ui/images/ImageView.h"

class TOContactsModel;
class TOGroupModel;

// The one-line person row: a round 45-point avatar (smaller in a row too low for it) and a name
// beside it. It shows the last content written: a person (remark, else nickname), a group, a
// company, a fixed row ({"icon": image name, "name": text}) or whatever the caller writes into
// its two views.
class TOGroupMembersTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOGroupMembersTableViewCell(const QString& reuseIdentifier = QStringLiteral("groupMembersTableViewCell"),
                                         QWidget* parent = nullptr);

    [[nodiscard]] ImageView* hearImage() const { return m_hearImage; }
    [[nodiscard]] Label* nameLable() const { return m_nameLable; }

    [[nodiscard]] const QVariantMap& dataDict() const { return m_dataDict; }
    void setDataDict(const QVariantMap& dict);
    [[nodiscard]] const TOCompaniesModel& company() const { return m_company; }
    void setCompany(const TOCompaniesModel& company);
    [[nodiscard]] std::shared_ptr<TOContactsModel> contact() const { return m_contact; }
    void setContact(const std::shared_ptr<TOContactsModel>& contact);
    [[nodiscard]] std::shared_ptr<TOGroupModel> group() const { return m_group; }
    void setGroup(const std::shared_ptr<TOGroupModel>& group);
    [[nodiscard]] const QVariantList& groupArr() const { return m_groupArr; }
    void setGroupArr(const QVariantList& members) { m_groupArr = members; }

    void layoutSubviews() override;

private:
    void loadAvatar(const QString& address);

    QPointer<ImageView> m_hearImage;
    QPointer<Label> m_nameLable;
    QVariantMap m_dataDict;
    TOCompaniesModel m_company;
    std::shared_ptr<TOContactsModel> m_contact;
    std::shared_ptr<TOGroupModel> m_group;
    QVariantList m_groupArr;
};
