#pragma once

#include "app/BaseViewController.h"

#include <QList>
#include <QPointer>

#include <memory>

class Button;
class TOContactsModel;

// People as circular avatars with delete badges; a badge removes one person after a
// confirmation, never leaving fewer than three. Local mode only changes the list, handed back
// by "memberArrayChangedNoti" on "确定"; server mode (isDeleteGroupMember) removes each person
// at once on the server and from the group's member table.
class DeleteGroupMemberVC : public BaseViewController {
    Q_OBJECT
public:
    explicit DeleteGroupMemberVC(QObject* parent = nullptr);
    ~DeleteGroupMemberVC() override;

    void viewDidLoad() override;
    void creatUI() override;

    [[nodiscard]] const QList<std::shared_ptr<TOContactsModel>>& selectedArray() const { return m_selectedArray; }
    void setSelectedArray(const QList<std::shared_ptr<TOContactsModel>>& people) { m_selectedArray = people; }
    [[nodiscard]] bool isDeleteGroupMember() const { return m_isDeleteGroupMember; }
    void setIsDeleteGroupMember(bool server) { m_isDeleteGroupMember = server; }
    [[nodiscard]] QString destId() const { return m_destId; }
    void setDestId(const QString& groupId) { m_destId = groupId; }
    [[nodiscard]] int tag() const { return m_tag; }
    [[nodiscard]] QWidget* coverView() const { return m_coverView; }

    void deleteMember(int badgeTag);
    // 0 "取消", 1 "删除".
    void btnClick(int buttonTag);
    void sureClick();

private:
    void removeCover();

    QList<std::shared_ptr<TOContactsModel>> m_selectedArray;
    bool m_isDeleteGroupMember = false;
    QString m_destId;
    int m_tag = -1;
    QPointer<QWidget> m_coverView;
};
